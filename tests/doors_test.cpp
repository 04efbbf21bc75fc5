#include <gtest/gtest.h>

#include "gamedata/artwork.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "play/doors.h"
#include "play/player.h"
#include "play/round.h"
#include "support.h"

namespace {

struct doors_fixture : testing::Test {
    void SetUp() override {
        start_headless_graphics();
        clear_doors();
        // Door items of colour 9, energy items of colour 10, frames with
        // posts of colour 7 around a doorway of colour 2.
        draw_fixture_art(false);
        grab_sprites();
    }
};

// The draw that random_below(n) will give next after srand(seed).
int next_draw(unsigned seed, int n) {
    platform::srand(seed);
    return random_below(n);
}

}  // namespace

TEST_F(doors_fixture, ExitAt) {
    const struct {
        int x, y, exit;
    } cases[] = {{4, 196, -1}, {4, 253, -1}, {4, 197, 3},   {4, 252, 3},   {635, 200, 2},
                 {634, 200, -1}, {300, 455, 1}, {300, 4, 0}, {291, 4, -1}, {348, 4, -1},
                 {292, 455, 1}, {4, 4, -1},     {319, 229, -1}, {5, 200, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(exit_at(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y)), c.exit)
            << c.x << "," << c.y;
}

TEST_F(doors_fixture, PlaceItemTakesARandomClosedDoor) {
    // Three open doors: always the remaining one.
    open_door(5, DOOR_BOTTOM);
    open_door(5, DOOR_TOP);
    open_door(5, DOOR_RIGHT);
    for (unsigned seed = 0; seed < 20; ++seed) {
        platform::srand(seed);
        EXPECT_EQ(place_item(5, ITEM_KIND_DOOR), DOOR_LEFT);
    }
    // Doors 1 and 3 closed: a draw of 0 gives door 1 with the horizontal
    // picture at (301, 3); 1 gives door 3 with the vertical one at (627, 206).
    clear_doors();
    open_door(6, DOOR_BOTTOM);
    open_door(6, DOOR_LEFT);
    unsigned seed_for[2] = {0, 0};
    for (unsigned seed = 0; seed < 100; ++seed) seed_for[next_draw(seed, 2)] = seed;
    cleardevice();
    platform::srand(seed_for[0]);
    EXPECT_EQ(place_item(6, ITEM_KIND_DOOR), DOOR_TOP);
    EXPECT_EQ(getpixel(301, 3), 9);
    EXPECT_EQ(getpixel(337, 12), 9);
    EXPECT_EQ(getpixel(338, 12), 0);  // the door item is a pixel narrower than its rectangle
    cleardevice();
    platform::srand(seed_for[1]);
    EXPECT_EQ(place_item(6, ITEM_KIND_ENERGY), DOOR_RIGHT);
    EXPECT_EQ(getpixel(627, 206), 10);
    EXPECT_EQ(getpixel(636, 243), 10);
    EXPECT_EQ(getpixel(301, 3), 0);
}

TEST_F(doors_fixture, EraseLeavesAColourTwoBlockAndOpenDoorwaysArePaintedBlack) {
    draw_door_frames();
    EXPECT_EQ(getpixel(284, 444), 7);
    EXPECT_EQ(getpixel(300, 450), 2);
    place_item(7, ITEM_KIND_DOOR);
    for (int door = 0; door < 4; ++door) erase_item(static_cast<int16_t>(door));
    for (const screen_rect& r : item_rects)
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) ASSERT_EQ(getpixel(x, y), 2);
    paint_open_doorways(7);  // none open: nothing drawn
    EXPECT_EQ(getpixel(300, 450), 2);
    open_door(7, DOOR_BOTTOM);
    EXPECT_EQ(count_open_doors(7), 1);
    paint_open_doorways(7);
    EXPECT_EQ(getpixel(291, 444), 0);
    EXPECT_EQ(getpixel(348, 460), 0);
    EXPECT_EQ(getpixel(290, 444), 7);
    EXPECT_EQ(getpixel(300, 210), 0);
}

// A player walking up to a closed doorway, straight or diagonally, is
// stopped by its frame and then touches it.
TEST_F(doors_fixture, APlayerStoppedByAClosedDoorwayTouchesIt) {
    struct approach {
        int door;
        const char* keys;  // straight and the two diagonals toward it
    } approaches[] = {{0, "213"}, {1, "879"}, {2, "417"}, {3, "693"}};
    for (const approach& a : approaches) {
        int walks = 0;
        for (const char* key = a.keys; *key; ++key) {
            const screen_rect& d = doorway_rects[a.door];
            // Start points across the doorway's span, 30 pixels inside the room.
            for (int along = 0; along <= 57; along += 3) {
                cleardevice();
                draw_door_frames();
                int16_t x, y;
                if (a.door < 2) {
                    x = static_cast<int16_t>(d.x1 + along);
                    y = static_cast<int16_t>(a.door == 0 ? 414 : 46);
                } else {
                    y = static_cast<int16_t>(d.y1 + along);
                    x = static_cast<int16_t>(a.door == 2 ? 46 : 593);
                }
                player_x = x;
                player_y = y;
                int16_t last_x = -1, last_y = -1;
                for (int step = 0; step < 80 && (player_x != last_x || player_y != last_y);
                     ++step) {
                    last_x = player_x;
                    last_y = player_y;
                    move_player(*key);
                }
                // Walks that end against the frame with the centre over the
                // doorway's span count; a diagonal walk can also end on a post
                // beside the doorway, which is not the doorway.
                const bool stopped = player_x == last_x && player_y == last_y;
                const int along_axis = a.door < 2 ? player_x : player_y;
                const int span_from = a.door < 2 ? d.x1 : d.y1, span_to = a.door < 2 ? d.x2 : d.y2;
                if (!stopped || along_axis < span_from || along_axis > span_to) continue;
                ++walks;
                EXPECT_EQ(item_touched(player_x, player_y, static_cast<int16_t>(a.door)), 1)
                    << "door " << a.door << " key " << *key << " stopped at " << player_x << ","
                    << player_y;
            }
        }
        EXPECT_GT(walks, 40) << "door " << a.door;
    }
}

TEST(ItemValue, DecaysToAFloorOfAtLeast9502) {
    float lowest = 50000.0f;
    for (unsigned seed = 0; seed < 200; ++seed) {
        platform::srand(seed);
        float value = 50000.0f;
        int ticks = 0;
        while (value > 10000.0f) {
            value = decay_item_value(value);
            ++ticks;
        }
        EXPECT_EQ(decay_item_value(value), value);  // no draw below the floor
        lowest = std::min(lowest, value);
        EXPECT_GT(ticks, 80);
    }
    EXPECT_GE(lowest, 9502.0f);
    EXPECT_LE(lowest, 10000.0f);
    platform::srand(3);
    const float once = decay_item_value(50000.0f);
    EXPECT_GE(once, 49501.0f);
}
