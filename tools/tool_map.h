// nidrel-tool map: a picture of a round's rooms laid out by its maze.
#pragma once
#include <cstdint>

extern const char map_usage[];

// Writes the map of the round in the current directory to out as a
// true-colour PNG; graphics must not be started yet. Returns the exit status.
int map_round(int16_t round, const char* out);
