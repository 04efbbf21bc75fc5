#include "platform/trace.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "platform/observer.h"
#include "platform/timing.h"

void trace_event(const char* format, ...) {
    const run_observer& watcher = observer();
    const int wanted = watcher.trace_wanted ? watcher.trace_wanted() : TRACE_NONE;
    if (wanted == TRACE_NONE || !watcher.trace_event) return;
    char event[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(event, sizeof event, format, args);
    va_end(args);
    // A kept event's time is a reading of the game's clock, as a recording
    // holds it.
    const uint64_t now = wanted == TRACE_KEPT ? platform::clock_us() : platform::now_us();
    watcher.trace_event(now, event);
}
