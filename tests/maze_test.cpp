/*
 * Checks load_maze by writing maze texts to a scratch folder and reading back the goal, the exits
 * and the doors. The fixture's load writes the text, runs the loader under exit_status_of and
 * hands back what was printed if the program ended. Results lie in globals, so SetUp marks the
 * exit table before each test, while a second load inside one test starts from what the first
 * left.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/settings.h"
#include "gamedata/maze.h"
#include "play/doors.h"
#include "support.h"

namespace {

struct maze_fixture : testing::Test {
    scratch_dir dir;
    void SetUp() override {
        start_headless_graphics();
        round_number = 4;
        std::memset(exit_table, 0x7f, sizeof exit_table);  // recognisable "untouched"
    }
    // Loads text as maze.4; returns the fatal message or "" on success.
    std::string load(const std::string& text) {
        write_file("maze.4", text);
        std::string out;
        // A status of -1 means the loader returned normally; a fatal error must end with 1.
        const int status = exit_status_of([] { load_maze(); }, &out);
        if (status == -1) return "";
        EXPECT_EQ(status, 1);
        return out;
    }
    const int16_t untouched = 0x7f7f;
};

}  // namespace

TEST_F(maze_fixture, RowsAreKeyedByRoomAndRangeChecked) {
    EXPECT_EQ(load("3\n2 0 1 3 3\n"), "");
    EXPECT_EQ(goal_room, 3);
    EXPECT_EQ(next_room(2, EXIT_TOP), 0);
    EXPECT_EQ(next_room(2, EXIT_BOTTOM), 1);
    EXPECT_EQ(next_room(2, EXIT_RIGHT), 3);
    EXPECT_EQ(next_room(2, EXIT_LEFT), 3);
    EXPECT_EQ(exit_table[1][0], untouched);  // rooms not listed keep their exits
}

TEST_F(maze_fixture, Faults) {
    const std::string range = "Unrecoverable Error --- LEVELS - out of range data in maze.4\n";
    // Room and exit numbers may go up to the goal, so 4 is refused under goal 3. The goal itself
    // may be 50 but not 51.
    const struct {
        const char* text;
        std::string message;
    } cases[] = {
        {"51\n", range},          {"-1\n", range},           {"3\n4 0 1 2 3\n", range},
        {"3\n1 0 4 2 3\n", range}, {"3\n1 0 -1 2 3\n", range}, {"99999\n", range},
        {"50\n", ""},             {"0\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(load(c.text), c.message) << c.text;
    std::remove("maze.4");
    std::string out;
    EXPECT_EQ(exit_status_of([] { load_maze(); }, &out), 1);
    EXPECT_EQ(out, "Unrecoverable Error --- LEVELS - can't open input file maze.4\n");
}

TEST_F(maze_fixture, EmptyFileGivesGoalZeroAndLeavesTheExits) {
    EXPECT_EQ(load(""), "");
    EXPECT_EQ(goal_room, 0);
    EXPECT_EQ(exit_table[0][0], untouched);
}

TEST_F(maze_fixture, LaterRowWinsExtraRowsUnreadShortRowsBorrowFromThePrevious) {
    // Goal 2 reads three rows; the fourth (room 1 again) is never read.
    EXPECT_EQ(load("2\n1 0 0 0 0\n1 2 2 2 2\n0 1 1 1 1\n1 0 1 0 1\n"), "");
    EXPECT_EQ(exit_table[1][0], 2);
    EXPECT_EQ(exit_table[0][3], 1);
    // A row cut short takes its missing numbers from the row before.
    EXPECT_EQ(load("5\n1 2 3 4 5\n2 5\n"), "");
    // Room 2 gives only its first exit, 5; the other three stay 3, 4 and 5 from room 1's row.
    EXPECT_EQ(exit_table[2][0], 5);
    EXPECT_EQ(exit_table[2][1], 3);
    EXPECT_EQ(exit_table[2][3], 5);
}

TEST_F(maze_fixture, TextThatIsNotANumberEndsTheFile) {
    EXPECT_EQ(load("3\n1 2 3 0 1\nnonsense 2 2 2 2\n"), "");
    EXPECT_EQ(exit_table[1][0], 2);
    // Were only the word skipped, the twos after it would be read as a row for room 2.
    EXPECT_EQ(exit_table[2][0], untouched);
}

TEST_F(maze_fixture, TheGoalRowOfRoom50DisturbsNothing) {
    EXPECT_EQ(load("50\n50 1 2 3 4\n1 50 50 50 50\n"), "");
    EXPECT_EQ(exit_table[1][0], 50);
    EXPECT_EQ(exit_table[49][0], untouched);
}

TEST_F(maze_fixture, CarriageReturnsAndCtrlZ) {
    // The literal is split after the escape because the digit 2 would otherwise join the hex
    // number.
    EXPECT_EQ(load("2\r\n1 2 0 1 2\r\n\x1a" "2 1 1 1 1\n"), "");
    EXPECT_EQ(exit_table[1][0], 2);
    EXPECT_EQ(exit_table[2][0], untouched);
}

TEST_F(maze_fixture, LoadingClosesEveryDoor) {
    // Both rooms lie past the goal of 1, so closing just the rooms up to the goal would fail here.
    open_door(3, 1);
    open_door(49, 3);
    EXPECT_EQ(load("1\n"), "");
    for (int room = 0; room < ROOM_LIMIT; ++room) EXPECT_EQ(count_open_doors(room), 0);
}
