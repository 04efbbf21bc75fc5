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
// The colours of one palette, laid out for converting rows.
struct row_colours {
    uint32_t single[COLOUR_COUNT];
    uint64_t pairs[256];  // two neighbouring pixels: first in the low nibble and low half
};
void make_row_colours(const uint32_t lut[COLOUR_COUNT], row_colours* out);
// Converts one row of 640 indices into 640 * scale pixels, each colour
// repeated scale times (scale 1 to 8).
void convert_row_scaled(const uint8_t* row, const row_colours& colours, int scale, uint32_t* out);
