/*
 * Holds the program-wide settings as plain globals; reset_settings repeats each starting value by
 * hand, so a new default must be entered in both places.
 */
#include "core/settings.h"

int16_t difficulty_index = 2;
int16_t speed_delay = 0;
int16_t round_number = 0;
int16_t auto_turn_off = 1;

const int16_t difficulty_table[DIFFICULTY_ROWS][DIFFICULTY_COLUMNS] = {
    {50, 13, 6}, {400, 10, 6}, {750, 7, 3}, {1100, 4, 2}, {1450, 1, 2},
};

int16_t item_rarity = 0;
int16_t item_life_spread = 0;
int16_t play_max_x = 639;
int16_t play_max_y = 459;

void reset_settings() {
    difficulty_index = 2;
    speed_delay = 0;
    round_number = 0;
    auto_turn_off = 1;
    item_rarity = 0;
    item_life_spread = 0;
    play_max_x = 639;
    play_max_y = 459;
}
