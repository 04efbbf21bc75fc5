// The round editor's model: the maze read as the game reads it and written
// canonically, the shipped rounds loaded and saved byte for byte, doors
// linked one way and both ways, rooms added, deleted and made the goal, one
// undo history over rooms and maze, and Save writing just what changed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "edit/round_model.h"
#include "gamedata/maze.h"
#include "gamedata/room.h"
#include "platform/graphics.h"
#include "platform/files.h"
#include "support.h"

namespace {

std::string colour_lines() {
    std::string text;
    for (int i = 0; i < 16; ++i)
        text += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(2 * i) + "\n";
    return text;
}

room_design design_of(const std::string& text) {
    room_design room;
    std::string reason;
    EXPECT_TRUE(room_from_text(text, &room, &reason)) << reason;
    return room;
}

maze_design maze_of(const std::string& text) {
    maze_design maze;
    std::string reason;
    EXPECT_TRUE(maze_from_text(text, &maze, &reason)) << reason;
    return maze;
}

// Room 1 as `nidrel-tool new` lays it out, in small: edge walls along the
// four sides (one piece across the top and bottom, one down the sides, a
// corner block) and a column in the middle.
const std::string ROOM_ONE = "First\n" + colour_lines() +
                             "0 312 290 328\n0 0\n349 444\n-1 -1\n"  // edge along top and bottom
                             "583 0 599 195\n0 0\n623 254\n-1 -1\n"  // edge down the sides
                             "228 84 275 131\n300 200\n-1 -1\n";     // a column, off the edges

// The round that `new` makes: title room, room 1, goal 2; every exit of room
// 1 leads to the goal.
round_design new_round() {
    round_design round;
    round.maze = maze_of("2\n0 1 1 1 1\n1 2 2 2 2\n");
    round.rooms[0] = design_of("Title\n" + colour_lines());
    round.rooms[1] = design_of(ROOM_ONE);
    round.rooms[2] = design_of("Goal\n" + colour_lines());
    return round;
}

// The shipped mazes and room files, each loaded through the round model:
// every file reads, writes back as the same bytes, and a fresh session has
// nothing to save.
TEST(RoundEditor, ShippedRoundsLoadAndSaveByteForByte) {
    const std::string data = std::string(NIDREL_SOURCE_DIR) + "/data/";
    int mazes = 0;
    for (const std::string& name : files_in(data)) {
        if (name.rfind("maze.", 0) != 0) continue;
        const std::string text = read_file(data + name);
        EXPECT_EQ(maze_text(maze_of(text)), text) << name;
        ++mazes;
    }
    EXPECT_EQ(mazes, 3);
    scratch_dir dir;
    for (const std::string& name : files_in(data)) write_file(dir.file(name), read_file(data + name));
    for (int16_t round = 0; round < 3; ++round) {
        round_session s;
        std::string reason;
        ASSERT_TRUE(load_round(round, -1, &s, &reason)) << reason;
        EXPECT_EQ(s.now.maze.goal, 13);
        EXPECT_EQ(s.now.rooms.size(), 14u);  // the title room, 12 play rooms and the goal
        for (const auto& [r, room] : s.now.rooms)
            EXPECT_EQ(room_text(room), read_file(data + room_file(r, round))) << r << "." << round;
        EXPECT_TRUE(changes_to_save(s).empty());
        // An edit taken back leaves nothing to save either.
        ASSERT_TRUE(edit_round(s, 3, [](round_design& d) { return set_title(d.rooms[3], "Other"); }));
        EXPECT_FALSE(changes_to_save(s).empty());
        ASSERT_TRUE(undo_round(s, nullptr));
        EXPECT_TRUE(changes_to_save(s).empty());
    }
}

// The maze text as the game reads it, and the canonical text it saves as.
TEST(RoundEditor, MazesReadAsTheGameReadsThem) {
    const struct {
        const char* text;
        const char* saved;  // nullptr: refused
    } cases[] = {
        {"3\n0 1 1 1 1\n1 2 3 1 1\n2 1 1 1 1\n", "3\n0 1 1 1 1\n1 2 3 1 1\n2 1 1 1 1\n"},
        {"3\r\n1  2 3 1 1\t2 1 1 1 1\x1a" "5 5 5", "3\n1 2 3 1 1\n2 1 1 1 1\n"},
        {"3\n2 1 1 1 1\n1 2 2 2 2\n2 3 3 3 3\n", "3\n1 2 2 2 2\n2 3 3 3 3\n"},   // the later row counts
        {"2\n0 1 1 1 1\n1 2 2 2 2\n2 1 1 1 1\n1 1 1 1 1\n", "2\n0 1 1 1 1\n1 2 2 2 2\n2 1 1 1 1\n"},  // 3 rows read
        {"2\n", "2\n"},
        {"50\n1 50 50 50 50\n50 1 1 1 1\n", "50\n1 50 50 50 50\n"},  // room 50's row is never kept
        {"51\n", nullptr},
        {"-1\n", nullptr},
        {"3\n1 2 4 1 1\n", nullptr},
        {"0\n", nullptr},
    };
    for (const auto& c : cases) {
        maze_design maze;
        std::string reason;
        const bool read = maze_from_text(c.text, &maze, &reason);
        EXPECT_EQ(read, c.saved != nullptr) << c.text;
        if (read && c.saved) {
            EXPECT_EQ(maze_text(maze), c.saved) << c.text;
        } else {
            EXPECT_FALSE(reason.empty()) << c.text;
        }
    }
    // The game's own table is left as it was.
    exit_table[4][2] = 7;
    maze_design maze;
    ASSERT_TRUE(maze_from_text("5\n4 1 1 1 1\n", &maze, nullptr));
    EXPECT_EQ(exit_table[4][2], 7);
}

// Doors linked one way and both ways, and closed again; what cannot be
// linked is refused with a reason and changes nothing.
TEST(RoundEditor, DoorsLinkOneWayOrBothWays) {
    round_design round = new_round();
    round.rooms[3] = design_of("Three\n" + colour_lines());
    round.maze = maze_of("4\n0 1 1 1 1\n1 4 4 4 4\n");
    EXPECT_NE(exit_fault(round, 2, EXIT_LEFT).find("no row"), std::string::npos);
    std::string message;
    EXPECT_TRUE(set_exit(round, 1, EXIT_RIGHT, 2, true, &message)) << message;
    // Room 2 had no row: it gets one, closed but for the way back.
    EXPECT_EQ(maze_text(round.maze), "4\n0 1 1 1 1\n1 4 4 2 4\n2 2 2 2 1\n");
    EXPECT_TRUE(leads_back(round, 1, EXIT_RIGHT));
    EXPECT_TRUE(set_exit(round, 2, EXIT_BOTTOM, 3, false, &message)) << message;
    EXPECT_EQ(exit_target(round, 3, EXIT_TOP), -1);  // one way: room 3 still has no row
    EXPECT_FALSE(leads_back(round, 2, EXIT_BOTTOM));
    EXPECT_TRUE(set_exit(round, 3, EXIT_TOP, 2, true, &message));
    EXPECT_TRUE(leads_back(round, 2, EXIT_BOTTOM));
    EXPECT_FALSE(set_exit(round, 3, EXIT_TOP, 2, true, &message));  // as it is already

    const maze_design before = round.maze;
    const struct {
        int16_t room, exit, to;
    } refused[] = {{1, EXIT_TOP, 0}, {1, EXIT_TOP, 5}, {0, EXIT_TOP, 2}, {4, EXIT_TOP, 2}, {1, 4, 2}, {7, EXIT_TOP, 2}};
    round.rooms.erase(4);
    for (const auto& r : refused) {
        message.clear();
        EXPECT_FALSE(set_exit(round, r.room, r.exit, r.to, true, &message)) << r.room << " " << r.to;
        EXPECT_FALSE(message.empty());
    }
    EXPECT_FALSE(set_exit(round, 1, EXIT_TOP, 4, true, &message));  // the goal has no file
    EXPECT_NE(message.find("no file"), std::string::npos) << message;
    EXPECT_TRUE(round.maze == before);
    EXPECT_EQ(exit_fault(round, 1, EXIT_TOP), "it leads to room 4, which has no file");
    EXPECT_EQ(exit_fault(round, 1, EXIT_RIGHT), "");
    EXPECT_EQ(exit_fault(round, 2, EXIT_TOP), "");  // closed: back into itself

    // Closing both ways closes the way back only where it led here.
    EXPECT_TRUE(close_exit(round, 1, EXIT_RIGHT, true, &message));
    EXPECT_EQ(exit_target(round, 1, EXIT_RIGHT), 1);
    EXPECT_EQ(exit_target(round, 2, EXIT_LEFT), 2);
    EXPECT_TRUE(close_exit(round, 2, EXIT_BOTTOM, false, &message));
    EXPECT_EQ(exit_target(round, 3, EXIT_TOP), 2);
    EXPECT_FALSE(close_exit(round, 2, EXIT_BOTTOM, true, &message));
}

// From the round `new` makes to four play rooms and a goal: each new room
// takes the colours and edge walls of the room it is made like, the goal
// moves up and the exits to it follow; a deleted room's exits are closed and
// the rooms above it move down; a room made the goal swaps numbers with it.
TEST(RoundEditor, RoomsAreAddedDeletedAndMadeTheGoal) {
    round_design round = new_round();
    std::string message;
    int16_t added = 0;
    for (int16_t want = 2; want <= 4; ++want) {
        ASSERT_TRUE(add_room(round, 1, &added, &message)) << message;
        EXPECT_EQ(added, want);
        EXPECT_EQ(round.maze.goal, want + 1);
    }
    EXPECT_EQ(maze_text(round.maze), "5\n0 1 1 1 1\n1 5 5 5 5\n2 2 2 2 2\n3 3 3 3 3\n4 4 4 4 4\n");
    EXPECT_EQ(round.rooms.at(5).title, "Goal");
    const room_design& made = round.rooms.at(3);
    EXPECT_EQ(made.title, "New");
    EXPECT_EQ(std::memcmp(made.palette, round.rooms.at(1).palette, sizeof made.palette), 0);
    EXPECT_EQ(room_text(made), "New\n" + colour_lines() +
                                   "0 312 290 328\n0 0\n349 444\n-1 -1\n"
                                   "583 0 599 195\n0 0\n623 254\n-1 -1\n");
    // The way through: 1 right to 2, 2 down to 3, 3 left to 4, 4 up to the goal.
    ASSERT_TRUE(close_exit(round, 1, EXIT_TOP, false, &message));
    ASSERT_TRUE(close_exit(round, 1, EXIT_BOTTOM, false, &message));
    ASSERT_TRUE(close_exit(round, 1, EXIT_LEFT, false, &message));
    ASSERT_TRUE(set_exit(round, 1, EXIT_RIGHT, 2, true, &message));
    ASSERT_TRUE(set_exit(round, 2, EXIT_BOTTOM, 3, true, &message));
    ASSERT_TRUE(set_exit(round, 3, EXIT_LEFT, 4, true, &message));
    ASSERT_TRUE(set_exit(round, 4, EXIT_TOP, 5, true, &message));
    EXPECT_EQ(maze_text(round.maze), "5\n0 1 1 1 1\n1 1 1 2 1\n2 2 3 2 1\n3 2 3 3 4\n4 5 4 3 4\n");
    EXPECT_TRUE(reached_rooms(round)[5]);

    round_design deleted = round;
    ASSERT_TRUE(delete_room(deleted, 3, &message)) << message;
    EXPECT_EQ(maze_text(deleted.maze), "4\n0 1 1 1 1\n1 1 1 2 1\n2 2 2 2 1\n3 4 3 3 3\n");
    EXPECT_EQ(deleted.rooms.size(), 5u);
    EXPECT_EQ(deleted.rooms.at(4).title, "Goal");
    EXPECT_FALSE(reached_rooms(deleted)[4]);
    EXPECT_EQ(number_after_delete(3, 4), 3);
    EXPECT_EQ(number_after_delete(3, 2), 2);
    for (int16_t r : {0, 1, 5, 9}) EXPECT_FALSE(delete_room(deleted, r, &message)) << r;

    round_design swapped = round;
    ASSERT_TRUE(set_title(swapped.rooms.at(3), "Three"));
    ASSERT_TRUE(set_goal(swapped, 3, &message)) << message;
    EXPECT_EQ(swapped.rooms.at(5).title, "Three");
    EXPECT_EQ(swapped.rooms.at(3).title, "Goal");
    // What led to 3 leads to the goal now, and the old goal's way in leads to 3.
    EXPECT_EQ(maze_text(swapped.maze), "5\n0 1 1 1 1\n1 1 1 2 1\n2 2 5 2 1\n3 3 3 3 3\n4 3 4 5 4\n5 2 5 5 4\n");
    EXPECT_EQ(number_after_goal(round, 3, 3), 5);
    EXPECT_EQ(number_after_goal(round, 3, 5), 3);
    for (int16_t r : {0, 1, 5}) EXPECT_FALSE(set_goal(swapped, r, &message)) << r;

    // The palette of one room given to another.
    round_design painted = round;
    ASSERT_TRUE(set_component(painted.rooms.at(2), 0, 0, 40));
    ASSERT_TRUE(copy_palette(painted, 2, 4, &message));
    EXPECT_EQ(painted.rooms.at(4).palette[0][0], 40);
    EXPECT_FALSE(copy_palette(painted, 2, 4, &message));
    EXPECT_FALSE(copy_palette(painted, 9, 4, &message));
}

// A room file past the goal joins the round as the room added; a full
// round refuses a room more.
TEST(RoundEditor, AFilePastTheGoalJoinsAsTheRoomAdded) {
    round_design round = new_round();
    round.rooms[3] = design_of("Loose\n" + colour_lines());
    std::string message;
    int16_t added = 0;
    ASSERT_TRUE(add_room(round, 1, &added, &message));
    EXPECT_EQ(added, 2);
    EXPECT_EQ(round.rooms.at(2).title, "Loose");
    EXPECT_EQ(round.rooms.at(3).title, "Goal");
    EXPECT_EQ(round.rooms.size(), 4u);

    round_design full = new_round();
    while (full.maze.goal < ROOM_LIMIT) ASSERT_TRUE(add_room(full, 1, nullptr, &message)) << message;
    EXPECT_EQ(full.rooms.at(ROOM_LIMIT).title, "Goal");
    EXPECT_FALSE(add_room(full, 1, nullptr, &message));
    EXPECT_NE(message.find("50"), std::string::npos);
}

// One history for the whole round: room edits, paste between rooms, piece
// order, maze edits, a room added and one deleted, all undone back to the
// round as opened and redone to the same end; each step names the room it
// was made in.
TEST(RoundEditor, UndoAndRedoRunAcrossRoomsAndMaze) {
    round_session s = open_round(0, new_round(), {});
    const round_design opened = s.now;
    std::vector<int16_t> where;
    const auto step = [&](int16_t room, const std::function<bool(round_design&)>& edit) {
        ASSERT_TRUE(edit_round(s, room, edit));
        where.push_back(room);
    };
    step(1, [](round_design& d) { return add_copy(d.rooms[1], 2, 64, 64, nullptr, nullptr); });
    step(1, [](round_design& d) { return add_room(d, 1, nullptr, nullptr); });
    step(1, [](round_design& d) { return set_exit(d, 1, EXIT_RIGHT, 2, true, nullptr); });
    step(2, [](round_design& d) {
        return paste_copies(d.rooms[2], copies_of(d.rooms[1], {{2, 0}, {2, 1}}), 0, 0, nullptr, nullptr);
    });
    step(2, [](round_design& d) { return reorder_piece(d.rooms[2], 2, 0, nullptr); });
    step(2, [](round_design& d) { return add_room(d, 2, nullptr, nullptr); });
    step(1, [](round_design& d) { return set_goal(d, 3, nullptr); });
    step(3, [](round_design& d) { return delete_room(d, 2, nullptr); });
    // A refused edit is no step.
    EXPECT_FALSE(edit_round(s, 1, [](round_design& d) { return delete_room(d, 1, nullptr); }));
    EXPECT_EQ(s.undo.size(), where.size());
    const round_design end = s.now;
    EXPECT_EQ(s.now.maze.goal, 3);

    for (auto r = where.rbegin(); r != where.rend(); ++r) {
        int16_t room = -1;
        ASSERT_TRUE(undo_round(s, &room));
        EXPECT_EQ(room, *r);
    }
    EXPECT_FALSE(undo_round(s, nullptr));
    EXPECT_TRUE(s.now == opened);
    EXPECT_FALSE(round_changed(s));
    for (int16_t r : where) {
        int16_t room = -1;
        ASSERT_TRUE(redo_round(s, &room));
        EXPECT_EQ(room, r);
    }
    EXPECT_TRUE(s.now == end);
    // A new edit after an undo drops what could be redone.
    ASSERT_TRUE(undo_round(s, nullptr));
    ASSERT_TRUE(edit_round(s, 1, [](round_design& d) { return set_title(d.rooms[1], "Hall"); }));
    EXPECT_FALSE(redo_round(s, nullptr));
    // A drag is one step.
    const round_design before = s.now;
    s.now.rooms[1].pieces[0].positions[0] = {3, 3};
    s.now.rooms[1].pieces[0].positions[0] = {4, 4};
    commit_round(s, before, 1);
    ASSERT_TRUE(undo_round(s, nullptr));
    EXPECT_TRUE(s.now == before);
}

// Save writes the files whose rooms changed, the maze when it changed, and
// removes the file of a number no room has any more; a file untouched keeps
// its bytes, however it was written. A file changed on disk is overwritten
// only when asked; a write that fails leaves what was written before it
// saved, and the rest to save again.
TEST(RoundEditor, SaveWritesWhatChanged) {
    scratch_dir dir;
    const std::string odd_title = "Title\r\n" + colour_lines();  // not as the editor writes it
    write_file(dir.file("0.0"), odd_title);
    write_file(dir.file("1.0"), ROOM_ONE);
    write_file(dir.file("2.0"), "Goal\n" + colour_lines());
    write_file(dir.file("maze.0"), "2\n0 1 1 1 1\n1 2 2 2 2\n");
    round_session s;
    std::string message;
    ASSERT_TRUE(load_round(0, -1, &s, &message)) << message;
    EXPECT_FALSE(save_round(s, false, &message));  // nothing to save
    ASSERT_TRUE(edit_round(s, 1, [](round_design& d) { return add_room(d, 1, nullptr, nullptr); }));
    ASSERT_TRUE(edit_round(s, 1, [](round_design& d) { return set_exit(d, 1, EXIT_TOP, 2, true, nullptr); }));
    std::vector<std::string> names;
    for (const file_change& c : changes_to_save(s)) names.push_back(c.name + (c.remove ? " -" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"2.0", "3.0", "maze.0"}));
    ASSERT_TRUE(save_round(s, false, &message)) << message;
    EXPECT_EQ(read_file(dir.file("maze.0")), "3\n0 1 1 1 1\n1 2 3 3 3\n2 2 1 2 2\n");
    EXPECT_EQ(read_file(dir.file("3.0")), "Goal\n" + colour_lines());
    EXPECT_EQ(read_file(dir.file("0.0")), odd_title);
    EXPECT_FALSE(round_changed(s));
    EXPECT_TRUE(changes_to_save(s).empty());

    // Deleting room 2 takes the goal back to 2: 3.0 goes.
    ASSERT_TRUE(edit_round(s, 1, [](round_design& d) { return delete_room(d, 2, nullptr); }));
    write_file(dir.file("2.0"), "changed elsewhere\n");
    EXPECT_FALSE(save_round(s, false, &message));
    EXPECT_NE(message.find("2.0"), std::string::npos) << message;
    EXPECT_EQ(read_file(dir.file("2.0")), "changed elsewhere\n");
    ASSERT_TRUE(save_round(s, true, &message)) << message;
    EXPECT_FALSE(file_exists(dir.file("3.0")));
    EXPECT_EQ(read_file(dir.file("2.0")), "Goal\n" + colour_lines());
    EXPECT_EQ(read_file(dir.file("maze.0")), "2\n0 1 1 1 1\n1 1 2 2 2\n");

    // The maze cannot be written (a folder stands in its place): the room
    // before it is saved, the maze is still to save.
    ASSERT_TRUE(edit_round(s, 1, [](round_design& d) { return set_title(d.rooms[1], "Hall"); }));
    ASSERT_TRUE(edit_round(s, 1, [](round_design& d) { return set_exit(d, 1, EXIT_TOP, 2, false, nullptr); }));
    ASSERT_EQ(::unlink(dir.file("maze.0").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.file("maze.0").c_str(), 0700), 0);
    EXPECT_FALSE(save_round(s, true, &message));
    EXPECT_NE(message.find("maze.0"), std::string::npos) << message;
    EXPECT_EQ(read_file(dir.file("1.0")).substr(0, 5), "Hall\n");
    names.clear();
    for (const file_change& c : changes_to_save(s)) names.push_back(c.name);
    EXPECT_EQ(names, std::vector<std::string>{"maze.0"});
    EXPECT_TRUE(round_changed(s));
}

// A room file that became a link, a FIFO or anything but the file opened is
// never written through: the first save says what stands there now, the
// second puts a file of its own in its place.
TEST(RoundEditor, SaveNeverWritesThroughWhatTookAFilesPlace) {
    scratch_dir dir;
    write_file(dir.file("victim"), "keep me\n");
    struct place_case {
        const char* name;
        std::function<void(const std::string&)> replace;
        std::string found;
    };
    const place_case cases[] = {
        {"a link", [&](const std::string& path) { ::symlink(dir.file("victim").c_str(), path.c_str()); },
         "1.0 is now a link to " + dir.file("victim")},
        {"a FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }, "1.0 is now a FIFO"},
    };
    for (const place_case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir.file("0.0"), "Title\n" + colour_lines());
        write_file(dir.file("1.0"), ROOM_ONE);
        write_file(dir.file("2.0"), "Goal\n" + colour_lines());
        write_file(dir.file("maze.0"), "2\n0 1 1 1 1\n1 2 2 2 2\n");
        round_session s;
        std::string message;
        ASSERT_TRUE(load_round(0, -1, &s, &message)) << message;
        ASSERT_TRUE(edit_round(s, 1, [](round_design& d) { return set_title(d.rooms[1], "Hall"); }));
        ASSERT_EQ(::unlink(dir.file("1.0").c_str()), 0);
        c.replace(dir.file("1.0"));
        EXPECT_FALSE(save_round(s, false, &message));
        EXPECT_EQ(message, c.found + ": Ctrl+S again puts a file of its own in its place");
        EXPECT_EQ(read_file(dir.file("victim")), "keep me\n");
        ASSERT_TRUE(save_round(s, true, &message)) << message;
        EXPECT_EQ(what_stands_at(dir.file("1.0").c_str()), "");
        EXPECT_EQ(read_file(dir.file("1.0")).substr(0, 5), "Hall\n");
        EXPECT_EQ(read_file(dir.file("victim")), "keep me\n");
        // Saved, the file is the session's own again.
        ASSERT_TRUE(edit_round(s, 1, [](round_design& d) { return set_title(d.rooms[1], "Hall Two"); }));
        EXPECT_TRUE(save_round(s, false, &message)) << message;
    }
}

// A room opened that has no file starts empty in room 1's colours and is
// written by the first save; a round without a maze gets one above its rooms, written only once
// edited; a file the game would refuse keeps the round from opening.
TEST(RoundEditor, NewRoomsMissingMazesAndRefusedFiles) {
    scratch_dir dir;
    write_file(dir.file("0.4"), "Title\n" + colour_lines());
    write_file(dir.file("1.4"), ROOM_ONE);
    round_session s;
    std::string message;
    ASSERT_TRUE(load_round(4, 6, &s, &message)) << message;
    EXPECT_EQ(s.now.maze.goal, 7);
    EXPECT_EQ(s.now.rooms.at(6).title, "New");
    EXPECT_TRUE(s.now.rooms.at(6).pieces.empty());
    EXPECT_EQ(std::memcmp(s.now.rooms.at(6).palette, s.now.rooms.at(1).palette, sizeof s.now.rooms.at(6).palette), 0);
    EXPECT_FALSE(round_changed(s));
    ASSERT_TRUE(save_round(s, false, &message)) << message;
    EXPECT_TRUE(file_exists(dir.file("6.4")));
    EXPECT_FALSE(file_exists(dir.file("maze.4")));

    write_file(dir.file("3.4"), "Bad\n64 0 0\n");
    EXPECT_FALSE(load_round(4, -1, &s, &message));
    EXPECT_NE(message.find("3.4"), std::string::npos) << message;
    write_file(dir.file("3.4"), "Good\n" + colour_lines());
    write_file(dir.file("maze.4"), "2\n1 3 3 3 3\n");
    EXPECT_FALSE(load_round(4, -1, &s, &message));
    EXPECT_NE(message.find("maze.4"), std::string::npos) << message;
}

// The editor on the headless driver, by script, on the map of a round that
// `new` made: A adds a room and Ctrl+S saves it with the maze; in a second
// session two rooms added, both undone and one redone leave one more room;
// a third undoes to the session's start and saves the files back.
TEST(RoundEditorScenario, RoomsAddedOnTheMapAndSaved) {
    scratch_dir dir;
    const run_result made = run_program(NIDREL_TOOL, dir.path, {"new", "0"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string room_one = read_file(dir.file("1.0"));
    const std::string goal = read_file(dir.file("2.0"));
    const auto session = [&](const std::string& keys) {
        write_file(dir.file("script"), "wait 0.5\n" + keys + "key #19\nwait 0.5\nquit\n");
        const run_result r = run_program(NIDREL_TOOL, dir.path, {"edit", "0"},
                                         {{"NIDREL_VIDEO", "headless"}, {"NIDREL_SCRIPT", dir.file("script")}});
        EXPECT_EQ(r.status, 0) << r.err;
    };
    session("key a\n");
    EXPECT_EQ(read_file(dir.file("maze.0")), "3\n0 1 1 1 1\n1 3 3 3 3\n2 2 2 2 2\n");
    EXPECT_EQ(read_file(dir.file("3.0")), goal);
    EXPECT_EQ(read_file(dir.file("1.0")), room_one);
    const std::string added = read_file(dir.file("2.0"));
    EXPECT_EQ(added.substr(0, 4), "New\n");
    // Room 1's sixteen colour lines, after the title line.
    const auto colours = [](const std::string& text) {
        std::size_t end = 0;
        for (int line = 0; line < 17; ++line) end = text.find('\n', end) + 1;
        return text.substr(text.find('\n'), end - text.find('\n'));
    };
    EXPECT_EQ(colours(added), colours(room_one));

    session("key a\nkey a\nkey #26\nkey #26\nkey #25\n");
    EXPECT_EQ(read_file(dir.file("maze.0")), "4\n0 1 1 1 1\n1 4 4 4 4\n2 2 2 2 2\n3 3 3 3 3\n");
    EXPECT_EQ(read_file(dir.file("4.0")), goal);
    EXPECT_FALSE(file_exists(dir.file("5.0")));

    session("key #26\n");  // what this session opened stays: nothing to undo, nothing saved
    EXPECT_EQ(read_file(dir.file("maze.0")), "4\n0 1 1 1 1\n1 4 4 4 4\n2 2 2 2 2\n3 3 3 3 3\n");
    // The round's files, and the instructions new linked beside them.
    EXPECT_EQ(files_in(dir.path), (std::vector<std::string>{"0.0", "1.0", "2.0", "3.0", "4.0", "image.0",
                                                            "instr.dat", "maze.0", "script"}));
}

// A folder without the round, or with a maze the game would refuse: a clear
// message, status 1, nothing written.
TEST(RoundEditorScenario, RoundsThatCannotBeOpenedAreNamed) {
    scratch_dir dir;
    write_file(dir.file("image.7"), read_file(std::string(NIDREL_SOURCE_DIR) + "/data/image.0"));
    run_result r = run_program(NIDREL_TOOL, dir.path, {"edit", "7"}, {{"NIDREL_VIDEO", "headless"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no room files"), std::string::npos) << r.err;
    write_file(dir.file("1.7"), ROOM_ONE);
    write_file(dir.file("maze.7"), "3\n1 2 9 2 2\n");
    r = run_program(NIDREL_TOOL, dir.path, {"edit", "7"}, {{"NIDREL_VIDEO", "headless"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("maze.7"), std::string::npos) << r.err;
    EXPECT_EQ(files_in(dir.path), (std::vector<std::string>{"1.7", "image.7", "maze.7"}));
}

}  // namespace
