/*
 * Places creatures in creature_table and checks how they spawn, move, escape, aim and die, reading
 * results from the table and from the pixels. The screen serves as the map: colour 0 is open
 * floor, and tests paint walls before calling the game. The fixture starts headless graphics with
 * a fixed random seed, place_one sets up a lone live creature, and a test then runs
 * update_creatures or a single step such as escape_block. The table and the player's position are
 * globals, so trails are freed before being rebuilt and again after the test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics.h"
#include "platform/random.h"
#include "play/creatures.h"
#include "play/player.h"
#include "play/status_bar.h"
#include "play/steering.h"
#include "support.h"

namespace {

struct creature_fixture : testing::Test {
    void SetUp() override {
        start_headless_graphics();
        player_x = 319;
        player_y = 229;
        energy = FULL_ENERGY;
        platform::srand(7);
    }
    void TearDown() override { free_creature_trails(); }
    // A single creature of the given kind at (x, y), the others dead.
    void place_one(int kind, int16_t x, int16_t y, int16_t heading, int16_t turn_odds) {
        free_creature_trails();
        creature_count = CREATURE_COUNT;
        // Dead entries get a list head too, because an update still inserts and drops a point in a
        // dead creature's trail.
        for (int i = 0; i < CREATURE_COUNT; ++i) {
            creature& c = creature_table[i];
            c.trail = new point_node{};
            point_list_init(c.trail);
            c.active = 0;
        }
        creature& c = creature_table[0];
        c.active = 1;
        c.kind = static_cast<int16_t>(kind);
        // The colour follows the kind in the same bands that the spawn test expects: kinds 10, 50
        // and 90 used below give 12, 13 and 14.
        c.colour = kind <= 25 ? 12 : kind < 75 ? 13 : 14;
        c.x = x;
        c.y = y;
        c.heading = heading;
        c.turn_odds = turn_odds;
        c.trail_length = TRAIL_LENGTH;
        // The list is circular with c.trail as its head, so inserting after the head's prev
        // appends. All the points start at (x, y), as they do after a real spawn.
        for (int k = 0; k < TRAIL_LENGTH; ++k)
            point_list_insert_after(c.trail->prev, new point_node{x, y, nullptr, nullptr});
    }
};

// Walls everywhere around (x, y) except the one neighbour `open`.
void box_with_opening(int x, int y, int open) {
    setfillstyle(SOLID_FILL, 3);
    // Repaints all nine pixels, so an opening left by an earlier call is closed again. A negative
    // `open` leaves no way out.
    bar(x - 1, y - 1, x + 1, y + 1);
    putpixel(x, y, 0);
    if (open >= 0) putpixel(x + direction_steps[open].dx, y + direction_steps[open].dy, 0);
}

}  // namespace

TEST_F(creature_fixture, SpawnFillsTheTableWithoutDrawing) {
    setfillstyle(SOLID_FILL, 4);
    // Covers rows 0 to 200 with wall, which is why each creature must land at y > 200.
    bar(0, 0, 639, 200);
    spawn_creatures();
    EXPECT_EQ(creature_count, 40);
    for (const creature& c : creature_table) {
        EXPECT_EQ(c.active, 1);
        EXPECT_GE(c.x, 3);
        EXPECT_LE(c.x, 636);
        EXPECT_GT(c.y, 200);
        EXPECT_LE(c.y, 456);
        EXPECT_TRUE(c.heading >= 0 && c.heading < 8);
        const int expected_colour = c.kind <= 25 ? 12 : c.kind < 75 ? 13 : 14;
        EXPECT_EQ(c.colour, expected_colour);
        if (c.kind <= 25) {
            // Wanderers (kind up to 25) get even odds from 100 to 148; the others get 0 to 24.
            EXPECT_TRUE(c.turn_odds >= 100 && c.turn_odds <= 148 && c.turn_odds % 2 == 0);
        } else {
            EXPECT_TRUE(c.turn_odds >= 0 && c.turn_odds <= 24);
        }
        int points = 0;
        for (point_node* p = c.trail->next; p != c.trail; p = p->next, ++points)
            EXPECT_TRUE(p->x == c.x && p->y == c.y);
        EXPECT_EQ(points, 10);
        // A spawned creature's pixel is still floor, since drawing waits for the updates.
        EXPECT_EQ(getpixel(c.x, c.y), 0);
    }
}

TEST_F(creature_fixture, NoOpenFloorIsAFatalErrorNotAHang) {
    setfillstyle(SOLID_FILL, 4);
    bar(0, 0, 639, 479);
    std::string out;
    EXPECT_EQ(exit_status_of([] { spawn_creatures(); }, &out), 1);
    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
    // message is left open.
    EXPECT_EQ(out.rfind("Unrecoverable Error --- LEVELS - no open floor in ", 0), 0u) << out;
}

TEST_F(creature_fixture, ABoxedInCreatureDiesAtItsFirstUpdate) {
    box_with_opening(100, 100, -1);
    place_one(50, 100, 100, 2, 20);
    update_creatures();
    EXPECT_EQ(creature_table[0].active, 0);
    EXPECT_EQ(getpixel(100, 100), 0);
    EXPECT_TRUE(point_list_is_empty(creature_table[0].trail));
    update_creatures();  // still inserts and drops a point: nothing left behind
    EXPECT_TRUE(point_list_is_empty(creature_table[0].trail));
}

// Each row is the row above with 1 added modulo 8, so the order turns with the heading. For every
// rank, the directions ranked earlier are walled and the creature must take the best one left.
TEST_F(creature_fixture, SearchOrdersWhenBlocked) {
    // Row: heading, then the directions tried in order by chaser and hunter.
    const int chaser[8][8] = {{3, 6, 2, 7, 1, 0, 5, 4}, {4, 7, 3, 0, 2, 1, 6, 5},
                              {5, 0, 4, 1, 3, 2, 7, 6}, {6, 1, 5, 2, 4, 3, 0, 7},
                              {7, 2, 6, 3, 5, 4, 1, 0}, {0, 3, 7, 4, 6, 5, 2, 1},
                              {1, 4, 0, 5, 7, 6, 3, 2}, {2, 5, 1, 6, 0, 7, 4, 3}};
    const int hunter[8][8] = {{7, 1, 6, 2, 5, 3, 4, 0}, {0, 2, 7, 3, 6, 4, 5, 1},
                              {1, 3, 0, 4, 7, 5, 6, 2}, {2, 4, 1, 5, 0, 6, 7, 3},
                              {3, 5, 2, 6, 1, 7, 0, 4}, {4, 6, 3, 7, 2, 0, 1, 5},
                              {5, 7, 4, 0, 3, 1, 2, 6}, {6, 0, 5, 1, 4, 2, 3, 7}};
    for (int heading = 0; heading < 8; ++heading) {
        for (int rank = 0; rank < 7; ++rank) {
            for (int which = 0; which < 2; ++which) {
                const int(&order)[8][8] = which == 0 ? chaser : hunter;
                // For example, chaser heading 0 at rank 2: 3 and 6 are walled, 2, 7, 1, 5 and 4
                // are open, 0 stays walled as the heading, and the creature must turn to 2.
                const int open = order[heading][rank];
                if (open == heading) continue;  // the heading is blocked by the refused step
                // Wipes what the previous round of the loop drew, so that only this box decides
                // the outcome.
                cleardevice();
                // Open only `open` and the directions ranked after it.
                setfillstyle(SOLID_FILL, 3);
                bar(99, 99, 101, 101);
                putpixel(100, 100, 0);
                for (int later = rank; later < 8; ++later)
                    if (order[heading][later] != heading)
                        putpixel(100 + direction_steps[order[heading][later]].dx,
                                 100 + direction_steps[order[heading][later]].dy, 0);
                place_one(which == 0 ? 50 : 90, 100, 100, static_cast<int16_t>(heading), 1000);
                escape_block(0);
                EXPECT_EQ(creature_table[0].heading, open)
                    << (which == 0 ? "chaser" : "hunter") << " heading " << heading;
                EXPECT_EQ(creature_table[0].x, 100 + direction_steps[open].dx);
            }
        }
    }
}

// Heading 2 has 6 as its opposite, so 6 is taken when open. With 6 walled and both 3 and 7 open,
// the lower number, 3, wins.
TEST_F(creature_fixture, WandererTurnsBackElseTakesTheLowestOpen) {
    box_with_opening(100, 100, 6);
    place_one(10, 100, 100, 2, 1000);
    escape_block(0);
    EXPECT_EQ(creature_table[0].heading, 6);
    box_with_opening(100, 100, 3);
    putpixel(99, 99, 0);  // 7 open too
    place_one(10, 100, 100, 2, 1000);
    escape_block(0);
    EXPECT_EQ(creature_table[0].heading, 3);
}

TEST_F(creature_fixture, TrailOfTheFirstElevenUpdates) {
    // A wanderer that never re-aims runs right from (100, 100).
    place_one(10, 100, 100, 2, 30000);
    for (int update = 1; update <= 11; ++update) {
        update_creatures();
        const creature& c = creature_table[0];
        EXPECT_EQ(c.x, 100 + update);
        EXPECT_EQ(getpixel(c.x, c.y), 12);
        // The spawn pixel is painted 0 by every drop of the first ten updates.
        int lit = 0;
        for (int x = 100; x < c.x; ++x) lit += getpixel(x, 100) == 12;
        // After update 5 the creature is at 105 and 101 to 104 are lit, four pixels. From update
        // 10 on the count stays at nine: at update 11 they are 102 to 110.
        EXPECT_EQ(lit, std::min(update - 1, 9)) << update;
        if (update == 11) {
            EXPECT_EQ(getpixel(101, 100), 0);  // the first drawn pixel erased
        }
        int points = 0;
        for (point_node* p = c.trail->next; p != c.trail; p = p->next) ++points;
        // Each update adds one point and drops one, so the length holds at ten.
        EXPECT_EQ(points, 10);
        EXPECT_EQ(c.trail->next->x, 100);  // the spawn point stays first
    }
}

// Headings run clockwise from 0, straight up. slope_heading takes a straight heading when one
// distance is more than three times the other, and a diagonal otherwise; exactly three is still
// diagonal. quadrant_heading looks only at the two signs, so (2, 20) gives 3, down and right,
// where the slope gives 4.
TEST_F(creature_fixture, SlopeAndQuadrantHeadings) {
    const struct {
        int dx, dy;  // player minus creature
        int slope, quadrant;
    } cases[] = {
        {1, -3, 1, 1},      // ratio 3.0: the diagonal
        {-1, -4, 0, 7},     // ratio 4: straight up
        {3, 1, 3, 3},       // ratio 1/3: the diagonal
        {-500, 166, 6, 5},  // 0.332: straight left
        {500, 167, 3, 3},   // 0.334: the diagonal
        {2, 20, 4, 3},      // down
    };
    for (const auto& c : cases) {
        place_one(90, 300, 200, 0, 10);
        player_x = static_cast<int16_t>(300 + c.dx);
        player_y = static_cast<int16_t>(200 + c.dy);
        EXPECT_EQ(slope_heading(0), c.slope) << c.dx << "," << c.dy;
        EXPECT_EQ(quadrant_heading(0), c.quadrant) << c.dx << "," << c.dy;
    }
    // Same row, same column or the same point: one random draw.
    for (const auto& at : {std::pair{300, 250}, std::pair{350, 200}, std::pair{300, 200}}) {
        place_one(90, 300, 200, 0, 10);
        player_x = static_cast<int16_t>(at.first);
        player_y = static_cast<int16_t>(at.second);
        // The seed is set again before each draw because a draw advances the generator; from the
        // same seed, each function must give the value random_below(8) gave.
        platform::srand(99);
        const int expected = random_below(8);
        platform::srand(99);
        EXPECT_EQ(slope_heading(0), expected);
        platform::srand(99);
        EXPECT_EQ(quadrant_heading(0), expected);
    }
}
