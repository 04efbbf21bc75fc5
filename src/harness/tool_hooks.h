// For tools that play the game in process: a source of input called first
// whenever due events are applied, and an observer of every trace event (its
// text without the time), called whether or not a trace file is open.
#pragma once
#include <cstdint>

void set_input_source(void (*source)(uint64_t now_us));
void set_trace_observer(void (*observer)(const char* event));

bool has_input_source();
void call_input_source(uint64_t now_us);
bool has_trace_observer();
void observe_trace_event(const char* event);
