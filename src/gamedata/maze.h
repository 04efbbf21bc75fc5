// The maze of a round: which room lies behind each exit, and the goal room.
#pragma once
#include <cstddef>
#include <cstdint>

#include <vector>

#include "core/settings.h"
#include "gamedata/text_reader.h"

// A maze file is read up to 64 KiB, far above any real maze.
constexpr std::size_t MAZE_FILE_LIMIT = 64u << 10;
constexpr int16_t EXIT_TOP = 0;
constexpr int16_t EXIT_BOTTOM = 1;
constexpr int16_t EXIT_RIGHT = 2;
constexpr int16_t EXIT_LEFT = 3;
constexpr int16_t NO_EXIT = -1;

extern int16_t goal_room;
extern int16_t exit_table[ROOM_LIMIT][4];

// A maze file as the game reads it, with where each number came from: the
// one reader of the format, for the game and for the tools' messages. The
// rows are read five numbers at a time into holders that keep their values
// where a row is cut short; the row at which the numbers end repeats the one
// before it.
struct maze_row_reading {
    int16_t number[5];  // the room, then its exits: top, bottom, right, left
    int at[5];          // the index of each one's number; -1 for none
    int read;           // numbers read for this row, 0 to 5
};
struct maze_reading {
    int16_t goal = 0;
    int goal_at = -1;  // -1: the file holds no number
    // The rows the game reads: up to goal + 1, the last a repeat where the
    // numbers ran out. Only read when the goal lies in 0 to ROOM_LIMIT.
    std::vector<maze_row_reading> rows;
    file_numbers numbers;
    std::size_t numbers_used = 0;
};
maze_reading read_maze_text(text_reader& reader);

void load_maze();
// What load_maze does once the file is open: the goal and the rows into
// goal_room and exit_table. False at the first number out of range, with
// the rows before it stored. When `listed` is given (ROOM_LIMIT + 1 flags),
// the flag of every room a row names is set; the goal's row beyond the
// table is neither stored nor flagged.
bool read_maze(text_reader& reader, bool* listed = nullptr);
int16_t next_room(int16_t room, int16_t exit);
// Ends the program with the maze reader's out-of-range message for the maze
// of the current round.
[[noreturn]] void maze_data_out_of_range();
