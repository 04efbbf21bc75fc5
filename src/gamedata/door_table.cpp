/*
 * Keeps a flag of 0 or 1 per room and door, so the sum of a room's row counts its open doors.
 */
#include "gamedata/door_table.h"

#include <cstring>

int16_t door_open[ROOM_LIMIT][4] = {};

void clear_doors() { std::memset(door_open, 0, sizeof door_open); }

// Opening a door again leaves the count unchanged.
void open_door(int16_t room, int16_t door) { door_open[room][door] = 1; }

int16_t count_open_doors(int16_t room) {
    return static_cast<int16_t>(door_open[room][0] + door_open[room][1] + door_open[room][2] +
                                door_open[room][3]);
}
