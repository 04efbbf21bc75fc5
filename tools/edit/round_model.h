// The round editor's model: a round's maze and room files as plain values,
// the edits made to them with one undo history for the whole round, and the
// files that Save writes. No window: the editor's screens draw from it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/settings.h"
#include "edit/room_model.h"

// --- The maze -------------------------------------------------------------------

// Rooms 0 to 50 have rows: the goal may be room 50, past the door table.
constexpr int MAZE_ROOMS = ROOM_LIMIT + 1;

// The goal, and for each room with a row in the file its four exits by exit
// code (top, bottom, right, left): the room behind each.
struct maze_design {
    int16_t goal = 0;
    bool listed[MAZE_ROOMS] = {};
    int16_t exits[MAZE_ROOMS][4] = {};
};
bool operator==(const maze_design& a, const maze_design& b);

// The maze of a maze file's text as the game reads it, or false with the
// reason when the game would refuse it. Rooms without a row have exits 0.
bool maze_from_text(const std::string& text, maze_design* maze, std::string* reason);
// The canonical text, laid out as the shipped mazes are: the goal on a line,
// then "ROOM TOP BOTTOM RIGHT LEFT" for each room with a row, rooms in order.
std::string maze_text(const maze_design& maze);

// The exit on the other side of a room: top and bottom, right and left.
constexpr int16_t opposite_exit(int16_t exit) { return static_cast<int16_t>(exit ^ 1); }

// --- The round ------------------------------------------------------------------

struct round_design {
    maze_design maze;
    std::map<int16_t, room_design> rooms;  // the room files by number; 0 is the title room
};
bool operator==(const round_design& a, const round_design& b);

// "R.N" and "maze.N".
std::string room_file(int16_t room, int16_t round);
std::string maze_file(int16_t round);

// A room the player can be in: from 1 to below the goal.
bool is_play_room(const round_design& round, int16_t room);
// Where an exit of a play room leads, or -1 when the maze has no row for the
// room (the game keeps whatever the exit held before).
int16_t exit_target(const round_design& round, int16_t room, int16_t exit);
// Whether the room behind leads back through the opposite exit.
bool leads_back(const round_design& round, int16_t room, int16_t exit);
// Why an exit leads nowhere a player can go: the title room, a room past the
// goal or without a file; empty when it leads to a room of the round (or
// back into its own room, a closed exit).
std::string exit_fault(const round_design& round, int16_t room, int16_t exit);
// The rooms room 1 reaches through exits, as play walks them: the goal ends
// a walk, the title room is never entered.
std::vector<bool> reached_rooms(const round_design& round);

// Edits of the round: each changes it and returns true, or changes nothing
// and returns false with the reason in *message.

// The exit of a play room leads to `to`; both ways: the room behind, when it
// is a play room, leads back through the opposite exit. A room without a row
// gets one, its other exits leading back into itself (closed).
bool set_exit(round_design& round, int16_t room, int16_t exit, int16_t to, bool both_ways,
              std::string* message);
// The exit leads back into its own room; both ways: so does the opposite
// exit of the room behind, where it led here.
bool close_exit(round_design& round, int16_t room, int16_t exit, bool both_ways, std::string* message);
// A new play room numbered the goal's number, titled New, with the colours
// and the edge walls (the copies at the play area's edge) of room `like`,
// its exits closed; the goal moves up one and every exit to it follows. A
// room file standing at the goal's new number (past the goal, in no maze)
// joins the round as the new room instead. *added is the new room's number.
bool add_room(round_design& round, int16_t like, int16_t* added, std::string* message);
// Removes a play room other than room 1: every exit to it is closed and the
// rooms above it, the goal too, move down one.
bool delete_room(round_design& round, int16_t room, std::string* message);
// Makes a play room the goal: the two swap their numbers, and every exit
// that led to the one leads to the other. The old goal becomes a play room
// with its exits closed when the maze has no row for it.
bool set_goal(round_design& round, int16_t room, std::string* message);
bool copy_palette(round_design& round, int16_t from, int16_t to, std::string* message);

// The room numbers an edit moved: the number a room had before it, and the
// one it has after it (the same for rooms that stay).
int16_t number_after_add(const round_design& before, int16_t room);
int16_t number_after_delete(int16_t deleted, int16_t room);
int16_t number_after_goal(const round_design& before, int16_t new_goal, int16_t room);

// --- An editing session ---------------------------------------------------------

// The round before a change, and the room the author was in when making it.
struct round_step {
    round_design design;
    int16_t room;
};

struct round_session {
    int16_t round = 0;
    round_design now;
    round_design saved;  // as opened or last saved
    // Each file's bytes as opened or last saved; no entry: no file.
    std::map<std::string, std::string> disk;
    // What stood at each of those paths then (what_stands_at: "" for a
    // regular file, "a link to ..."): a save never writes through what has
    // taken its place since.
    std::map<std::string, std::string> found;
    std::vector<round_step> undo, redo;
};

// Reads round `round` in the current directory: its maze and its room files
// (0 to 49, and the goal). `room`, when 0 or more and without a file, starts
// as an empty room titled New in the colours of room 1 (the standard ones
// when there is no room 1); it is written by the first Save. A round without a maze file gets a maze whose goal is above
// every room file, at least 2, with no rows; it is written only once edited.
// False with the reason (the file named) when a file cannot be read or the
// game would refuse it.
bool load_round(int16_t round, int16_t room, round_session* session, std::string* reason);
round_session open_round(int16_t round, const round_design& design,
                         const std::map<std::string, std::string>& disk);

bool round_changed(const round_session& s);
// An edit of the round as one undo step, when it changes anything; `room`
// is where the author is.
bool edit_round(round_session& s, int16_t room, const std::function<bool(round_design&)>& edit);
// A change made in steps (a drag): `before` is the round when it began.
void commit_round(round_session& s, const round_design& before, int16_t room);
// Undo and redo; *room is the room the step was made in.
bool undo_round(round_session& s, int16_t* room);
bool redo_round(round_session& s, int16_t* room);

// What Save does: each file written with its text, or removed.
struct file_change {
    std::string name;
    bool remove;
    std::string text;
};
// The room files whose room changed, or that are new to the folder, a room
// file no room has any more, and the maze when it changed; rooms first.
std::vector<file_change> changes_to_save(const round_session& s);
// The files of the round the session holds (its rooms, those it is to
// remove, and the maze once it has been read or changed) that are not on
// disk as they were opened or last saved.
std::vector<std::string> changed_on_disk(const round_session& s);
// Makes the changes, each file written whole through a new file that then
// takes the old one's place. A file changed on disk stops the save unless
// `overwrite`, which writes it back as the session holds it, changed or not
// (*changed names them when it stops). False with the reason; what was
// written before a failure is kept and known as saved.
bool save_round(round_session& s, bool overwrite, std::string* message,
                std::vector<std::string>* changed = nullptr);
