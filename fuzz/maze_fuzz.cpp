// Maze files: any text is taken as the maze of round 0, or ends in the game's
// fatal error; no exit leads outside the rooms.
#include <string>

#include "core/settings.h"
#include "fuzz_support.h"
#include "gamedata/maze.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz_start();
    round_number = 0;
    write_data_file("maze.0", text_of(data, size));
    const int status = exit_status_of([] { load_maze(); });
    require(status == -1 || status == 1, "a maze is taken or ends in the fatal error");
    if (status == -1) require(goal_room >= 0 && goal_room <= 50, "the goal is a room");
    // The table keeps rows of earlier mazes, each checked when it was read.
    for (int room = 0; room < ROOM_LIMIT; ++room)
        for (int exit = 0; exit < 4; ++exit) {
            const int16_t next = next_room(static_cast<int16_t>(room), static_cast<int16_t>(exit));
            require(next >= 0 && next <= 50, "an exit leads to a room",
                    std::to_string(room) + " " + std::to_string(exit) + " " + std::to_string(next));
        }
    return 0;
}
