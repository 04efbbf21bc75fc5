// Which doors of which rooms are open in the current round.
#pragma once
#include <cstdint>

#include "core/settings.h"

// Door numbers: the exit code of an edge is its door number XOR 1.
constexpr int16_t DOOR_BOTTOM = 0;
constexpr int16_t DOOR_TOP = 1;
constexpr int16_t DOOR_LEFT = 2;
constexpr int16_t DOOR_RIGHT = 3;

extern int16_t door_open[ROOM_LIMIT][4];

void clear_doors();
void open_door(int16_t room, int16_t door);
int16_t count_open_doors(int16_t room);
