// PNG encoders: the pages and tools' pictures as PNG bytes.
#pragma once
#include <cstdint>
#include <string>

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
