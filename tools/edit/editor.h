// nidrel-tool edit ROUND ROOM: the room editor in the game's window, run in
// a round directory. A room file that does not exist yet starts empty.
#pragma once
#include <cstdint>

// The platform must have started (any driver); returns the exit status.
int edit_room_file(int16_t round, int16_t room);
