// The event trace: one line "MS EVENT ARGS" an event, written in place to the
// file NIDREL_TRACE names (it may be a pipe, a FIFO or standard output).
#pragma once
#include <string>

// Opens the trace, waiting for a reader when it is a FIFO; a signal ends the
// wait, and the run then goes on without a trace. False with the reason when
// it cannot be created.
bool open_trace(const char* path, std::string& reason);
// One trace line "MS EVENT ARGS"; nothing when no trace is open.
void trace_event(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The last line "MS end STATUS"; closes the trace.
void trace_end(int status);
