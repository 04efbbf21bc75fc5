// The maze of a round: which room lies behind each exit, and the goal room.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/settings.h"

// A maze file is read up to 64 KiB, far above any real maze.
constexpr std::size_t MAZE_FILE_LIMIT = 64u << 10;
constexpr int16_t EXIT_TOP = 0;
constexpr int16_t EXIT_BOTTOM = 1;
constexpr int16_t EXIT_RIGHT = 2;
constexpr int16_t EXIT_LEFT = 3;
constexpr int16_t NO_EXIT = -1;

extern int16_t goal_room;
extern int16_t exit_table[ROOM_LIMIT][4];

void load_maze();
// What load_maze does once the file is open: the goal and the rows into
// goal_room and exit_table. False at the first number out of range, with
// the rows before it stored. When `listed` is given (ROOM_LIMIT + 1 flags),
// the flag of every room a row names is set; the goal's row beyond the
// table is neither stored nor flagged.
struct text_reader;
bool read_maze(text_reader& reader, bool* listed = nullptr);
int16_t next_room(int16_t room, int16_t exit);
// Ends the program with the maze reader's out-of-range message for the maze
// of the current round.
[[noreturn]] void maze_data_out_of_range();
