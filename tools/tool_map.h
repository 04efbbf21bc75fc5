// nidrel-tool map: a picture of a round's rooms laid out by its maze.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

extern const char map_usage[];

// Writes the map of the round in the current directory to out as a
// true-colour PNG; graphics must not be started yet. Returns the exit status.
int map_round(int16_t round, const char* out);

// The map as a picture, for the editor to show: its pixels, red, green and
// blue a pixel, row by row, and where each room's thumbnail stands in it.
constexpr int MAP_THUMB_W = 160, MAP_THUMB_H = 120;
struct map_room_place {
    int16_t room;
    int x, y;  // the top-left of its thumbnail, MAP_THUMB_W x MAP_THUMB_H
};
struct map_picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::vector<map_room_place> rooms;  // the title room first
    std::string summary;
    std::vector<int16_t> unreachable;  // rooms of the maze that room 1 cannot reach
    std::vector<int16_t> beyond;       // room files of the round past the goal
};
// Draws the map of the round in the current directory. Graphics must be
// started with the round's artwork on the art page; page 0, the palette
// and the room state are drawn over, the round's maze loaded (every door
// closed). Ends the program as the game would on a room it cannot show.
map_picture draw_round_map(int16_t round);
