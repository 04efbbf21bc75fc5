/*
 * Keeps two optional callbacks, one for input and one for trace events; setting nullptr removes a
 * hook, and a call with no hook set does nothing.
 */
#include "harness/tool_hooks.h"

namespace {

void (*input_source)(uint64_t) = nullptr;
void (*trace_observer)(const char*) = nullptr;

}  // namespace

void set_input_source(void (*source)(uint64_t now_us)) { input_source = source; }
void set_trace_observer(void (*observer)(const char* event)) { trace_observer = observer; }

bool has_input_source() { return input_source != nullptr; }

void call_input_source(uint64_t now_us) {
    if (input_source) input_source(now_us);
}

bool has_trace_observer() { return trace_observer != nullptr; }

void observe_trace_event(const char* event) {
    if (trace_observer) trace_observer(event);
}
