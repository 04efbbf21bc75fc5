// The harness: what drives and watches a run from outside the game (the
// switches, the script, the trace, recording and replay, signals, the tools'
// hooks), joined to the platform as its observer.
#pragma once

// Installs the harness as the platform's observer, then opens the trace and
// reads and checks the environment and the script. On a fault prints
// "nidrel: NAME:LINE: reason" on standard error and returns false; the caller
// then ends the run with status 2.
bool harness_start();
// Only the first of those: the harness as the platform's observer (for a
// program that takes the switches itself, such as a fuzz target).
void install_harness();
