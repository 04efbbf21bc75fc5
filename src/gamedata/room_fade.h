// Switching the screen between all black and the room's own colours.
#pragma once
#include <cstdint>

// 0: clears the active page and sets all 16 colours black; otherwise sets the
// 16 colours from room_palette.
void room_fade(int16_t fade_in);
