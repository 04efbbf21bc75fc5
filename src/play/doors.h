// Doorways, door frames and the bonus items in them.
#pragma once
#include <cstdint>

#include "gamedata/door_table.h"
#include "platform/graphics.h"

extern const screen_point door_frame_positions[4];
extern const screen_rect doorway_rects[4];
extern const screen_rect item_rects[4];

void draw_door_frames();
void paint_open_doorways(int16_t room);

// The kinds of place_item, and the round loop's item states tied to them:
// the state of an item lying in a doorway is its kind plus one.
constexpr int16_t ITEM_KIND_DOOR = 0;
constexpr int16_t ITEM_KIND_ENERGY = 1;
constexpr int16_t ITEM_NONE = 0;
constexpr int16_t ITEM_DOOR = ITEM_KIND_DOOR + 1;
constexpr int16_t ITEM_ENERGY = ITEM_KIND_ENERGY + 1;
// The probe_order row with which item_touched probes around the player.
constexpr int16_t ITEM_PROBE_ROW = 0;

// Draws an item of the kind into a random closed doorway of the room and
// returns that door; the room must have a closed door.
int16_t place_item(int16_t room, int16_t kind);
int item_touched(int16_t x, int16_t y, int16_t door);
void erase_item(int16_t door);
// The exit code of a player at (x, y) pressed against a doorway's edge, or -1.
int16_t exit_at(int16_t x, int16_t y);
