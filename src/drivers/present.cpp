#include "drivers/present.h"

#include <bit>
#include <cstring>

namespace {

// Converts one row of 640 indices. Eight index bytes are folded into four
// pair codes (first pixel in the low nibble, second in the high one), each of
// which looks up both output pixels as one 64-bit word; two such groups a
// step keep more lookups in flight.
inline void convert_row(const uint8_t* in, const uint64_t pairs[256], uint32_t* out) {
    constexpr uint64_t low_nibbles = 0x0F0F0F0F0F0F0F0Full;
    for (int x = 0; x < SCREEN_WIDTH; x += 16) {
        uint64_t a, b;
        std::memcpy(&a, in + x, sizeof a);
        std::memcpy(&b, in + x + 8, sizeof b);
        a &= low_nibbles;
        b &= low_nibbles;
        // Bytes 0, 2, 4 and 6 now hold the pair codes.
        a |= a >> 4;
        b |= b >> 4;
        const uint64_t words[8] = {pairs[a & 0xFF],         pairs[(a >> 16) & 0xFF],
                                   pairs[(a >> 32) & 0xFF], pairs[(a >> 48) & 0xFF],
                                   pairs[b & 0xFF],         pairs[(b >> 16) & 0xFF],
                                   pairs[(b >> 32) & 0xFF], pairs[(b >> 48) & 0xFF]};
        std::memcpy(out + x, words, sizeof words);
    }
}

}  // namespace

void palette_to_argb(const rgb6* registers, uint32_t lut[COLOUR_COUNT]) {
    for (int i = 0; i < COLOUR_COUNT; ++i)
        lut[i] = 0xFF000000u | uint32_t{expand_component(registers[i].red)} << 16 |
                 uint32_t{expand_component(registers[i].green)} << 8 |
                 expand_component(registers[i].blue);
}

void convert_rows(const uint8_t* page, const uint32_t lut[COLOUR_COUNT], const uint8_t* rows,
                  uint32_t* out) {
    static_assert(SCREEN_WIDTH % 16 == 0, "rows are converted sixteen pixels at a time");
    static_assert(std::endian::native == std::endian::little, "pair words are little-endian");
    // The pixel at the lower address is the low half of a pair word.
    uint64_t pairs[256];
    for (int code = 0; code < 256; ++code)
        pairs[code] = static_cast<uint64_t>(lut[code >> 4]) << 32 | lut[code & 15];
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        if (rows != nullptr && rows[y] == 0) continue;
        const std::size_t offset = static_cast<std::size_t>(y) * SCREEN_WIDTH;
        convert_row(page + offset, pairs, out + offset);
    }
}

void make_row_colours(const uint32_t lut[COLOUR_COUNT], row_colours* out) {
    for (int i = 0; i < COLOUR_COUNT; ++i) out->single[i] = lut[i];
    for (int code = 0; code < 256; ++code)
        out->pairs[code] = static_cast<uint64_t>(lut[code >> 4]) << 32 | lut[code & 15];
}

void convert_row_scaled(const uint8_t* row, const row_colours& colours, int scale, uint32_t* out) {
    if (scale == 1) {
        convert_row(row, colours.pairs, out);
        return;
    }
    if (scale == 2) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const uint64_t both = static_cast<uint64_t>(colours.single[row[x] & 15]) * 0x100000001ull;
            std::memcpy(out + 2 * x, &both, sizeof both);
        }
        return;
    }
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        const uint32_t colour = colours.single[row[x] & 15];
        for (int i = 0; i < scale; ++i) *out++ = colour;
    }
}
