// Doorways, door frames and the table of open doors.
#pragma once
#include <cstdint>

constexpr int16_t DOOR_BOTTOM = 0;
constexpr int16_t DOOR_TOP = 1;
constexpr int16_t DOOR_LEFT = 2;
constexpr int16_t DOOR_RIGHT = 3;
constexpr int DOOR_ROOMS = 50;

extern int16_t door_open[DOOR_ROOMS][4];

void clear_doors();
void open_door(int16_t room, int16_t door);
int16_t count_open_doors(int16_t room);
