// Conversion of page 0 through the palette into 32-bit window pixels.
#pragma once
#include <cstdint>
#include "platform/graphics.h"

// Builds the 16 ARGB8888 colours of the registers, each 6-bit value v shown
// as round(v * 255 / 63).
void palette_to_argb(const rgb6* registers, uint32_t lut[COLOUR_COUNT]);
// Converts the rows of page whose flag is set (every row when rows is null)
// into out, SCREEN_WIDTH pixels a row.
void convert_rows(const uint8_t* page, const uint32_t lut[COLOUR_COUNT], const uint8_t* rows,
                  uint32_t* out);
