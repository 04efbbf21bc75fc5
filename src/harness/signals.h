// The signals that ask for an orderly end (SIGINT, SIGTERM, SIGHUP) and those
// that must not kill the game (SIGPIPE, SIGXFSZ).
#pragma once

void install_signal_handlers();
// A signal came since the last take_signal: true once, then false.
bool take_signal();
// A signal has come at any time in this run.
bool signal_ever_arrived();
