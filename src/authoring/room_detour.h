// How far a play room makes the player walk to each doorway, against the
// straight distance: a room whose walls turn the way to a doorway aside
// leaves the player something to find. Measured for the round's author.
//
// The player's centre may stand where no wall pixel lies within
// DETOUR_CLEARANCE pixels in x and in y, kept PLAYER_MARGIN inside the play
// area, and walks from the start in steps of one pixel to any of its eight
// neighbours. A doorway's goal is the floor in front of it: within
// DETOUR_DEPTH pixels of its edge of the screen and DETOUR_SPAN pixels of
// the doorway's middle line.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int DETOUR_CLEARANCE = 3;
constexpr int DETOUR_DEPTH = 30;
constexpr int DETOUR_SPAN = 24;
// A doorway is hidden when the shortest walk to it takes at least this many
// percent of the straight distance.
constexpr int DETOUR_PERCENT = 120;

struct doorway_walk {
    int walk = -1;      // steps of the shortest walk; -1 when it is not reached
    int straight = 0;   // steps in a straight line, walls ignored (the larger of dx and dy)
    bool hidden() const { return walk >= 0 && walk * 100 >= straight * DETOUR_PERCENT; }
};

// By door number (0 bottom, 1 top, 2 left, 3 right).
struct room_detour {
    doorway_walk doors[4];
    int hidden() const;
};

// `wall` holds 1 for every wall pixel of the play area, row by row, 
// (play_max_x + 1) x (play_max_y + 1), as the room is drawn with its doors
// open; the start is the player's (play_max_x / 2, play_max_y / 2).
room_detour measure_detour(const std::vector<uint8_t>& wall);

// "1.0: walks to the doorways: bottom 1.00, top 1.35 hidden, left -, right 1.02"
// (walk over straight distance, "-" for a doorway not reached).
std::string format_detour(const std::string& file, const room_detour& detour);
// "round 0: 6 of 12 play rooms hide two doorways or more (walks of 120% ...)".
std::string format_detour_count(int16_t round,
                                const std::vector<std::pair<std::string, room_detour>>& rooms);
