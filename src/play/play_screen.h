// The screen of a room: the room's pieces, the status bar and, in a play
// room, the doors and the energy gauge, shown at once in the room's colours.
#pragma once
#include <cstdint>

void show_room(int16_t room);
