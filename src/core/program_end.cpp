/*
 * Ends the program by throwing its status; fatal_error closes graphics before it prints.
 */
#include "core/program_end.h"

#include <cstdio>

#include "platform/graphics.h"

void end_program(int status) { throw program_exit{status}; }

void fatal_error(const char* message) {
    closegraph();
    std::printf("Unrecoverable Error --- %s\n", message);
    end_program(1);
}
