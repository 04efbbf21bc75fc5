// Start-up, the graphics set-up and the orderly end.
#pragma once
#include <cstdint>

void init_graphics();
void settle_start_round();
[[noreturn]] void shutdown();

// The whole run after the platform has started: start-up in order, then the
// title and rounds by turns until the program ends (by program_exit).
[[noreturn]] void run_game(int argc, char** argv);
