// The screen of a room: the room's pieces, the status bar and, in a play
// room, the doors and the energy gauge, shown at once in the room's colours.
#pragma once
#include <cstdint>

void show_room(int16_t room);
// show_room after the room is read and checked: the room in clip_records,
// room_title and room_palette drawn as its screen, the pieces released.
void draw_room_screen(int16_t room);
