/*
 * Checks that an artwork file ends up on the art page and that the sprites are cut from that page.
 * A known colour pattern is drawn, grabbed as four strips and written as image.2, so the pixels
 * expected after loading follow from the pattern's formula. Other tests shorten the file, falsify
 * a header or leave the file out. Drawing and reading work on the active page, so the helpers
 * switch to ART_PAGE and go back to page 0 before they return.
 */
#include <gtest/gtest.h>

#include "core/settings.h"
#include "gamedata/artwork.h"
#include "platform/graphics.h"
#include "support.h"

namespace {

struct artwork_fixture : testing::Test {
    scratch_dir dir;
    void SetUp() override {
        start_headless_graphics();
        // The round number selects the artwork: with 2 here, the tests supply image.2.
        round_number = 2;
    }
    void load() {
        setactivepage(ART_PAGE);
        load_image();
        setactivepage(0);
    }
    int art_pixel(int x, int y) {
        setactivepage(ART_PAGE);
        const int c = getpixel(x, y);
        setactivepage(0);
        return c;
    }
};

// Four strips cut from a page of a known pattern.
std::string image_of_pattern() {
    setactivepage(1);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) putpixel(x, y, (x / 7 + y / 3) % 16);
    std::string file;
    for (int y = 0; y < SCREEN_HEIGHT; y += 120) {
        image_block strip = grab_image(0, y, 639, y + 119);
        // A strip is 4 header bytes and 120 rows of 320 bytes, so these two bytes at 38,404 lie
        // past the last row. They bring a strip to 38,406 bytes and four strips to 153,624.
        strip[38404] = 0x5A;  // spare bytes may hold anything
        strip[38405] = 0xA5;
        file.append(reinterpret_cast<const char*>(strip.data()), strip.size());
    }
    // Page 1 is cleared so that no pattern drawn here is left for a later check to find.
    cleardevice();
    setactivepage(0);
    return file;
}

}  // namespace

TEST_F(artwork_fixture, AWholeFileFillsTheArtPage) {
    const std::string file = image_of_pattern();
    ASSERT_EQ(file.size(), 153624u);
    write_file("image.2", file);
    load();
    for (int y = 0; y < SCREEN_HEIGHT; y += 13)
        for (int x = 0; x < SCREEN_WIDTH; x += 11)
            ASSERT_EQ(art_pixel(x, y), (x / 7 + y / 3) % 16) << x << "," << y;
    EXPECT_EQ(getactivepage(), 0);
}

TEST_F(artwork_fixture, AShortFileShowsItsMissingRowsInColourZero) {
    const std::string file = image_of_pattern();
    // Old artwork of an earlier round on the page.
    setactivepage(ART_PAGE);
    // Colour 9 makes a row that loading leaves untouched differ from one set to colour 0.
    setfillstyle(SOLID_FILL, 9);
    bar(0, 0, 639, 479);
    setactivepage(0);
    // Block 1 whole, block 2 cut after its 10th row, block 3 cut in its header.
    write_file("image.2", file.substr(0, 38406 + 4 + 320 * 10 + 100) + "");
    // The cut leaves page rows 120 to 129 whole and 100 bytes of row 130, so the checks for colour
    // zero begin at 131.
    load();
    EXPECT_EQ(art_pixel(5, 100), (5 / 7 + 100 / 3) % 16);
    EXPECT_EQ(art_pixel(5, 125), (5 / 7 + 125 / 3) % 16);
    for (int y : {131, 200, 239, 240, 300, 479}) EXPECT_EQ(art_pixel(300, y), 0) << y;
    write_file("image.2", file.substr(0, 2 * 38406 + 2));
    load();
    EXPECT_EQ(art_pixel(300, 240), 0);
    EXPECT_EQ(art_pixel(300, 479), 0);
}

TEST_F(artwork_fixture, AHeaderDescribingMoreThanTheStripDrawsOnlyItsRows) {
    std::string file = image_of_pattern();
    // Bytes 2 and 3 hold the height less one, low byte first: 0xFFFF is 65,535.
    file[2] = static_cast<char>(0xFF);  // block 1 claims 65,536 rows
    file[3] = static_cast<char>(0xFF);
    setactivepage(ART_PAGE);
    setfillstyle(SOLID_FILL, 9);
    bar(0, 0, 639, 479);
    setactivepage(0);
    write_file("image.2", file);
    load();
    EXPECT_EQ(art_pixel(0, 119), (119 / 3) % 16);
    EXPECT_EQ(art_pixel(0, 120), (120 / 3) % 16);  // block 2 as usual
}

TEST_F(artwork_fixture, MissingImageFile) {
    std::string out;
    EXPECT_EQ(exit_status_of([this] { load(); }, &out), 1);
    EXPECT_EQ(out, "Unrecoverable Error --- CALLER - unable to open image file\n");
}

TEST_F(artwork_fixture, SpritesAreCutFromTheirFixedPlaces) {
    write_file("image.2", image_of_pattern());
    load();
    grab_sprites();
    EXPECT_EQ(getactivepage(), 0);
    // A frame of 17 by 22 pixels takes 3 bytes a row in each of 4 planes: 4 + 22 * 12 + 2 = 270.
    ASSERT_EQ(title_frames[7].size(), 270u);
    putimage(100, 100, title_frames[3], COPY_PUT);
    EXPECT_EQ(getpixel(100, 100), art_pixel(286, 69));
    EXPECT_EQ(getpixel(116, 121), art_pixel(302, 90));
    const struct {
        const image_block* block;
        screen_rect place;
    } items[] = {{&door_item_horizontal, DOOR_ITEM_HORIZONTAL_PLACE},
                 {&door_item_vertical, DOOR_ITEM_VERTICAL_PLACE},
                 {&energy_item_horizontal, ENERGY_ITEM_HORIZONTAL_PLACE},
                 {&energy_item_vertical, ENERGY_ITEM_VERTICAL_PLACE}};
    for (const auto& item : items) {
        // Both corners belong to the place, hence the + 1.
        const int w = item.place.x2 - item.place.x1 + 1, h = item.place.y2 - item.place.y1 + 1;
        EXPECT_EQ(item.block->size(), imagesize(0, 0, w - 1, h - 1));
        cleardevice();
        putimage(3, 5, *item.block, COPY_PUT);  // an x that is not a multiple of 8
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(getpixel(3 + x, 5 + y), art_pixel(item.place.x1 + x, item.place.y1 + y));
    }
    // A later round's artwork leaves the sprites as they were.
    const image_block frame = title_frames[0];
    setactivepage(ART_PAGE);
    cleardevice();
    setactivepage(0);
    EXPECT_EQ(title_frames[0], frame);
    free_title_frames();
    EXPECT_TRUE(title_frames[0].empty());
}
