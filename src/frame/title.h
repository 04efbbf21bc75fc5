// The title room with its animation, between rounds.
#pragma once

constexpr int TITLE_SEQUENCE_LENGTH = 23;
extern const int title_sequence[TITLE_SEQUENCE_LENGTH];

// Returns when a key asks for a round, that key pushed back; ends the program
// on Escape and, unless switched off, after 900 idle seconds.
void run_title_loop();
