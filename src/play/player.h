// The player's circle: keypad steering, the wall rule read from the screen,
// and the one-pixel step shared with the creatures.
#pragma once
#include <cstdint>

extern int16_t player_x;
extern int16_t player_y;

struct offset {
    int16_t dx, dy;
};

// Direction codes 0..7, clockwise from up; anything else is no movement.
extern const offset direction_steps[8];
// Points on a ring at distance 3 around the centre, one per direction.
extern const offset ring_offsets[8];
// Row d: the ring points probed for a step in direction d.
extern const int16_t probe_order[8][5];

constexpr float wall_bump_cost = 0.5f;
constexpr float creature_touch_cost = 2.5f;
constexpr int PLAYER_RADIUS = 2;
constexpr int PLAYER_MARGIN = 4;

// The direction of a key character; -1 for "5" and every other key.
int16_t key_direction(int key);
// Charges a cost against the energy (only while it is above 0, truncating
// toward zero) and redraws the gauge.
void charge_energy(float cost);

int is_wall_pixel(int x, int y);
int player_hits_wall(int16_t direction);
void step_point(int16_t direction, int16_t& x, int16_t& y, int is_player);
void move_player(int key);
