// Trace events: what the game reports as it happens ("room 3", "goal 1200"),
// handed to the observer, which writes the trace, records or replays them.
#pragma once

// One event, formatted as printf does; nothing when the observer wants none.
void trace_event(const char* format, ...) __attribute__((format(printf, 1, 2)));
