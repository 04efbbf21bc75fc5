// The forty creatures of a room: single-pixel heads with short trails.
#pragma once
#include <cstdint>

#include "gamedata/point_list.h"

constexpr int CREATURE_COUNT = 40;
constexpr int16_t TRAIL_LENGTH = 10;
constexpr int16_t WANDERER_COLOUR = 12;
constexpr int16_t CHASER_COLOUR = 13;
constexpr int16_t HUNTER_COLOUR = 14;
// Creatures spawn at least this far inside the play area's edges.
constexpr int SPAWN_MARGIN = 3;

struct creature {
    int16_t active;
    int16_t colour;
    int16_t heading;
    point_node* trail;  // sentinel; the creature owns every point
    int16_t x, y;
    int16_t trail_length;
    int16_t turn_odds;
    int16_t kind;  // 0..25 wanderer, 26..74 chaser, 75..99 hunter
};

extern creature creature_table[CREATURE_COUNT];
extern int16_t creature_count;

void spawn_creatures();
void update_creatures();
void free_creature_trails();
void kill_creature(int i);
void drop_trail_tail(int i);
void escape_block(int i);
void random_free_position(int16_t& x, int16_t& y);
