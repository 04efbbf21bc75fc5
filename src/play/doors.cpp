#include "play/doors.h"

#include <cstring>

#include "gamedata/artwork.h"
#include "platform/graphics.h"

const screen_rect door_frame_sources[4] = {
    {378, 225, 449, 241}, {378, 243, 449, 259}, {430, 137, 446, 208}, {430, 64, 446, 135}};
const screen_point door_frame_positions[4] = {{284, 444}, {284, 0}, {0, 189}, {623, 189}};
const screen_rect doorway_rects[4] = {
    {291, 444, 348, 460}, {291, 0, 348, 16}, {0, 196, 16, 253}, {623, 196, 639, 253}};
const screen_rect item_rects[4] = {
    {301, 448, 338, 457}, {301, 3, 338, 12}, {3, 206, 12, 243}, {627, 206, 636, 243}};

int16_t door_open[DOOR_ROOMS][4] = {};

void clear_doors() { std::memset(door_open, 0, sizeof door_open); }

void open_door(int16_t room, int16_t door) { door_open[room][door] = 1; }

int16_t count_open_doors(int16_t room) {
    return static_cast<int16_t>(door_open[room][0] + door_open[room][1] + door_open[room][2] +
                                door_open[room][3]);
}

void draw_door_frames() {
    for (int door = 0; door < 4; ++door) {
        const screen_rect& source = door_frame_sources[door];
        setactivepage(ART_PAGE);
        const image_block frame = grab_image(source.x1, source.y1, source.x2, source.y2);
        setactivepage(0);
        putimage(door_frame_positions[door].x, door_frame_positions[door].y, frame, COPY_PUT);
    }
}

void paint_open_doorways(int16_t room) {
    setfillstyle(SOLID_FILL, 0);
    for (int door = 0; door < 4; ++door) {
        if (door_open[room][door] != 1) continue;
        const screen_rect& r = doorway_rects[door];
        bar(r.x1, r.y1, r.x2, r.y2);
    }
}
