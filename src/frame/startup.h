// Start-up, the loading of a round, the orderly end and the fatal-error path.
#pragma once
#include <cstdint>

extern int16_t item_rarity;       // column 0 of the difficulty row
extern int16_t item_life_spread;  // column 1 of the difficulty row
extern int16_t play_max_x;        // largest x of the play area (639)
extern int16_t play_max_y;        // largest y of the play area (459)

[[noreturn]] void fatal_error(const char* message);
void init_graphics();
void prepare_round();
bool round_exists(int16_t round);
void settle_start_round();
[[noreturn]] void shutdown();

// The whole run after the platform has started: start-up in order, then the
// title and rounds by turns until the program ends (by program_exit).
[[noreturn]] void run_game(int argc, char** argv);
