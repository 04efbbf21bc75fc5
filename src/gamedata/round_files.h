// The files of a round: whether a round exists, and loading its artwork and
// maze.
#pragma once
#include <cstdint>

// Whether round n exists: its title room file "0.n" is a regular file that
// opens for reading.
bool round_exists(int16_t round);
// "Initializing...", then the artwork of round_number onto the art page and
// its maze.
void prepare_round();
