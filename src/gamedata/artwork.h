// The round's artwork on the art page, and the sprites cut from it once.
#pragma once
#include "platform/graphics.h"

constexpr int ART_PAGE = 1;
constexpr int TITLE_FRAME_COUNT = 8;
constexpr int IMAGE_STRIP_ROWS = 120;
constexpr int IMAGE_STRIPS = 4;
constexpr unsigned IMAGE_STRIP_SIZE = 38406;  // imagesize(0, 0, 639, 119)

// The fixed places of the art page, which every round's artwork holds.
// Door frames by door number (bottom, top, left, right).
constexpr screen_rect DOOR_FRAME_PLACES[4] = {
    {378, 225, 449, 241}, {378, 243, 449, 259}, {430, 137, 446, 208}, {430, 64, 446, 135}};
// The full energy gauge.
constexpr screen_rect GAUGE_PLACE = {0, 300, 199, 311};
// Title frame k, stacked with one free row between them.
constexpr screen_rect title_frame_place(int k) {
    return {286, static_cast<int16_t>(23 * k), 302, static_cast<int16_t>(23 * k + 21)};
}
// Where the title loop puts the frames on the title room.
constexpr screen_point TITLE_ANIMATION_POSITION = {261, 186};
constexpr screen_rect DOOR_ITEM_HORIZONTAL_PLACE = {379, 199, 415, 208};
constexpr screen_rect DOOR_ITEM_VERTICAL_PLACE = {431, 7, 440, 43};
constexpr screen_rect ENERGY_ITEM_HORIZONTAL_PLACE = {338, 199, 375, 208};
constexpr screen_rect ENERGY_ITEM_VERTICAL_PLACE = {449, 64, 458, 101};

extern image_block title_frames[TITLE_FRAME_COUNT];
extern image_block door_item_horizontal;
extern image_block door_item_vertical;
extern image_block energy_item_horizontal;
extern image_block energy_item_vertical;

// Reads image.N of the current round onto the active page.
void load_image();
void grab_sprites();
void free_title_frames();
