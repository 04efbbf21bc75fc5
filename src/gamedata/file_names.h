// The names of a round's files, made here alone: a room file is the room
// number, a full stop and the round number ("3.0"); the maze and the artwork
// use the stems "maze" and "image" the same way ("maze.0", "image.0").
#pragma once
#include <cstdint>
#include <string>

std::string room_file_name(int room, int round);
std::string maze_file_name(int round);
std::string image_file_name(int round);
