/*
 * Ends a run by throwing its exit status up the stack.
 */
#include "frame/program_end.h"

void end_program(int status) { throw program_exit{status}; }
