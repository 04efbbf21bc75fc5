// The round's artwork on the art page, and the sprites cut from it once.
#pragma once
#include "platform/graphics.h"

constexpr int ART_PAGE = 1;
constexpr int TITLE_FRAME_COUNT = 8;
constexpr int IMAGE_STRIP_ROWS = 120;
constexpr int IMAGE_STRIPS = 4;
constexpr unsigned IMAGE_STRIP_SIZE = 38406;  // imagesize(0, 0, 639, 119)

extern image_block title_frames[TITLE_FRAME_COUNT];
extern image_block door_item_horizontal;
extern image_block door_item_vertical;
extern image_block energy_item_horizontal;
extern image_block energy_item_vertical;

// Reads image.N of the current round onto the active page.
void load_image();
void grab_sprites();
void free_title_frames();
