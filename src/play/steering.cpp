/*
 * Picks creature headings, numbered clockwise in eighths of a turn from 0 for up, either at random
 * or towards the player; a creature level with the player on either axis gets a random one.
 */
#include "play/steering.h"

#include <cstdlib>

#include "platform/random.h"
#include "play/creatures.h"
#include "play/player.h"

int16_t random_heading() { return static_cast<int16_t>(random_below(8)); }

int16_t quadrant_heading(int i) {
    const int cx = creature_table[i].x, cy = creature_table[i].y;
    const int px = player_x, py = player_y;
    if (cx > px && cy > py) return 7;
    if (cx > px && cy < py) return 5;
    if (cx < px && cy > py) return 1;
    if (cx < px && cy < py) return 3;
    return random_heading();
}

int16_t slope_heading(int i) {
    const int cx = creature_table[i].x, cy = creature_table[i].y;
    const int px = player_x, py = player_y;
    if (cx == px || cy == py) return quadrant_heading(i);
    // A creature at (100, 100) and a player at (60, 80) give 20 / 40 = 0.5, so column 1 of row 0:
    // heading 7, up-left.
    const float s = static_cast<float>(std::abs(py - cy)) / static_cast<float>(std::abs(px - cx));
    const int column = s > steep_ratio ? 0 : (s >= shallow_ratio ? 1 : 2);
    static const int16_t headings[4][3] = {
        {0, 7, 6},  // player up-left
        {4, 5, 6},  // player down-left
        {0, 1, 2},  // player up-right
        {4, 3, 2},  // player down-right
    };
    const int row = cx > px ? (cy > py ? 0 : 1) : (cy > py ? 2 : 3);
    return headings[row][column];
}
