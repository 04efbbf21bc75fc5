// The program-wide settings: what the options set, the difficulty table and
// the values taken from it, the play area, and the limits every part shares.
#pragma once
#include <cstdint>

extern int16_t difficulty_index;  // row 0..4 of difficulty_table
extern int16_t speed_delay;       // pause of every tick of play, 0..100, -1 possible
extern int16_t round_number;      // the round whose files are in use
extern int16_t auto_turn_off;     // 1: the title loop ends the program when idle

constexpr int DIFFICULTY_ROWS = 5;
// The columns of a difficulty row.
constexpr int ITEM_RARITY_COLUMN = 0;
constexpr int ITEM_LIFE_SPREAD_COLUMN = 1;
constexpr int CREATURE_PERIOD_COLUMN = 2;
constexpr int DIFFICULTY_COLUMNS = 3;
extern const int16_t difficulty_table[DIFFICULTY_ROWS][DIFFICULTY_COLUMNS];

extern int16_t item_rarity;       // ITEM_RARITY_COLUMN of the difficulty row
extern int16_t item_life_spread;  // ITEM_LIFE_SPREAD_COLUMN of the difficulty row
extern int16_t play_max_x;        // largest x of the play area (639)
extern int16_t play_max_y;        // largest y of the play area (459)

// Every setting back to its value at program start, for a run of the game
// that follows another in the same process.
void reset_settings();

// Rooms 0 to 49 have exits and doors; a goal may be numbered up to 50.
constexpr int ROOM_LIMIT = 50;
// The energy of a new attempt, one unit per column of the gauge.
constexpr int16_t FULL_ENERGY = 200;
