/*
 * Checks the drawing layer on its 640 by 480 pages of 16 colours: the byte layout of image blocks,
 * cutting and putting them, the palette, the record of changed rows, and simple shapes. Many tests
 * prepare a picture on page 1, cut a block from it and put it on page 0, where the result is read
 * back. Drawing, cutting and getpixel all work on the active page, which is global, so a test must
 * switch back to page 0 before it draws or reads its result there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "support.h"

namespace {

// Starting the graphics again before each test gives it black pages, page 0 active and the initial
// palette. The tests rely on this, as pages, colours and palette registers are shared state that
// other tests change.
struct graphics_fixture : testing::Test {
    void SetUp() override { start_headless_graphics(); }
};

// A page of random colours to cut blocks from.
void fill_random(int page, unsigned seed) {
    // The output of mt19937 for a given seed is fixed by the C++ standard, so the page is the same
    // on each run and a failure can be repeated.
    std::mt19937 rng(seed);
    setactivepage(page);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) putpixel(x, y, static_cast<int>(rng() % 16));
    setactivepage(0);
}

}  // namespace

TEST_F(graphics_fixture, BlockFormatWorkedExample) {
    // The only pixel not of colour 0: colour 9 (planes 3 and 0) at x = 0 of row 0.
    putpixel(0, 0, 9);
    // The size is 4 header bytes, 120 rows of 4 planes of 80 bytes, which is 38400, and 2 closing
    // bytes. The header holds width and height less one, low byte first.
    image_block block = grab_image(0, 0, 639, 119);
    ASSERT_EQ(block.size(), 38406u);
    EXPECT_EQ(block[0], 639 & 0xFF);
    EXPECT_EQ(block[1], 639 >> 8);
    EXPECT_EQ(block[2], 119);
    EXPECT_EQ(block[3], 0);
    // Within a row the planes follow each other from 3 down to 0, 80 bytes apart, so plane 3
    // starts at offset 4 and plane 0 at 4 + 240 = 244. The leftmost pixel is the top bit, 128. The
    // two closing bytes are left out of the check.
    for (std::size_t i = 4; i < 38404; ++i)
        ASSERT_EQ(block[i], (i == 4 || i == 244) ? 128 : 0) << "offset " << i;
}

// Every pixel of blocks cut at any x, also reaching off the page (which reads
// as colour 0), read back from the planes as the block format lays them out.
TEST_F(graphics_fixture, GetImageAtAnyPlaceMatchesThePagePixelByPixel) {
    fill_random(1, 11);
    setactivepage(1);
    const struct {
        int x1, y1, x2, y2;
    } cases[] = {
        {0, 0, 639, 119}, {3, 5, 642, 9},  {1, 0, 8, 3},     {7, 2, 30, 4},   {-5, -2, 20, 3},
        {-13, 470, 2, 482}, {630, 0, 645, 1}, {633, 7, 639, 8}, {600, 100, 639, 101}, {9, 9, 9, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " " + std::to_string(c.x2) +
                     "," + std::to_string(c.y2));
        // Rows are padded to whole bytes. The case from x = -5 to 20 is 26 pixels wide and takes 4
        // bytes per plane, which leaves 6 pad columns.
        const int w = c.x2 - c.x1 + 1, h = c.y2 - c.y1 + 1, row_bytes = (w + 7) / 8;
        std::vector<unsigned char> block(6 + 4 * row_bytes * h);
        getimage(c.x1, c.y1, c.x2, c.y2, block.data());
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < 8 * row_bytes; ++col) {
                const unsigned char* planes = &block[4 + row * 4 * row_bytes];
                int colour = 0;
                for (int plane = 0; plane < 4; ++plane)  // plane 3 first
                    colour = colour << 1 | (planes[plane * row_bytes + col / 8] >> (7 - col % 8) & 1);
                const int x = c.x1 + col, y = c.y1 + row;
                const bool on = col < w && x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT;
                ASSERT_EQ(colour, on ? getpixel(x, y) : 0) << "col " << col << " row " << row;
            }
    }
    setactivepage(0);
}

// The size is 6 + 4 * bytes per plane row * rows. A 17 by 22 block needs 3 bytes per plane row, so
// 6 + 4 * 3 * 22 = 270. At 640 wide, 204 rows give 65286, which fits in 16 bits; 205 rows would
// give 65606, and the result is 0.
TEST_F(graphics_fixture, ImageSizeAndItsSixteenBitLimit) {
    EXPECT_EQ(imagesize(0, 0, 639, 119), 38406u);
    EXPECT_EQ(imagesize(0, 0, 16, 21), 270u);
    EXPECT_EQ(imagesize(16, 21, 0, 0), 270u);
    EXPECT_EQ(imagesize(0, 0, 639, 203), 6u + 320u * 204u);
    EXPECT_EQ(imagesize(0, 0, 639, 204), 0u);
    EXPECT_EQ(imagesize(5, 5, 5, 5), 10u);
}

TEST_F(graphics_fixture, RoundTripsOfOddWidthsAtAnyX) {
    fill_random(1, 7);
    const int widths[] = {1, 3, 7, 8, 9, 17, 37, 63, 640};
    for (int w : widths) {
        setactivepage(1);
        // Corners given in reverse order cut the same rectangle.
        image_block block = grab_image(w - 1 + 0, 40, 0, 10);
        ASSERT_EQ(block.size(), imagesize(0, 10, w - 1, 40));
        // Pad bits to the right of the rectangle are zero.
        const int row_bytes = (w + 7) / 8;
        // For w = 9 the last byte holds one real pixel and the mask is 0x7F. A width divisible by
        // 8 has no pad bits, and its mask of 0xFF would cover real pixels, so it is left out.
        if (w % 8) {
            for (int row = 0; row < 31; ++row)
                for (int plane = 0; plane < 4; ++plane)
                    EXPECT_EQ(block[4 + row * 4 * row_bytes + plane * row_bytes + row_bytes - 1] &
                                  (0xFF >> (w % 8)),
                              0);
        }
        setactivepage(0);
        cleardevice();
        for (int x : {0, 1, 5, 640 - w}) {
            // A block that would cross the right edge is not drawn at all, so the full width of
            // 640 can only be tried at x = 0.
            if (x + w > SCREEN_WIDTH) continue;
            putimage(x, 100, block, COPY_PUT);
            for (int row = 0; row < 31; ++row)
                for (int col = 0; col < w; ++col) {
                    // getpixel reads the active page, so each comparison switches to the source
                    // page and back again before reading the copy.
                    setactivepage(1);
                    const int want = getpixel(col, 10 + row);
                    setactivepage(0);
                    ASSERT_EQ(getpixel(x + col, 100 + row), want) << "w " << w << " x " << x;
                }
        }
    }
}

TEST_F(graphics_fixture, PutRules) {
    setactivepage(1);
    setfillstyle(SOLID_FILL, 5);
    bar(0, 0, 19, 29);
    // The block is 20 by 30 pixels of one colour, 600 in all, so counting that colour on page 0
    // tells how much of it was drawn.
    image_block block = grab_image(0, 0, 19, 29);
    setactivepage(0);
    auto colour_count = [](int colour) {
        int n = 0;
        const uint8_t* p = page_pixels(0);
        for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) n += p[i] == colour;
        return n;
    };
    // The right and bottom edges are treated differently. At x = 621 the last column would be 640
    // and the whole block is dropped, while at y = 460 the 20 rows that fit are drawn, 20 * 20 =
    // 400 pixels.
    const struct {
        int x, y, drawn;
    } cases[] = {
        {-1, 0, 0},         // negative x: skipped
        {0, -1, 0},         // negative y: skipped
        {621, 0, 0},        // right edge at 640: skipped
        {620, 0, 600},      // right edge at 639: drawn
        {0, 460, 400},      // rows past 479 cut off
        {0, 479, 20},
        {0, 480, 0},
    };
    for (const auto& c : cases) {
        cleardevice();
        putimage(c.x, c.y, block, COPY_PUT);
        EXPECT_EQ(colour_count(5), c.drawn) << c.x << "," << c.y;
    }
    // Copy mode: colour 0 of the block replaces what is under it.
    setfillstyle(SOLID_FILL, 3);
    bar(0, 0, 639, 479);
    setactivepage(1);
    // This part of page 1 lies outside the bar drawn above and is still colour 0, so putting it
    // must clear exactly 10 * 10 pixels.
    image_block black = grab_image(100, 100, 109, 109);
    setactivepage(0);
    putimage(0, 0, black, COPY_PUT);
    EXPECT_EQ(colour_count(0), 100);
}

TEST_F(graphics_fixture, PutNeverReadsPastTheBlock) {
    setactivepage(1);
    setfillstyle(SOLID_FILL, 7);
    bar(0, 0, 639, 119);
    image_block block = grab_image(0, 0, 639, 119);
    setactivepage(0);
    // The header says 300 rows; only the 120 the block holds are drawn. A
    // short buffer (here cut to 10 whole rows and a half) draws its whole rows.
    block[2] = 299 & 0xFF;
    block[3] = 299 >> 8;
    putimage(0, 0, block, COPY_PUT);
    EXPECT_EQ(getpixel(0, 119), 7);
    EXPECT_EQ(getpixel(0, 120), 0);
    cleardevice();
    // The size passed covers the header, ten rows of 320 bytes and half of the next. Rows 0 to 9
    // appear, and row 10 is left out entirely.
    putimage(0, 0, block.data(), 4 + 320 * 10 + 160, COPY_PUT);
    EXPECT_EQ(getpixel(639, 9), 7);
    EXPECT_EQ(getpixel(0, 10), 0);
    putimage(0, 0, block.data(), 3, COPY_PUT);  // not even a header
}

TEST_F(graphics_fixture, PutUnderKeepsThePutRulesAndCoveredPixels) {
    // The cover is static and keeps its contents between uses, so it has to be cleared before each
    // independent check.
    static page_cover cover;
    fill_random(1, 11);
    setactivepage(1);
    const image_block block = grab_image(3, 5, 22, 34);  // 20 x 30
    image_block tall = grab_image(0, 0, 639, 119);
    tall[2] = 299 & 0xFF;  // the header claims 300 rows
    tall[3] = 299 >> 8;
    setactivepage(0);
    // Into an empty cover it draws what putimage draws: the skip and cut rules,
    // and only the rows a block holds.
    const struct {
        int x, y;
        const image_block* block;
        std::size_t size;
    } cases[] = {
        {-1, 0, &block, block.size()},  {0, -1, &block, block.size()},
        {621, 0, &block, block.size()}, {620, 7, &block, block.size()},
        {13, 460, &block, block.size()}, {0, 479, &block, block.size()},
        {0, 480, &block, block.size()}, {0, 0, &tall, tall.size()},
        {0, 3, &tall, 4 + 320 * 10 + 160}, {0, 0, &block, 3},
    };
    std::vector<uint8_t> want(SCREEN_WIDTH * SCREEN_HEIGHT);
    for (const auto& c : cases) {
        // The background is colour 3 so that pixels of colour 0 in a block show up too. On black,
        // a put that wrongly skipped them would look the same.
        setfillstyle(SOLID_FILL, 3);
        bar(0, 0, 639, 479);
        putimage(c.x, c.y, c.block->data(), c.size, COPY_PUT);
        std::memcpy(want.data(), page_pixels(0), want.size());
        // The background is restored before the second put, so that the page compared comes from
        // putimage_under alone.
        bar(0, 0, 639, 479);
        clear_cover(&cover);
        putimage_under(c.x, c.y, c.block->data(), c.size, &cover);
        EXPECT_EQ(std::memcmp(page_pixels(0), want.data(), want.size()), 0) << c.x << "," << c.y;
    }
    // Pixels already covered stay as they are; the rest of the rectangle is
    // drawn and covered in turn.
    cleardevice();
    clear_cover(&cover);
    putimage_under(100, 100, block.data(), block.size(), &cover);
    EXPECT_EQ(cover.open, SCREEN_WIDTH * SCREEN_HEIGHT - 600);
    const image_block first = grab_image(100, 100, 119, 129);
    setactivepage(1);
    const image_block other = grab_image(300, 300, 319, 329);
    setactivepage(0);
    putimage_under(110, 95, other.data(), other.size(), &cover);
    // The second block spans x 110 to 129 and y 95 to 124. It shares 10 columns and 25 rows with
    // the first, so 600 - 250 = 350 pixels are newly covered.
    EXPECT_EQ(cover.open, SCREEN_WIDTH * SCREEN_HEIGHT - 600 - 350);
    EXPECT_EQ(grab_image(100, 100, 119, 129), first);
    for (int y = 95; y < 125; ++y)
        for (int x = 110; x < 130; ++x) {
            // The shared part belongs to the first block and was compared as a whole above; the
            // other pixels must come from the second block.
            if (x < 120 && y >= 100) continue;
            setactivepage(1);
            const int colour = getpixel(x - 110 + 300, y - 95 + 300);
            setactivepage(0);
            ASSERT_EQ(getpixel(x, y), colour) << x << "," << y;
        }
    // A full cover takes nothing more.
    for (int y = 0; y < SCREEN_HEIGHT; y += 120)
        putimage_under(0, y, tall.data(), tall.size(), &cover);
    EXPECT_EQ(cover.open, 0);
    std::memcpy(want.data(), page_pixels(0), want.size());
    putimage_under(0, 0, block.data(), block.size(), &cover);
    putimage_under(100, 100, other.data(), other.size(), &cover);
    EXPECT_EQ(std::memcmp(page_pixels(0), want.data(), want.size()), 0);
}

TEST_F(graphics_fixture, PaletteStartsWithTheEgaColoursAndChangesByRegister) {
    palettetype palette;
    getpalette(&palette);
    EXPECT_EQ(palette.size, 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(palette.colors[i], i);
    // The pointer leads to the live registers: the values set further down are read through it
    // without fetching it again.
    const rgb6* regs = palette_registers();
    EXPECT_EQ(regs[0].red + regs[0].green + regs[0].blue, 0);
    EXPECT_EQ(regs[15].red, 63);
    EXPECT_EQ(regs[15].green, 63);
    EXPECT_EQ(regs[15].blue, 63);
    EXPECT_EQ(regs[1].blue, 42);
    EXPECT_EQ(regs[6].green, 21);  // brown
    setrgbpalette(4, 1, 2, 3);
    EXPECT_EQ(regs[4].red, 1);
    EXPECT_EQ(regs[4].green, 2);
    EXPECT_EQ(regs[4].blue, 3);
}

TEST_F(graphics_fixture, PageChangesFollowDrawingOnPageZeroOnly) {
    page_changes changes;
    // The first call takes whatever the start of the graphics marked as changed. The second shows
    // that taking the changes also resets them.
    take_page_changes(&changes);
    take_page_changes(&changes);
    EXPECT_FALSE(changes.any_row);
    EXPECT_FALSE(changes.palette);
    setactivepage(1);
    putpixel(3, 3, 4);
    setactivepage(0);
    take_page_changes(&changes);
    EXPECT_FALSE(changes.any_row);
    circle(100, 200, 2);
    take_page_changes(&changes);
    EXPECT_TRUE(changes.any_row);
    // A circle of radius 2 around y = 200 touches rows 198 to 202, and no other row may be marked.
    for (int y = 0; y < SCREEN_HEIGHT; ++y) EXPECT_EQ(changes.rows[y], y >= 198 && y <= 202) << y;
    setrgbpalette(2, 9, 9, 9);
    take_page_changes(&changes);
    EXPECT_TRUE(changes.palette);
}

TEST_F(graphics_fixture, ShapesPixelExact) {
    setcolor(15);
    circle(50, 50, 2);
    int ring = 0;
    // The area scanned reaches two pixels beyond the circle on each side, so stray pixels around
    // it would raise the count.
    for (int y = 46; y <= 54; ++y)
        for (int x = 46; x <= 54; ++x) ring += getpixel(x, y) == 15;
    EXPECT_EQ(ring, 12);
    EXPECT_EQ(getpixel(50, 50), 0);
    EXPECT_EQ(getpixel(52, 50), 15);
    EXPECT_EQ(getpixel(52, 52), 0);
    // Drawing the same circle in colour 0 must hit the same pixels, so that it erases the first
    // one.
    setcolor(0);
    circle(50, 50, 2);
    EXPECT_EQ(getpixel(52, 50), 0);
    setcolor(9);
    rectangle(219, 464, 420, 477);
    EXPECT_EQ(getpixel(219, 470), 9);
    EXPECT_EQ(getpixel(420, 464), 9);
    EXPECT_EQ(getpixel(300, 470), 0);
    setfillstyle(SOLID_FILL, 2);
    // Both corners belong to the bar, which is therefore 38 by 10 pixels, and x = 339 is the first
    // column outside it.
    bar(301, 448, 338, 457);
    EXPECT_EQ(getpixel(301, 448), 2);
    EXPECT_EQ(getpixel(338, 457), 2);
    EXPECT_EQ(getpixel(339, 457), 0);
    cleardevice();
    EXPECT_EQ(getpixel(301, 448), 0);
}
