// The PNG writer of stored blocks, which the web build's snapshots use,
// held to libpng's writer: libpng reads both back to the same header,
// palette and pixels, which are the ones given.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/png.h"
#include "support.h"

namespace {

struct image_case {
    const char* what;
    int width, height;
    int entries;  // 0: RGB
};

// Sizes around the writer's edges: one pixel, rows that are not a multiple
// of anything, a whole page in several stored blocks of 65,535 bytes, and
// one row longer than a block.
constexpr image_case cases[] = {
    {"one pixel, one colour", 1, 1, 1},
    {"small RGB", 3, 2, 0},
    {"odd RGB", 13, 7, 0},
    {"the page with 16 colours", 640, 480, 16},
    {"a row longer than a block", 70000, 2, 256},
};

std::vector<uint8_t> pattern(const image_case& c) {
    const std::size_t size = static_cast<std::size_t>(c.width) * c.height * (c.entries ? 1 : 3);
    std::vector<uint8_t> pixels(size);
    uint32_t state = 12345;
    for (uint8_t& p : pixels) {
        state = state * 1103515245u + 12345u;
        p = static_cast<uint8_t>(state >> 16);
        if (c.entries) p = static_cast<uint8_t>(p % c.entries);
    }
    return pixels;
}

std::vector<rgb8> palette_of(int entries) {
    std::vector<rgb8> palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back({static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 31)});
    return palette;
}

decoded_png written_and_read(const scratch_dir& dir, const std::string& name, const std::string& bytes) {
    write_file(dir.file(name), bytes);
    decoded_png png;
    EXPECT_TRUE(read_png(dir.file(name), &png)) << name << " is not read by libpng";
    return png;
}

}  // namespace

TEST(PngStored, LibpngReadsWhatLibpngWroteFromTheSameImage) {
    scratch_dir dir;
    for (const image_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> pixels = pattern(c);
        const std::vector<rgb8> palette = palette_of(c.entries);
        const rgb8* colours = c.entries ? palette.data() : nullptr;
        std::string stored, reference, reason;
        ASSERT_TRUE(encode_png_stored(c.width, c.height, pixels.data(), colours, c.entries, stored, reason)) << reason;
        ASSERT_TRUE(encode_png(c.width, c.height, pixels.data(), colours, c.entries, reference, reason)) << reason;

        const decoded_png ours = written_and_read(dir, "stored.png", stored);
        const decoded_png theirs = written_and_read(dir, "libpng.png", reference);
        EXPECT_EQ(ours.width, theirs.width);
        EXPECT_EQ(ours.height, theirs.height);
        EXPECT_EQ(ours.bit_depth, theirs.bit_depth);
        EXPECT_EQ(ours.colour_type, theirs.colour_type);
        EXPECT_EQ(ours.has_transparency, theirs.has_transparency);
        ASSERT_EQ(ours.palette.size(), theirs.palette.size());
        for (std::size_t i = 0; i < ours.palette.size(); ++i) {
            EXPECT_EQ(ours.palette[i].red, palette[i].red);
            EXPECT_EQ(ours.palette[i].green, palette[i].green);
            EXPECT_EQ(ours.palette[i].blue, palette[i].blue);
            EXPECT_EQ(theirs.palette[i].blue, palette[i].blue);
        }
        EXPECT_TRUE(ours.pixels == pixels) << "the pixels read back differ from those written";
        EXPECT_TRUE(theirs.pixels == pixels);
    }
}

// libpng checks every chunk's CRC and the zlib stream's Adler-32: a byte
// changed anywhere in the picture's data makes the file unreadable.
TEST(PngStored, AChangedByteIsCaughtByTheReader) {
    scratch_dir dir;
    const image_case c = cases[3];
    const std::vector<uint8_t> pixels = pattern(c);
    const std::vector<rgb8> palette = palette_of(c.entries);
    std::string bytes, reason;
    ASSERT_TRUE(encode_png_stored(c.width, c.height, pixels.data(), palette.data(), c.entries, bytes, reason));
    for (const std::size_t at : {std::size_t{20}, bytes.size() / 2, bytes.size() - 20}) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x10);
        write_file(dir.file("changed.png"), changed);
        decoded_png png;
        EXPECT_FALSE(read_png(dir.file("changed.png"), &png)) << "byte " << at;
    }
}
