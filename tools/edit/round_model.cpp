/*
 * Keeps a whole round as one value, the maze's goal and exit rows beside the rooms by number, and
 * checks, edits, loads and saves it. The edit functions work on a bare round_design and refuse
 * with a message; edit_round runs one of them on a session and records the undo step. A session
 * holds the round as it is now, the round as last saved, and the bytes and kind of each file it
 * knows on disk. Saving compares these to find what to write and what changed behind the editor's
 * back. An exit that leads to its own room is a closed one.
 */
#include "edit/round_model.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <queue>

#include <unistd.h>

#include "gamedata/file_names.h"
#include "gamedata/maze.h"
#include "gamedata/room.h"
#include "gamedata/text_reader.h"
#include "platform/files.h"
#include "platform/graphics.h"

// --- The maze -------------------------------------------------------------------

bool operator==(const maze_design& a, const maze_design& b) {
    // The exits of a row are compared only where the row is listed, so numbers left in an unlisted
    // row do not make two mazes differ.
    if (a.goal != b.goal) return false;
    for (int r = 0; r < MAZE_ROOMS; ++r) {
        if (a.listed[r] != b.listed[r]) return false;
        if (a.listed[r] && std::memcmp(a.exits[r], b.exits[r], sizeof a.exits[r]) != 0) return false;
    }
    return true;
}

// *maze is written only when the text is accepted, so a refused file leaves the caller's maze as
// it was. The reason may be null.
bool maze_from_text(const std::string& text, maze_design* maze, std::string* reason) {
    // The game's reader fills the game's own table, which it keeps for rooms
    // a file leaves out: it is emptied first and put back afterwards.
    const int16_t saved_goal = goal_room;
    int16_t saved_exits[ROOM_LIMIT][4];
    std::memcpy(saved_exits, exit_table, sizeof saved_exits);
    std::memset(exit_table, 0, sizeof exit_table);
    maze_design out;
    text_reader reader;
    open_text(text, reader);
    const bool sound = read_maze(reader, out.listed);
    out.goal = goal_room;
    // The result is copied out before the game's values go back, and they go back before either
    // refusal below, so a refused text also leaves goal_room and exit_table as they were.
    std::memcpy(out.exits, exit_table, sizeof exit_table);
    goal_room = saved_goal;
    std::memcpy(exit_table, saved_exits, sizeof saved_exits);
    if (!sound) {
        if (reason) *reason = "a number outside 0 to the goal room (the goal itself at most 50)";
        return false;
    }
    if (out.goal < 1) {
        if (reason) *reason = "the goal room is 0, the title room: play needs room 1 and a goal above it";
        return false;
    }
    *maze = out;
    return true;
}

// With goal 4 and one listed room 2 whose exits are 2, 3, 2 and 1, the text is the line "4" and
// the line "2 2 3 2 1". A room without a row gets no line.
std::string maze_text(const maze_design& maze) {
    std::string text = std::to_string(maze.goal) + "\n";
    for (int r = 0; r < MAZE_ROOMS; ++r) {
        if (!maze.listed[r]) continue;
        text += std::to_string(r);
        for (int16_t to : maze.exits[r]) {
            text += ' ';
            text += std::to_string(to);
        }
        text += "\n";
    }
    return text;
}

// --- The round ------------------------------------------------------------------

bool operator==(const round_design& a, const round_design& b) {
    return a.maze == b.maze && a.rooms == b.rooms;
}

std::string room_file(int16_t room, int16_t round) { return room_file_name(room, round); }
std::string maze_file(int16_t round) { return maze_file_name(round); }

bool is_play_room(const round_design& round, int16_t room) {
    // Room 0 and the goal itself are not play rooms: with goal 5 they are rooms 1 to 4. The last
    // test keeps the number below ROOM_LIMIT whatever the goal is.
    return room >= 1 && room < round.maze.goal && room < ROOM_LIMIT;
}

int16_t exit_target(const round_design& round, int16_t room, int16_t exit) {
    // -1 means that there is no answer, for a number out of range or a room without a row. It
    // cannot be 0, since 0 is a target an exit can really hold.
    if (room < 0 || room >= MAZE_ROOMS || exit < 0 || exit > 3 || !round.maze.listed[room]) return -1;
    return round.maze.exits[room][exit];
}

// True when the opposite exit of the room behind this one returns here. A closed exit does not
// count, and neither does one into the goal, whose own exits are not looked at.
bool leads_back(const round_design& round, int16_t room, int16_t exit) {
    const int16_t to = exit_target(round, room, exit);
    return to != room && is_play_room(round, to) && exit_target(round, to, opposite_exit(exit)) == room;
}

// An empty text means that the exit is sound. A closed exit passes before the other tests, so it
// is accepted even when its own room has no file.
std::string exit_fault(const round_design& round, int16_t room, int16_t exit) {
    const int16_t to = exit_target(round, room, exit);
    if (to < 0) return "room " + std::to_string(room) + " has no row in the maze: its exits are unknown";
    if (to == room) return "";
    if (to == 0) return "it leads to room 0, the title room";
    if (to > round.maze.goal) return "it leads past the goal room " + std::to_string(round.maze.goal);
    if (to != round.maze.goal && to >= ROOM_LIMIT) return "it leads past the door table";
    if (!round.rooms.count(to)) return "it leads to room " + std::to_string(to) + ", which has no file";
    return "";
}

// A breadth-first walk from room 1 along the exits, without asking whether the rooms have files.
// With a goal below 1 nothing is reached.
std::vector<bool> reached_rooms(const round_design& round) {
    std::vector<bool> reached(MAZE_ROOMS, false);
    if (round.maze.goal < 1) return reached;
    std::queue<int16_t> todo;
    reached[1] = true;
    todo.push(1);
    while (!todo.empty()) {
        const int16_t room = todo.front();
        todo.pop();
        // The goal is reached but not walked through, because entering it ends the round: a room
        // that can be entered only from the goal stays unreached.
        if (room == round.maze.goal || !round.maze.listed[room]) continue;
        for (int16_t to : round.maze.exits[room])
            if (to > 0 && to <= round.maze.goal && !reached[to]) {
                // Marked when queued rather than when taken out, so a room with several ways in is
                // queued once and loops in the maze end.
                reached[to] = true;
                todo.push(to);
            }
    }
    return reached;
}

namespace {

// Always returns false, so that a caller can set its message and refuse in one statement. A null
// message is allowed.
bool refuse(std::string* message, const std::string& why) {
    if (message) *message = why;
    return false;
}

std::string number(int16_t room) { return std::to_string(room); }

// A row for a room that has none: every exit closed.
void give_row(maze_design& maze, int16_t room) {
    if (maze.listed[room]) return;
    maze.listed[room] = true;
    // Closed exits hold the room's own number: a new row for room 7 is 7 7 7 7.
    for (int16_t& to : maze.exits[room]) to = room;
}

// Why a room cannot have its doors linked; empty when it can.
std::string not_a_play_room(const round_design& round, int16_t room) {
    // Room 0 and the goal would fail is_play_room too. They are tested first to get a reason of
    // their own.
    if (room == 0) return "room 0 is the title room: it has no doors";
    if (room == round.maze.goal) return "the goal's doors are never used: entering the goal wins the round";
    if (!is_play_room(round, room))
        return "room " + number(room) + " is not in the maze (its goal is room " + number(round.maze.goal) + ")";
    return "";
}

// Gives every room number n the number map(n): files, rows and exits.
template <typename Map>
void renumber(round_design& round, Map map) {
    // The map must give different numbers to rooms that both exist, else one overwrites the other.
    // Filling new containers lets numbers swap or shift without one room landing on another that
    // is still to be moved.
    std::map<int16_t, room_design> rooms;
    for (auto& [n, design] : round.rooms) rooms[map(n)] = std::move(design);
    round.rooms = std::move(rooms);
    maze_design maze;
    maze.goal = map(round.maze.goal);
    for (int16_t n = 0; n < MAZE_ROOMS; ++n) {
        if (!round.maze.listed[n]) continue;
        const int16_t to = map(n);
        maze.listed[to] = true;
        // Targets go through the same map as the rows, so each exit still leads to the same room,
        // and a closed exit stays closed under its new number.
        for (int e = 0; e < 4; ++e) maze.exits[to][e] = map(round.maze.exits[n][e]);
    }
    round.maze = maze;
}

}  // namespace

// Everything is checked before the first change, so a refusal leaves the round untouched. False
// without a message means that the exits already stood that way.
bool set_exit(round_design& round, int16_t room, int16_t exit, int16_t to, bool both_ways,
              std::string* message) {
    const std::string fault = not_a_play_room(round, room);
    if (!fault.empty()) return refuse(message, fault);
    if (exit < 0 || exit > 3) return refuse(message, "no such exit");
    if (to == 0) return refuse(message, "room 0 is the title room: play never enters it");
    if (to < 0 || to > round.maze.goal)
        return refuse(message, "room " + number(to) + " is not in the round: its rooms are 1 to the goal, " +
                                   number(round.maze.goal));
    if (!round.rooms.count(to)) return refuse(message, "room " + number(to) + " has no file yet");
    const maze_design before = round.maze;
    give_row(round.maze, room);
    round.maze.exits[room][exit] = to;
    // The way back is set only in another play room; the goal gets no row from here. It replaces
    // whatever that opposite exit held: if room 5's led to 7 and room 2 is linked to 5, it now
    // leads to 2, while room 7's own exits stay as they are.
    if (both_ways && to != room && is_play_room(round, to)) {
        give_row(round.maze, to);
        round.maze.exits[to][opposite_exit(exit)] = room;
    }
    return !(round.maze == before);
}

bool close_exit(round_design& round, int16_t room, int16_t exit, bool both_ways, std::string* message) {
    const std::string fault = not_a_play_room(round, room);
    if (!fault.empty()) return refuse(message, fault);
    if (exit < 0 || exit > 3) return refuse(message, "no such exit");
    const maze_design before = round.maze;
    // Both the way back and the target are read before the exit is closed; afterwards the row
    // would name the room itself and leads_back would be false. An opposite exit that leads to
    // some third room is left alone.
    const bool back = both_ways && leads_back(round, room, exit);
    const int16_t to = exit_target(round, room, exit);
    give_row(round.maze, room);
    round.maze.exits[room][exit] = room;
    if (back) round.maze.exits[to][opposite_exit(exit)] = to;
    // A room that had no row now has one, and that alone counts as a change.
    return !(round.maze == before);
}

// The numbering add_room produces, worked out from the round as it was before the call. With goal
// 5, room 5 becomes 6, a file numbered 6 becomes 5, and the rest keep their numbers.
int16_t number_after_add(const round_design& before, int16_t room) {
    const int16_t goal = before.maze.goal;
    if (room == goal) return static_cast<int16_t>(goal + 1);
    if (room == goal + 1) return goal;  // a file past the goal joins as the new room
    return room;
}

// The new room takes the goal's number and the goal moves up by one, so the play rooms before it
// keep theirs. No exit leads to the new room yet: those that led to the goal follow it.
bool add_room(round_design& round, int16_t like, int16_t* added, std::string* message) {
    const int16_t goal = round.maze.goal;
    // Going by the numbers in the message, a goal of 49 can still become 50, with 49 as the new
    // room; a goal of 50 cannot grow.
    if (goal + 1 > ROOM_LIMIT)
        return refuse(message, "a round has rooms up to 49 and its goal at most 50");
    const int16_t fresh = goal;
    const auto moved = round.rooms.find(static_cast<int16_t>(goal + 1));
    room_design joining;
    const bool joins = moved != round.rooms.end();
    if (joins) {
        // Taken out before the renumbering, because the goal is about to move to this very number
        // and the two rooms would collide in the map.
        joining = std::move(moved->second);
        round.rooms.erase(moved);
    }
    renumber(round, [goal](int16_t n) { return n == goal ? static_cast<int16_t>(goal + 1) : n; });
    if (joins) {
        round.rooms[fresh] = std::move(joining);
    } else {
        const auto source = round.rooms.find(like);
        // Without a file to copy from, the room stays empty in the standard colours. Otherwise it
        // takes the other room's palette and its border walls, put at the same places.
        room_design room = empty_room(standard_colours(), "New");
        if (source != round.rooms.end()) {
            set_palette(room, source->second.palette);
            paste_copies(room, copies_of(source->second, edge_copies(source->second)), 0, 0, nullptr, nullptr);
        }
        round.rooms[fresh] = room;
    }
    // The old goal's row has moved up with it, so this number is free and the new room starts with
    // four closed exits.
    give_row(round.maze, fresh);
    if (added) *added = fresh;
    if (message)
        *message = (joins ? "the file of room " + number(static_cast<int16_t>(goal + 1)) +
                                ", past the goal, joins the round as room " + number(fresh)
                          : "room " + number(fresh) + " added") +
                   "; the goal is now room " + number(static_cast<int16_t>(goal + 1));
    return true;
}

// The deleted number itself comes back unchanged, and now belongs to the room that followed it:
// after deleting 3, room 5 is 4 and 3 is the former room 4.
int16_t number_after_delete(int16_t deleted, int16_t room) {
    return room > deleted ? static_cast<int16_t>(room - 1) : room;
}

// Rooms after the deleted one, up to and including the goal, move down by one so that no gap is
// left. Deleting room 3 of a round with goal 5 makes room 4 into 3 and the goal into 4.
bool delete_room(round_design& round, int16_t room, std::string* message) {
    if (room == 1) return refuse(message, "room 1 is where play starts: it stays");
    if (room == round.maze.goal)
        return refuse(message, "the goal stays: make another room the goal first (G)");
    const std::string fault = not_a_play_room(round, room);
    if (!fault.empty()) return refuse(message, fault);
    const int16_t goal = round.maze.goal;
    // Exits into the deleted room are closed while the old numbers still hold. After the
    // renumbering the same number would mean the next room, and these exits would silently lead
    // there.
    for (int16_t n = 0; n < MAZE_ROOMS; ++n)
        if (round.maze.listed[n])
            for (int16_t& to : round.maze.exits[n])
                if (to == room) to = n;
    // The row and the file must go before renumber, whose map sends both the deleted number and
    // the one after it to the same place.
    round.maze.listed[room] = false;
    round.rooms.erase(room);
    renumber(round, [room, goal](int16_t n) { return n > room && n <= goal ? static_cast<int16_t>(n - 1) : n; });
    if (message)
        *message = "room " + number(room) + " deleted, its exits closed; the goal is now room " +
                   number(round.maze.goal);
    return true;
}

// The swap set_goal makes, from the round before it. With goal 8 and room 3 chosen, 3 gives 8, 8
// gives 3, and other numbers stay.
int16_t number_after_goal(const round_design& before, int16_t new_goal, int16_t room) {
    if (room == new_goal) return before.maze.goal;
    if (room == before.maze.goal) return new_goal;
    return room;
}

bool set_goal(round_design& round, int16_t room, std::string* message) {
    if (room == round.maze.goal) return refuse(message, "room " + number(room) + " is the goal already");
    if (room == 1) return refuse(message, "room 1 is where play starts: it cannot be the goal");
    const std::string fault = not_a_play_room(round, room);
    if (!fault.empty()) return refuse(message, fault);
    const int16_t goal = round.maze.goal;
    // The two rooms trade numbers, and exits follow: one that led to the old goal now leads to it
    // under its new number.
    renumber(round, [room, goal](int16_t n) { return n == room ? goal : n == goal ? room : n; });
    round.maze.goal = goal;  // the number stays; the rooms behind it swap
    // The old goal is a play room now and may never have had a row, as its doors were not used.
    // Without one its exits would count as unknown.
    give_row(round.maze, room);
    if (message)
        *message = "the goal is room " + number(goal) + " now: the room that was " + number(room) +
                   "; the old goal is room " + number(room);
    return true;
}

// Only the colours are copied; the target's title and pieces stay.
bool copy_palette(round_design& round, int16_t from, int16_t to, std::string* message) {
    const auto source = round.rooms.find(from), target = round.rooms.find(to);
    if (source == round.rooms.end()) return refuse(message, "room " + number(from) + " has no file");
    if (target == round.rooms.end()) return refuse(message, "room " + number(to) + " has no file");
    if (!set_palette(target->second, source->second.palette))
        return refuse(message, "room " + number(to) + " has room " + number(from) + "'s colours already");
    return true;
}

// --- An editing session ---------------------------------------------------------

round_session open_round(int16_t round, const round_design& design,
                         const std::map<std::string, std::string>& disk) {
    // The same design serves as the present and the saved round, so a session opens unchanged.
    round_session s;
    s.round = round;
    s.now = design;
    s.saved = design;
    s.disk = disk;
    // The kind of thing at each name is kept beside its bytes, so that a file replaced by
    // something else with equal contents is still noticed before a save.
    for (const auto& [name, text] : disk) s.found[name] = what_stands_at(name.c_str());
    return s;
}

// *session is assigned only at the very end, so a failed load leaves the caller's session alone. A
// missing file is no failure, but a regular file that cannot be read or parsed stops the load. A
// negative room asks for no particular room.
bool load_round(int16_t round, int16_t room, round_session* session, std::string* reason) {
    std::map<std::string, std::string> disk;
    round_design design;
    // Returns false both for a missing file and for an unreadable one, and gives a reason only for
    // the latter. The callers tell them apart by asking is_regular_file again. The raw bytes go to
    // disk unparsed, for later comparison.
    const auto read = [&](const std::string& name, std::size_t limit, std::string& text) {
        std::string why;
        if (read_regular_file(name.c_str(), limit, text, why)) {
            disk[name] = text;
            return true;
        }
        if (is_regular_file(name.c_str()) && reason) *reason = name + ": " + why;
        return false;
    };
    std::string text;
    const std::string maze_name = maze_file(round);
    bool have_maze = false;
    if (read(maze_name, MAZE_FILE_LIMIT, text)) {
        std::string why;
        if (!maze_from_text(text, &design.maze, &why)) {
            if (reason) *reason = maze_name + ": " + why;
            return false;
        }
        have_maze = true;
    } else if (is_regular_file(maze_name.c_str())) {
        return false;
    }
    for (int16_t r = 0; r < MAZE_ROOMS; ++r) {
        // A room numbered ROOM_LIMIT can only be the goal, so its file is read only when the maze
        // names it as such.
        if (r == ROOM_LIMIT && r != design.maze.goal) break;
        const std::string name = room_file(r, round);
        if (!read(name, ROOM_FILE_LIMIT, text)) {
            if (is_regular_file(name.c_str())) return false;
            continue;
        }
        std::string why;
        room_design parsed;
        if (!room_from_text(text, &parsed, &why)) {
            if (reason) *reason = name + ": " + why;
            return false;
        }
        design.rooms[r] = std::move(parsed);
    }
    if (!have_maze) {
        // Without a maze file the goal is guessed as one above the highest room, counting the room
        // asked for: files 1 to 3 give goal 4, and asking for room 7 gives goal 8. No files at all
        // give goal 2.
        int16_t highest = 1;
        for (const auto& [r, unused] : design.rooms) highest = std::max(highest, r);
        if (room >= 0) highest = std::max(highest, room);
        design.maze.goal = static_cast<int16_t>(std::min<int>(highest + 1, ROOM_LIMIT));
    }
    // The fresh room goes into the design but not into disk. The round therefore opens as
    // unchanged, yet changes_to_save still lists the room, since no file is known for it.
    if (room >= 0 && !design.rooms.count(room)) {
        room_design fresh = empty_room(standard_colours(), "New");
        if (design.rooms.count(1)) set_palette(fresh, design.rooms.at(1).palette);
        design.rooms[room] = fresh;
    }
    *session = open_round(round, design, disk);
    return true;
}

// Compares values, not the undo stack, so undoing back to the saved round makes it unchanged
// again.
bool round_changed(const round_session& s) { return !(s.now == s.saved); }

void commit_round(round_session& s, const round_design& before, int16_t room) {
    // An edit or drag that ends where it began leaves no step and keeps the redo stack.
    if (s.now == before) return;
    // The room number goes with the step, so that undo and redo can tell the caller which room the
    // change belongs to.
    s.undo.push_back({before, room});
    s.redo.clear();
}

bool edit_round(round_session& s, int16_t room, const std::function<bool(round_design&)>& edit) {
    // The copy serves twice: it puts back a round that a refused edit had already partly altered,
    // and it becomes the undo step of one that succeeded.
    round_design before = s.now;
    if (!edit(s.now)) {
        s.now = std::move(before);
        return false;
    }
    commit_round(s, before, room);
    return true;
}

namespace {

// Undo and redo are the same move with the stacks exchanged: the present round goes onto one and
// the top of the other takes its place. The step's room number crosses over with it, so redo
// reports the same room as undo did.
bool step_back(round_session& s, std::vector<round_step>& from, std::vector<round_step>& to, int16_t* room) {
    if (from.empty()) return false;
    round_step step = std::move(from.back());
    from.pop_back();
    to.push_back({std::move(s.now), step.room});
    s.now = std::move(step.design);
    if (room) *room = step.room;
    return true;
}

}  // namespace

bool undo_round(round_session& s, int16_t* room) { return step_back(s, s.undo, s.redo, room); }
bool redo_round(round_session& s, int16_t* room) { return step_back(s, s.redo, s.undo, room); }

// Lists room files by number, then the maze. As save_round stops at its first failure, a room that
// cannot be written leaves the maze file as it was.
std::vector<file_change> changes_to_save(const round_session& s) {
    std::vector<file_change> changes;
    std::vector<int16_t> numbers;
    for (const auto& [r, design] : s.now.rooms) numbers.push_back(r);
    for (const auto& [r, design] : s.saved.rooms)
        if (!s.now.rooms.count(r)) numbers.push_back(r);
    std::sort(numbers.begin(), numbers.end());
    for (int16_t r : numbers) {
        const std::string name = room_file(r, s.round);
        const auto now = s.now.rooms.find(r), saved = s.saved.rooms.find(r);
        if (now == s.now.rooms.end()) {
            // A room that was added and deleted again without being saved has no file, so there is
            // nothing to remove.
            if (s.disk.count(name)) changes.push_back({name, true, ""});
        } else if (!s.disk.count(name) || saved == s.saved.rooms.end() || !(now->second == saved->second)) {
            changes.push_back({name, false, room_text(now->second)});
        }
    }
    // A goal guessed for a round without a maze file is in both designs, so no maze file is
    // written until the maze is edited.
    if (!(s.now.maze == s.saved.maze)) changes.push_back({maze_file(s.round), false, maze_text(s.now.maze)});
    return changes;
}

// Looks at rooms the session holds or is about to remove, and at the maze when it has a file or is
// going to get one.
std::vector<std::string> changed_on_disk(const round_session& s) {
    std::vector<std::string> names;
    for (const auto& [r, design] : s.now.rooms) names.push_back(room_file(r, s.round));
    for (const auto& [r, design] : s.saved.rooms)
        if (!s.now.rooms.count(r)) names.push_back(room_file(r, s.round));  // to be removed
    const std::string maze = maze_file(s.round);
    if (s.disk.count(maze) || !(s.now.maze == s.saved.maze)) names.push_back(maze);
    std::vector<std::string> changed;
    for (const std::string& name : names) {
        std::string text, why;
        const bool there = read_regular_file(name.c_str(), ROOM_FILE_LIMIT, text, why);
        const auto known = s.disk.find(name);
        const bool same_kind = !s.found.count(name) || what_stands_at(name.c_str()) == s.found.at(name);
        // A known file has changed if it cannot be read, has other bytes or is another kind of
        // thing. Where no file was known, whatever stands there counts, since a save would replace
        // it.
        if (known != s.disk.end() ? !there || text != known->second || !same_kind
                                  : what_stands_at(name.c_str()) != "nothing")
            changed.push_back(name);
    }
    return changed;
}

namespace {

// What has taken the place of the file the session opened (or of no file),
// for a message: "" when the same kind of thing stands there.
std::string replaced_by(const round_session& s, const std::string& name) {
    const std::string now = what_stands_at(name.c_str());
    if (now == "nothing") return "";
    const auto then = s.found.find(name);
    // With no file known from before, a plain file, whose kind is the empty text, is not reported
    // here; the caller then says only that it changed on disk.
    if (then != s.found.end() ? now == then->second : now.empty()) return "";
    return now.empty() ? "a file" : now;
}

}  // namespace

// Without overwrite, one file changed elsewhere refuses the whole save before anything is written,
// and *changed names the files. The caller can ask and call again with overwrite set.
bool save_round(round_session& s, bool overwrite, std::string* message, std::vector<std::string>* changed) {
    std::vector<file_change> changes = changes_to_save(s);
    const std::vector<std::string> moved_on = changed_on_disk(s);
    if (changed) changed->clear();
    if (!moved_on.empty() && !overwrite) {
        if (changed) *changed = moved_on;
        std::string names, replaced;
        for (const std::string& n : moved_on) {
            const std::string instead = replaced_by(s, n);
            if (instead.empty())
                names += (names.empty() ? "" : ", ") + n;
            else
                replaced += (replaced.empty() ? "" : "; ") + n + " is now " + instead;
        }
        if (!replaced.empty())
            return refuse(message, replaced + (names.empty() ? "" : "; " + names + " changed on disk") +
                                       ": Ctrl+S again puts a file of its own in its place");
        return refuse(message, names + " changed on disk since opened or saved: Ctrl+S again overwrites");
    }
    // A file changed elsewhere gets back what the session holds: the bytes
    // known for a room that did not change, or its text.
    for (const std::string& name : moved_on) {
        if (std::any_of(changes.begin(), changes.end(), [&](const file_change& c) { return c.name == name; }))
            continue;
        const auto known = s.disk.find(name);
        if (known != s.disk.end()) {
            // The known bytes are written rather than room_text, so an unedited room gets its file
            // back exactly, even where that was not in the canonical form.
            changes.push_back({name, false, known->second});
        } else if (name == maze_file(s.round)) {
            changes.push_back({name, false, maze_text(s.now.maze)});
        } else {
            const int16_t r = static_cast<int16_t>(std::stoi(name.substr(0, name.find('.'))));
            changes.push_back({name, false, room_text(s.now.rooms.at(r))});
        }
    }
    if (changes.empty()) return refuse(message, "nothing to save");
    std::string written;
    for (const file_change& c : changes) {
        std::string why;
        if (c.remove) {
            // A file that is already gone counts as removed.
            if (::unlink(c.name.c_str()) != 0 && errno != ENOENT)
                return refuse(message, "not saved: " + c.name + ": " + std::strerror(errno));
            s.disk.erase(c.name);
            s.found.erase(c.name);
        } else {
            // What took the place of the file opened is never written
            // through: a file of its own goes in its place.
            const bool in_place = !replaced_by(s, c.name).empty();
            if (!(in_place ? save_file_in_place(c.name.c_str(), c.text, why) : save_file(c.name.c_str(), c.text, why)))
                return refuse(message, "not saved: " + c.name + ": " + why);
            // Recorded after each file, so that when a later one fails, the next save does not
            // take the files already written for changes made elsewhere.
            s.disk[c.name] = c.text;
            s.found[c.name] = what_stands_at(c.name.c_str());
        }
        // What is on disk now is known as saved, file by file.
        if (c.name == maze_file(s.round)) {
            // The saved round also advances one file at a time: after a failure, the next save has
            // only the rest to do.
            s.saved.maze = s.now.maze;
        } else {
            const int16_t r = static_cast<int16_t>(std::stoi(c.name.substr(0, c.name.find('.'))));
            if (c.remove) s.saved.rooms.erase(r);
            else s.saved.rooms[r] = s.now.rooms.at(r);
        }
        written += (written.empty() ? "" : " ") + c.name + (c.remove ? " (removed)" : "");
    }
    s.saved = s.now;
    if (message) *message = "saved " + written;
    return true;
}
