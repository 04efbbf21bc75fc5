/*
 * Builds the names by plain joining, with no check that such a file exists.
 */
#include "gamedata/file_names.h"

std::string room_file_name(int room, int round) { return std::to_string(room) + "." + std::to_string(round); }

std::string maze_file_name(int round) { return "maze." + std::to_string(round); }

std::string image_file_name(int round) { return "image." + std::to_string(round); }
