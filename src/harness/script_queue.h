// The queue of scripted input: the NIDREL_SCRIPT file's commands and those
// that tools and tests add, each applied when the clock reaches its time.
#pragma once
#include <cstdint>

// Reads the NIDREL_SCRIPT file: its commands, timed from the start of the
// run, replace the scripted input. Faults are reported as start-order faults.
bool load_script_file(const char* path);
// Adds scripted input whose times count from now; false on a malformed line.
// For tests and tools that drive a run in process.
bool queue_script(const char* text);

// Applies the commands due at now_us.
void apply_due_script(uint64_t now_us);
// When the next command falls due; UINT64_MAX when none is left.
uint64_t next_script_due_us();
