// The one way the program ends: an exception that carries the exit status to
// main, so that tests can catch an ending instead of losing their process.
#pragma once

struct program_exit {
    int status;
};

[[noreturn]] void end_program(int status);

// The end on an unrecoverable error: graphics closed, "Unrecoverable Error
// --- MESSAGE" on standard output, status 1. Nothing is saved.
[[noreturn]] void fatal_error(const char* message);
