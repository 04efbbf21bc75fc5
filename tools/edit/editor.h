// nidrel-tool edit ROUND [ROOM]: the round editor in the game's window, run
// in a round directory: the round's map, or the room given, to begin with.
// A room file that does not exist yet starts empty.
#pragma once
#include <cstdint>

// The platform must have started (any driver); `room` -1 opens the map.
// Returns the exit status.
int edit_round_files(int16_t round, int16_t room);
