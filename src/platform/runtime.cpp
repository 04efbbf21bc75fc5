/*
 * Starts a run from its environment and then applies whatever falls due as the clock moves.
 * Startup stops at the first fault, with the script loaded last.
 */
#include "platform/runtime.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/data_dir.h"
#include "platform/driver.h"
#include "platform/record.h"
#include "platform/timing.h"

namespace {

// An unset or empty variable counts as not given.
const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}

}  // namespace

bool platform_start() {
    note_start_folder();
    install_signal_handlers();
    if (const char* path = variable("NIDREL_TRACE")) {
        std::string reason;
        if (!open_trace(path, reason)) return start_fault(path, 0, reason);
    }
    // Gets plain getenv, so an empty variable reaches take_switches as an empty string, not as
    // null.
    if (!take_switches([](const char* name) -> const char* { return std::getenv(name); }))
        return false;
    if (const char* path = variable("NIDREL_SCRIPT")) return load_script_file(path);
    return true;
}

void apply_due_events() {
    call_input_source(platform::now_us());
    if (take_signal()) request_end();
    if (display_is_open()) {
        display().pump();
        display().present();
    }
    // Read again so that the script and time limit are judged by the time after the input source
    // and display have run.
    const uint64_t now = platform::now_us();
    apply_due_script(now);
    record_service();
    if (time_limit_reached(now)) request_end();
}

uint64_t next_due_event_us() {
    if (has_input_source() || end_requested()) return 0;
    return std::min(next_script_due_us(), time_limit_due_us());
}
