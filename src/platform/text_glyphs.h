// Glyph tables of the stroked fonts, read from Hershey JHF text.
#pragma once
#include <cstdint>

constexpr int GLYPH_FIRST = 32;  // the tables hold ASCII 32..126
constexpr int GLYPH_COUNT = 95;
constexpr int GLYPH_VERTEX_LIMIT = 4096;
constexpr int8_t GLYPH_PEN_UP = INT8_MIN;

// x counts from the glyph's left bound, y is as in the data (capitals span
// about -12..9); a vertex whose x is GLYPH_PEN_UP ends the stroke before it.
struct glyph_vertex {
    int8_t x, y;
};

struct glyph_entry {
    uint16_t first;  // index of the first vertex
    uint16_t count;  // vertices including pen-ups
    uint8_t advance;  // right bound minus left bound
};

struct glyph_font {
    glyph_entry glyphs[GLYPH_COUNT];
    glyph_vertex vertices[GLYPH_VERTEX_LIMIT];
    int vertex_count;
    int glyph_count;       // glyphs read; the ones after them are blank
    int cap_top;           // highest point of A..Z
    int descender_bottom;  // lowest point of g j p q y
};

// Reads JHF text: one glyph a line for ASCII 32 upward, columns 0-4 an id,
// 5-7 the number of coordinate pairs, then the pairs (the first is the left
// and right bound, " R" lifts the pen). A glyph longer than its line goes on
// over the following lines. Returns false on a malformed line or when fewer
// than GLYPH_COUNT glyphs are present; what was read before stays usable.
bool parse_jhf(const char* text, glyph_font* font);

// The embedded fonts, parsed at first use: font 2 (single stroke) and font 3
// (double stroke).
const glyph_font& small_glyphs();
const glyph_font& sans_glyphs();
