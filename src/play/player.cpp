/*
 * Moves the player's circle one pixel at a time and charges energy for collisions. move_player
 * erases the circle, has step_point try the step and take it back at a wall, clamps the position
 * and redraws. Walls are known only as pixels already on the screen, so the room must be drawn
 * before the player moves.
 */
#include "play/player.h"

#include "core/settings.h"
#include "platform/cues.h"
#include "platform/graphics.h"
#include "play/status_bar.h"

int16_t player_x = 319;
int16_t player_y = 229;

const offset direction_steps[8] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                   {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};
const offset ring_offsets[8] = {{0, -3}, {2, -2}, {3, 0},  {2, 2},
                                {0, 3},  {-2, 2}, {-3, 0}, {-2, -2}};
// Row d starts with d itself, then takes the neighbours at 45 and 90 degrees on both sides; row 0
// is 0, 7, 1, 6, 2, so the three points behind a step are not probed.
const int16_t probe_order[8][5] = {
    {0, 7, 1, 6, 2}, {1, 0, 2, 7, 3}, {2, 1, 3, 0, 4}, {3, 2, 4, 1, 5},
    {4, 3, 5, 2, 6}, {5, 4, 6, 3, 7}, {6, 5, 7, 4, 0}, {7, 6, 0, 5, 1},
};

int16_t key_direction(int key) {
    switch (key) {
        case '1': return 5;
        case '2': return 4;
        case '3': return 3;
        case '4': return 6;
        case '6': return 2;
        case '7': return 7;
        case '8': return 0;
        case '9': return 1;
        default: return -1;
    }
}

void charge_energy(float cost) {
    if (energy > 0) energy = static_cast<int16_t>(static_cast<float>(energy) - cost);
    update_energy_gauge();
}

int is_wall_pixel(int x, int y) {
    const int colour = getpixel(x, y);
    return (colour > 0 && colour < 12) ? 1 : 0;
}

int player_hits_wall(int16_t direction) {
    for (int16_t ring : probe_order[direction])
        if (is_wall_pixel(player_x + ring_offsets[ring].dx, player_y + ring_offsets[ring].dy))
            return 1;
    return 0;
}

void step_point(int16_t direction, int16_t& x, int16_t& y, int is_player) {
    const int16_t old_x = x, old_y = y;
    if (direction >= 0 && direction < 8) {
        x = static_cast<int16_t>(x + direction_steps[direction].dx);
        y = static_cast<int16_t>(y + direction_steps[direction].dy);
    }
    if (!is_player && x == player_x && y == player_y) {
        tell_cue(game_cue::touch);
        charge_energy(creature_touch_cost);
    }
    // For the player, x and y are player_x and player_y themselves, so the probe already sees the
    // trial position. Direction -1 must stay out of it, as it would index probe_order.
    if (is_player && direction >= 0 && player_hits_wall(direction)) {
        x = old_x;
        y = old_y;
        tell_cue(game_cue::bump);
        charge_energy(wall_bump_cost);
    }
}

void move_player(int key) {
    const int16_t direction = key_direction(key);
    setcolor(0);
    circle(player_x, player_y, PLAYER_RADIUS);
    step_point(direction, player_x, player_y, 1);
    if (player_x < PLAYER_MARGIN)
        player_x = PLAYER_MARGIN;
    else if (player_x > play_max_x - PLAYER_MARGIN)
        player_x = static_cast<int16_t>(play_max_x - PLAYER_MARGIN);
    if (player_y < PLAYER_MARGIN)
        player_y = PLAYER_MARGIN;
    else if (player_y > play_max_y - PLAYER_MARGIN)
        player_y = static_cast<int16_t>(play_max_y - PLAYER_MARGIN);
    setcolor(15);
    circle(player_x, player_y, PLAYER_RADIUS);
}
