// PNG encoders: the pages and tools' pictures as PNG bytes; and, natively,
// the decoder the tools and tests read PNGs with.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An 8-bit colour.
struct rgb8 {
    uint8_t red, green, blue;
};
// Encodes an 8-bit PNG of width x height into bytes: with a palette of
// `entries` colours, one index a pixel (colour type 3); without one
// (nullptr), three bytes a pixel (RGB). False with the reason on failure.
bool encode_png(int width, int height, const uint8_t* pixels, const rgb8* palette, int entries,
                std::string& bytes, std::string& reason);
// The same without compression and without libpng: what the web build
// writes.
bool encode_png_stored(int width, int height, const uint8_t* pixels, const rgb8* palette,
                       int entries, std::string& bytes, std::string& reason);

// Whether bytes begin with the PNG signature.
bool has_png_signature(const std::string& bytes);

// PNG's colour types.
constexpr int PNG_COLOUR_GREY = 0, PNG_COLOUR_RGB = 2, PNG_COLOUR_PALETTE = 3,
              PNG_COLOUR_GREY_ALPHA = 4, PNG_COLOUR_RGBA = 6;

// A decoded PNG: its header, its palette and its rows.
struct png_picture {
    int width = 0, height = 0;
    int bit_depth = 0, colour_type = 0;  // the file's
    bool has_transparency = false;  // the file has a tRNS chunk
    std::vector<rgb8> palette;      // the PLTE chunk's entries
    std::size_t row_bytes = 0;      // of each row in pixels
    std::vector<uint8_t> pixels;    // the rows, top to bottom, never interlaced
};

// How decode_png gives the rows.
enum class png_rows {
    none,    // no rows: the header and palette, to look at before decoding
    stored,  // as the file holds them: its bit depth and colour type
    bytes,   // the same, with samples of 1, 2 or 4 bits one to a byte
    rgb16,   // any kind as 16-bit red, green and blue, big-endian; alpha dropped
};

// decode_png refuses rows of more than this many bytes: a header may claim a
// picture far larger than its file.
constexpr std::size_t PNG_ROWS_LIMIT = std::size_t{256} << 20;

// Decodes PNG bytes with libpng (not in the web build). False with the
// reason when libpng cannot read them or the rows would pass the limit.
bool decode_png(const std::string& bytes, png_rows rows, png_picture& picture,
                std::string& reason);
