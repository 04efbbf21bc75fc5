// The walks to a room's doorways, measured on small wall maps: the straight
// distances of an open room, a bar that turns the way to the top doorway
// aside by the clearance of a 7x7 square, doorways that cannot be reached,
// and the line the check prints.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/settings.h"
#include "gamedata/door_table.h"
#include "authoring/room_detour.h"

namespace {

struct wall_map {
    std::vector<uint8_t> cells;
    wall_map() : cells(std::size_t{640} * 460, 0) {
        play_max_x = 639;
        play_max_y = 459;
    }
    // Walls over x1..x2, y1..y2, both included.
    void wall(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) cells[std::size_t(y) * 640 + x] = 1;
    }
};

}  // namespace

// With nothing in the way every walk is the straight distance from the start
// (319, 229) to the floor within 30 pixels of the edge: 200 down to row 429,
// 199 up to row 30, 289 left to column 30, 290 right to column 609.
TEST(RoomDetour, AnOpenRoomHidesNothing) {
    const wall_map room;
    const room_detour detour = measure_detour(room.cells);
    const int straight[4] = {200, 199, 289, 290};
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(detour.doors[d].straight, straight[d]) << "door " << d;
        EXPECT_EQ(detour.doors[d].walk, straight[d]) << "door " << d;
        EXPECT_FALSE(detour.doors[d].hidden());
    }
    EXPECT_EQ(detour.hidden(), 0);
}

// A bar of wall over x 100-539, rows 150-165: the centre keeps 3 pixels from
// it in x and y, so it passes the bar's left end at x 96 between rows 147 and
// 168. To (97, 169) 222 steps, one to (96, 168), 21 up to (96, 147), one to
// (97, 146), then 199 to (296, 30): 444 steps for 199 straight.
TEST(RoomDetour, ABarAcrossTheWayHidesTheDoorwayBehindIt) {
    wall_map room;
    room.wall(100, 150, 539, 165);
    const room_detour detour = measure_detour(room.cells);
    EXPECT_EQ(detour.doors[DOOR_TOP].walk, 444);
    EXPECT_EQ(detour.doors[DOOR_TOP].straight, 199);
    EXPECT_TRUE(detour.doors[DOOR_TOP].hidden());
    EXPECT_FALSE(detour.doors[DOOR_BOTTOM].hidden());
    EXPECT_EQ(detour.hidden(), 1);
}

// A walk of 120% of the straight distance is hidden, one step less is not.
TEST(RoomDetour, HiddenFromTwelveTenthsOfTheStraightDistance) {
    const struct {
        int walk, straight;
        bool hidden;
    } cases[] = {{240, 200, true}, {239, 200, false}, {-1, 200, false}, {200, 200, false}};
    for (const auto& c : cases) {
        doorway_walk door;
        door.walk = c.walk;
        door.straight = c.straight;
        EXPECT_EQ(door.hidden(), c.hidden) << c.walk << " for " << c.straight;
    }
}

// A box round the start reaches no doorway; a gap 7 pixels wide is enough for
// the centre's square, one of 6 is not.
TEST(RoomDetour, WallsThatShutTheWayLeaveTheDoorwayUnreached) {
    for (const int gap : {6, 7}) {
        wall_map room;
        room.wall(200, 150, 440, 150);
        room.wall(200, 300, 440, 300);
        room.wall(200, 150, 200, 300);
        room.wall(440, 150, 440, 300);
        // A gap in the top wall, columns 316 to 316 + gap - 1.
        for (int x = 316; x < 316 + gap; ++x) room.cells[std::size_t(150) * 640 + x] = 0;
        const room_detour detour = measure_detour(room.cells);
        for (int d = 0; d < 4; ++d) {
            SCOPED_TRACE("gap " + std::to_string(gap) + ", door " + std::to_string(d));
            if (gap == 7)
                EXPECT_GT(detour.doors[d].walk, 0);
            else
                EXPECT_EQ(detour.doors[d].walk, -1);
            EXPECT_EQ(detour.doors[d].hidden(), gap == 7 && d != DOOR_TOP);
        }
    }
}

TEST(RoomDetour, TheCheckLineGivesEachWalkAgainstItsStraightDistance) {
    room_detour detour;
    detour.doors[DOOR_BOTTOM] = {239, 200};
    detour.doors[DOOR_TOP] = {444, 199};
    detour.doors[DOOR_LEFT] = {-1, 289};
    detour.doors[DOOR_RIGHT] = {348, 290};
    // Hundredths are cut off: 239 / 200 shows as 1.19, not hidden.
    EXPECT_EQ(format_detour("3.0", detour),
              "3.0: walks to the doorways: bottom 1.19, top 2.23 hidden, left -, right 1.20 hidden");
    const std::vector<std::pair<std::string, room_detour>> rooms = {{"1.0", {}}, {"3.0", detour}};
    EXPECT_EQ(format_detour_count(0, rooms),
              "round 0: 1 of 2 play rooms hide two doorways or more (walks of 120% of the straight "
              "distance or longer)");
}
