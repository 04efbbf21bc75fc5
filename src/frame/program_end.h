// The one way the program ends: an exception that carries the exit status to
// main, so that tests can catch an ending instead of losing their process.
#pragma once

struct program_exit {
    int status;
};

[[noreturn]] void end_program(int status);
