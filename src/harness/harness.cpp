/*
 * Connects the platform to recording, replay, script, signals and trace through one table of
 * hooks. Starting installs the table first, then opens the trace, takes the switches and loads the
 * script, stopping at the first fault. During the run several hooks choose by mode: in a replay,
 * clock readings and key polls are answered from the recording; otherwise a clock reading passes
 * through unchanged and is noted if a recording is on.
 */
#include "harness/harness.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "drivers/sound.h"
#include "harness/record.h"
#include "harness/script_queue.h"
#include "harness/signals.h"
#include "harness/switches.h"
#include "harness/tool_hooks.h"
#include "harness/trace_file.h"
#include "platform/data_dir.h"
#include "platform/end_request.h"
#include "platform/observer.h"
#include "platform/snapshot.h"

namespace {

// An unset or empty variable counts as not given.
const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}

// --- the observer's hooks: each hands on to the part of the harness it is
// about ---

uint64_t clock_read(uint64_t now_us) {
    if (replaying()) return replay_clock_read();
    record_clock_read(now_us);
    return now_us;
}

// Tells the replay's time without using up a recorded reading, as clock_read would; outside a
// replay now_us is left untouched.
bool replay_clock(uint64_t& now_us) {
    if (!replaying()) return false;
    now_us = replay_now_us();
    return true;
}

bool replay_wait(uint64_t moment_us) {
    if (!replaying()) return false;
    replay_pause_until(moment_us);
    return true;
}

bool replay_kbhit() {
    if (!replaying()) return false;
    replay_poll();
    return true;
}

void before_getch() { replay_before_getch(); }

bool keys_kept_out() { return replaying(); }

void due_first(uint64_t now_us) {
    call_input_source(now_us);
    if (take_signal()) request_end();
}

void due(uint64_t now_us) {
    apply_due_script(now_us);
    record_service();
    if (time_limit_reached(now_us)) request_end();
    hear_time(now_us);
}

// Zero is no later than any moment, so with an input source something is due at every call;
// otherwise the nearer of the script's and the time limit's moments counts.
uint64_t next_due_us() {
    if (has_input_source()) return 0;
    return std::min(next_script_due_us(), time_limit_due_us());
}

// A recording or replay needs each event even with no trace file open, since its text goes into
// the digest and is written down or compared.
int trace_wanted() {
    if (recording() || replaying()) return TRACE_KEPT;
    return trace_is_open() || has_trace_observer() || sound_heard() ? TRACE_TOLD : TRACE_NONE;
}

void trace_event_seen(uint64_t now_us, const char* event) {
    observe_trace_event(event);
    record_trace_event(now_us, event);
    write_trace_line(now_us, event);
    hear_trace_event(now_us, event);
}

// The snapshot NIDREL_SHOT asks for, at the first closegraph of the run.
void graphics_closing() {
    if (const char* path = shot_path_setting()) write_snapshot(path);
}

// The record_ functions entered here without a wrapper test the mode themselves, so they do
// nothing in a plain run. The entries must stay in the order in which the structure declares its
// members.
const run_observer harness_observer = {
    .clock_read = clock_read,
    .replay_clock = replay_clock,
    .replay_wait = replay_wait,
    .wait_begins = record_wait,
    .tick_deadline = replay_tick_deadline,
    .replay_poll = replay_kbhit,
    .polled = record_poll,
    .before_getch = before_getch,
    .keys_kept_out = keys_kept_out,
    .key_taken = record_key,
    .end_acted = record_end_acted,
    .due_first = due_first,
    .due = due,
    .next_due_us = next_due_us,
    .trace_wanted = trace_wanted,
    .trace_event = trace_event_seen,
    .data_file_read = record_data_file,
    .data_file_absent = record_file_absent,
    .graphics_closing = graphics_closing,
    .cue_told = hear_cue,
    .replay_table = replayed_start_table,
    .table_started = record_start_table,
    .table_saving = record_end_table,
    .replay_table_save = replayed_table_save,
    .table_saved = record_table_save,
};

}  // namespace

void install_harness() { set_observer(&harness_observer); }

bool harness_start() {
    install_harness();
    note_start_folder();
    install_signal_handlers();
    if (const char* path = variable("NIDREL_TRACE")) {
        std::string reason;
        if (!open_trace(path, reason)) return start_fault(path, 0, reason);
    }
    // This lookup hands on an empty value as it stands, where variable() would turn it into null.
    if (!take_switches([](const char* name) -> const char* { return std::getenv(name); }))
        return false;
    if (const char* path = variable("NIDREL_SCRIPT")) return load_script_file(path);
    return true;
}
