// The trace file: one line "MS EVENT ARGS" an event, written in place to the
// file NIDREL_TRACE names (it may be a pipe, a FIFO or standard output).
#pragma once
#include <cstdint>
#include <string>

// Opens the trace, waiting for a reader when it is a FIFO; a signal ends the
// wait, and the run then goes on without a trace. False with the reason when
// it cannot be created.
bool open_trace(const char* path, std::string& reason);
bool trace_is_open();
// One trace line at the clock given; nothing when no trace is open.
void write_trace_line(uint64_t now_us, const char* event);
// The last line "MS end STATUS" (the end of a recording too); closes the
// trace.
void trace_end(int status);
