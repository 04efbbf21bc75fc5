/*
 * Tests player movement, wall probing and energy on a headless screen. The screen is itself the
 * map: move_player looks at pixel colours around the next position, then either steps and redraws
 * the circle or refuses and charges energy. Position and energy are globals, so SetUp restores
 * them, and the tests clear the screen before laying new walls.
 */
#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "play/player.h"
#include "play/status_bar.h"
#include "support.h"

namespace {

struct player_fixture : testing::Test {
    void SetUp() override {
        start_headless_graphics();
        player_x = 319;
        player_y = 229;
        energy = FULL_ENERGY;
    }
};

}  // namespace

// Directions run clockwise from 0 for '8', up, to 7 for '7'; a key without a direction gives -1.
TEST_F(player_fixture, KeyTable) {
    const struct {
        int key;
        int direction;
    } cases[] = {{'1', 5}, {'2', 4}, {'3', 3}, {'4', 6}, {'5', -1}, {'6', 2}, {'7', 7},
                 {'8', 0}, {'9', 1}, {'0', -1}, {'a', -1}, {0, -1},  {72, -1}, {27, -1}};
    for (const auto& c : cases) EXPECT_EQ(key_direction(c.key), c.direction) << c.key;
}

// The touch cost lies between 2 and 3, so 2 less the cost is cut to 0, but 1 less the cost is cut
// to -1. Energy already at 0 or below is left alone.
TEST_F(player_fixture, EnergyChargeTruncatesTowardZero) {
    const struct {
        int before;
        float cost;
        int after;
    } cases[] = {{200, creature_touch_cost, 197}, {3, creature_touch_cost, 0},
                 {2, creature_touch_cost, 0},     {1, creature_touch_cost, -1},
                 {0, creature_touch_cost, 0},     {-1, creature_touch_cost, -1},
                 {200, wall_bump_cost, 199},      {3, wall_bump_cost, 2},
                 {2, wall_bump_cost, 1},          {1, wall_bump_cost, 0},
                 {0, wall_bump_cost, 0},          {-1, wall_bump_cost, -1}};
    for (const auto& c : cases) {
        energy = static_cast<int16_t>(c.before);
        charge_energy(c.cost);
        EXPECT_EQ(energy, c.after) << c.before << " - " << c.cost;
    }
}

TEST_F(player_fixture, MovesAndRedrawsWithoutCostOnOpenFloor) {
    // '5' has no direction, yet the circle is still drawn, reaching two pixels right of the centre
    // at 319.
    move_player('5');
    EXPECT_EQ(getpixel(321, 229), 15);
    move_player('6');
    EXPECT_EQ(player_x, 320);
    EXPECT_EQ(getpixel(322, 229), 15);
    EXPECT_EQ(getpixel(317, 229), 0);  // the old circle erased
    move_player('x');
    EXPECT_EQ(player_x, 320);
    EXPECT_EQ(energy, 200);
}

TEST_F(player_fixture, ADiagonalStepIsRefusedWhenAnyProbedPointIsAWall) {
    // For every direction and every ring point: a single wall pixel at that
    // ring point of the moved position refuses the step exactly when the point
    // is in the direction's probe row; walls behind never refuse.
    for (int d = 0; d < 8; ++d) {
        for (int ring = 0; ring < 8; ++ring) {
            // Each pair starts afresh, since the last step may have moved the player, cost energy
            // or left pixels behind.
            cleardevice();
            player_x = 100;
            player_y = 100;
            energy = 100;
            const int mx = 100 + direction_steps[d].dx, my = 100 + direction_steps[d].dy;
            putpixel(mx + ring_offsets[ring].dx, my + ring_offsets[ring].dy, 5);
            bool probed = false;
            for (int16_t r : probe_order[d]) probed |= r == ring;
            // The string turns the key table round: index 0 is '8', index 3 is '3', index 7 is
            // '7'.
            move_player("89632147"[d]);
            const bool refused = player_x == 100 && player_y == 100;
            EXPECT_EQ(refused, probed) << "direction " << d << " ring " << ring;
            EXPECT_EQ(energy, probed ? 99 : 100);
        }
    }
}

TEST_F(player_fixture, WallAcrossThePathStopsTheCentreFourShort) {
    setfillstyle(SOLID_FILL, 11);
    bar(200, 0, 200, 459);
    player_x = 190;
    player_y = 100;
    for (int i = 0; i < 20; ++i) move_player('6');
    // Six steps go from 190 to 196; the next would probe x 200, so the other 14 moves are refused
    // at 1 energy each.
    EXPECT_EQ(player_x, 196);
    EXPECT_EQ(energy, 200 - 14);
    // Colours 12 to 15 never block.
    cleardevice();
    for (int colour = 12; colour <= 15; ++colour) putpixel(103 + colour - 12, 100, colour);
    player_x = 100;
    for (int i = 0; i < 4; ++i) move_player('6');
    EXPECT_EQ(player_x, 104);
}

// The centre is held to 4..635 across and 4..455 down, and pushing against these limits is not
// charged like a wall.
TEST_F(player_fixture, BorderClampCostsNothing) {
    player_x = 4;
    player_y = 100;
    move_player('4');
    EXPECT_EQ(player_x, 4);
    EXPECT_EQ(energy, 200);
    player_x = 635;
    move_player('6');
    EXPECT_EQ(player_x, 635);
    player_y = 455;
    move_player('2');
    EXPECT_EQ(player_y, 455);
    player_y = 4;
    move_player('8');
    EXPECT_EQ(player_y, 4);
    EXPECT_EQ(energy, 200);
}

TEST_F(player_fixture, CreatureStepChargesOnlyOnTheCentre) {
    int16_t x = 318, y = 229;
    // Direction 2 is right, so the point lands on the player's centre at (319, 229) and energy
    // drops from 200 to 197.
    step_point(2, x, y, 0);
    EXPECT_EQ(energy, 197);
    x = 319;
    y = 227;
    step_point(4, x, y, 0);  // (319, 228): on the circle, not the centre
    EXPECT_EQ(energy, 197);
}
