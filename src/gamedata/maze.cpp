#include "gamedata/maze.h"

#include <cstdio>

#include "core/program_end.h"
#include "core/settings.h"
#include "gamedata/text_reader.h"
#include "gamedata/door_table.h"

int16_t goal_room = 0;
int16_t exit_table[ROOM_LIMIT][4] = {};

namespace {

[[noreturn]] void out_of_range(const char* name) {
    char message[96];
    std::snprintf(message, sizeof message, "LEVELS - out of range data in %s", name);
    fatal_error(message);
}

void maze_file_name(char* name, std::size_t size) {
    std::snprintf(name, size, "maze.%d", round_number);
}

}  // namespace

void load_maze() {
    goal_room = 0;
    char name[24];
    maze_file_name(name, sizeof name);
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
    goal_room = 0;
    int last = read_numbers(reader, 1, &goal_room);
    if (goal_room < 0 || goal_room > ROOM_LIMIT) return false;
    // The holders keep the previous row, so a read exhausted by the end of the
    // file stores that row again and ends the loop.
    int16_t row[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i <= goal_room && last != -1; ++i) {
        last = read_numbers(reader, 5, row);
        for (int16_t number : row)
            if (number < 0 || number > goal_room) return false;
        // Room 50 can only be the goal, whose exits are never looked up.
        if (row[0] < ROOM_LIMIT) {
            for (int e = 0; e < 4; ++e) exit_table[row[0]][e] = row[1 + e];
            if (listed && last != -1) listed[row[0]] = true;
        }
    }
    return true;
}

int16_t next_room(int16_t room, int16_t exit) { return exit_table[room][exit]; }

void maze_data_out_of_range() {
    char name[24];
    maze_file_name(name, sizeof name);
    out_of_range(name);
}
