// Start-up, the graphics set-up and the orderly end.
#pragma once
#include <cstddef>
#include <cstdint>

void init_graphics();
void settle_start_round();
// Where the game plays. A current directory that holds round 0 is kept. Else,
// when the program is installed beside its shipped rounds, the user's data
// folder (made at first start) becomes the current directory, with a link to
// each shipped file the user has no file of that name for; the table and the
// user's own rounds live there. Else the current directory is kept.
void choose_play_folder();
[[noreturn]] void shutdown();

// The bound up to which the game reads the data file of that name: a room
// file "R.N", "maze.N", "image.N", "instr.dat"; 0 for any other name.
std::size_t data_file_limit(const char* name);

// The whole run after the platform has started: start-up in order, then the
// title and rounds by turns until the program ends (by program_exit).
[[noreturn]] void run_game(int argc, char** argv);
