// Doorways, door frames and the table of open doors.
#pragma once
#include <cstdint>

constexpr int16_t DOOR_BOTTOM = 0;
constexpr int16_t DOOR_TOP = 1;
constexpr int16_t DOOR_LEFT = 2;
constexpr int16_t DOOR_RIGHT = 3;
constexpr int DOOR_ROOMS = 50;

struct screen_rect {
    int16_t x1, y1, x2, y2;
};
struct screen_point {
    int16_t x, y;
};

extern const screen_rect door_frame_sources[4];   // on the art page
extern const screen_point door_frame_positions[4];
extern const screen_rect doorway_rects[4];
extern const screen_rect item_rects[4];

extern int16_t door_open[DOOR_ROOMS][4];

void clear_doors();
void open_door(int16_t room, int16_t door);
int16_t count_open_doors(int16_t room);
void draw_door_frames();
void paint_open_doorways(int16_t room);

constexpr int16_t ITEM_KIND_DOOR = 0;
constexpr int16_t ITEM_KIND_ENERGY = 1;
// The probe_order row with which item_touched probes around the player.
constexpr int16_t ITEM_PROBE_ROW = 0;

// Draws an item of the kind into a random closed doorway of the room and
// returns that door; the room must have a closed door.
int16_t place_item(int16_t room, int16_t kind);
int item_touched(int16_t x, int16_t y, int16_t door);
void erase_item(int16_t door);
// The exit code of a player at (x, y) pressed against a doorway's edge, or -1.
int16_t exit_at(int16_t x, int16_t y);
