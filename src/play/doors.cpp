/*
 * Draws the doorways of a room, puts a bonus item into a closed one and erases it, and tests
 * positions against items and exits. The tables here and door_open share one door index: 0 bottom,
 * 1 top, 2 left, 3 right.
 */
#include "play/doors.h"

#include <cstring>

#include "gamedata/artwork.h"
#include "core/settings.h"
#include "gamedata/maze.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "play/player.h"

const screen_point door_frame_positions[4] = {{284, 444}, {284, 0}, {0, 189}, {623, 189}};
const screen_rect doorway_rects[4] = {
    {291, 444, 348, 460}, {291, 0, 348, 16}, {0, 196, 16, 253}, {623, 196, 639, 253}};
const screen_rect item_rects[4] = {
    {301, 448, 338, 457}, {301, 3, 338, 12}, {3, 206, 12, 243}, {627, 206, 636, 243}};

void draw_door_frames() {
    for (int door = 0; door < 4; ++door) {
        const screen_rect& source = DOOR_FRAME_PLACES[door];
        // The grab needs the artwork page active and the put needs page 0, so both switches belong
        // inside the loop.
        setactivepage(ART_PAGE);
        const image_block frame = grab_image(source.x1, source.y1, source.x2, source.y2);
        setactivepage(0);
        putimage(door_frame_positions[door].x, door_frame_positions[door].y, frame, COPY_PUT);
    }
}

void paint_open_doorways(int16_t room) {
    setfillstyle(SOLID_FILL, 0);
    for (int door = 0; door < 4; ++door) {
        // Only the value 1 is painted open, while place_item takes only 0 as closed.
        if (door_open[room][door] != 1) continue;
        const screen_rect& r = doorway_rects[door];
        bar(r.x1, r.y1, r.x2, r.y2);
    }
}

int16_t place_item(int16_t room, int16_t kind) {
    int16_t closed[4];
    int n = 0;
    for (int16_t door = 0; door < 4; ++door)
        if (door_open[room][door] == 0) closed[n++] = door;
    const int16_t door = closed[random_below(n)];
    const bool horizontal = door == DOOR_BOTTOM || door == DOOR_TOP;
    const image_block& picture =
        kind == ITEM_KIND_DOOR ? (horizontal ? door_item_horizontal : door_item_vertical)
                               : (horizontal ? energy_item_horizontal : energy_item_vertical);
    putimage(item_rects[door].x1, item_rects[door].y1, picture, COPY_PUT);
    trace_event("item %d %s", door, kind == ITEM_KIND_DOOR ? "door" : "energy");
    return door;
}

// The doorway widened by 4 pixels on every side, probed at five ring points.
int item_touched(int16_t x, int16_t y, int16_t door) {
    const screen_rect& r = doorway_rects[door];
    for (int16_t ring : probe_order[ITEM_PROBE_ROW]) {
        const int px = x + ring_offsets[ring].dx, py = y + ring_offsets[ring].dy;
        // The bounds are inclusive: for door 0 a probe at x 287 counts and one at 286 misses.
        if (px >= r.x1 - 4 && px <= r.x2 + 4 && py >= r.y1 - 4 && py <= r.y2 + 4) return 1;
    }
    return 0;
}

void erase_item(int16_t door) {
    // The bar covers the same corner place_item draws at, 38 by 10 pixels for a horizontal item.
    setfillstyle(SOLID_FILL, 2);
    const screen_rect& r = item_rects[door];
    bar(r.x1, r.y1, r.x2, r.y2);
}

// Matches only a position exactly 4 pixels from the edge and strictly between the doorway's ends,
// so y 197 to 252 at the sides. It does not consult door_open.
int16_t exit_at(int16_t x, int16_t y) {
    if (x == 4 && y > 196 && y < 253) return EXIT_LEFT;
    if (x + 4 == play_max_x && y > 196 && y < 253) return EXIT_RIGHT;
    if (y == 4 && x > 291 && x < 348) return EXIT_TOP;
    if (y + 4 == play_max_y && x > 291 && x < 348) return EXIT_BOTTOM;
    return NO_EXIT;
}
