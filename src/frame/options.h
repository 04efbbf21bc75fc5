// Command line and the settings derived from it.
#pragma once
#include <cstdint>

extern int16_t difficulty_index;  // row 0..4 of difficulty_table
extern int16_t speed_delay;       // pause of every tick of play, 0..100, -1 possible
extern int16_t round_number;      // the round whose files are in use
extern int16_t auto_turn_off;     // 1: the title loop ends the program when idle

constexpr int DIFFICULTY_ROWS = 5;
// Columns: item_rarity, item_life_spread, creature_period.
extern const int16_t difficulty_table[DIFFICULTY_ROWS][3];

// Fills the settings from the arguments; prints the usage text and ends the
// program with status 0 on an unknown option.
void parse_options(int argc, char** argv);
// The decimal number right after the option letter at `text`: 0 when no digit
// follows, -1 once the value passes 10000.
int16_t parse_number(const char* text);
void print_usage();
