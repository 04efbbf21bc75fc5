/*
 * Turns a maze file into goal_room and exit_table in two steps: read_maze_text gathers the numbers
 * into rows without touching either, then read_maze checks and stores them. Rows may stand in any
 * order, since the first number of each picks its place in the table.
 */
#include "gamedata/maze.h"

#include <cstdio>

#include "core/program_end.h"
#include "core/settings.h"
#include "gamedata/door_table.h"
#include "gamedata/file_names.h"
#include "gamedata/text_reader.h"

int16_t goal_room = 0;
int16_t exit_table[ROOM_LIMIT][4] = {};

namespace {

[[noreturn]] void out_of_range(const char* name) {
    char message[96];
    std::snprintf(message, sizeof message, "LEVELS - out of range data in %s", name);
    fatal_error(message);
}

}  // namespace

maze_reading read_maze_text(text_reader& reader) {
    maze_reading maze;
    maze.numbers = read_file_numbers(reader);
    number_cursor in{&maze.numbers};
    int last = take_numbers(in, 1, &maze.goal, &maze.goal_at);
    // The goal sets how many rows are read, so a bad one returns here without rows, and read_maze
    // then refuses it.
    if (maze.goal < 0 || maze.goal > ROOM_LIMIT) {
        maze.numbers_used = in.next;
        return maze;
    }
    // The holders keep the previous row, so a read exhausted by the end of the
    // file stores that row again and ends the loop.
    maze_row_reading row{{0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1}, 0};
    // Goal 2 asks for three rows, rooms 0 to 2; if the file ends after two, the third entry
    // repeats the second with read at 0.
    for (int i = 0; i <= maze.goal && last != -1; ++i) {
        last = take_numbers(in, 5, row.number, row.at);
        row.read = last == -1 ? 0 : last;
        maze.rows.push_back(row);
    }
    maze.numbers_used = in.next;
    return maze;
}

void load_maze() {
    goal_room = 0;
    const std::string file = maze_file_name(round_number);
    const char* name = file.c_str();
    text_reader reader;
    if (!open_text_file(name, MAZE_FILE_LIMIT, reader)) {
        char message[96];
        std::snprintf(message, sizeof message, "LEVELS - can't open input file %s", name);
        fatal_error(message);
    }
    if (!read_maze(reader)) out_of_range(name);
    clear_doors();
}

bool read_maze(text_reader& reader, bool* listed) {
    const maze_reading maze = read_maze_text(reader);
    goal_room = maze.goal;
    if (goal_room < 0 || goal_room > ROOM_LIMIT) return false;
    for (const maze_row_reading& row : maze.rows) {
        // The whole row is checked before any of it is stored. An exit may not lead past the goal
        // room, and NO_EXIT is refused too.
        for (int16_t number : row.number)
            if (number < 0 || number > goal_room) return false;
        // Room 50 can only be the goal, whose exits are never looked up.
        if (row.number[0] < ROOM_LIMIT) {
            // Row "3 7 0 4 2" puts 4 into exit_table[3][EXIT_RIGHT].
            for (int e = 0; e < 4; ++e) exit_table[row.number[0]][e] = row.number[1 + e];
            if (listed && row.read > 0) listed[row.number[0]] = true;
        }
    }
    return true;
}

// Neither index is tested here: room must lie below ROOM_LIMIT and exit in 0 to 3.
int16_t next_room(int16_t room, int16_t exit) { return exit_table[room][exit]; }

void maze_data_out_of_range() {
    out_of_range(maze_file_name(round_number).c_str());
}
