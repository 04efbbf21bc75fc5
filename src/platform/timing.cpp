#include "platform/timing.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/driver.h"
#include "platform/end_request.h"
#include "platform/observer.h"

namespace {

using steady = std::chrono::steady_clock;
const steady::time_point program_start = steady::now();

// Real time spent with the clock held, and the moment the current hold began.
uint64_t held_total_us = 0;
bool clock_is_held = false;
uint64_t held_since_us = 0;

// A recorded window run reads a clock that moves on only where the game
// waits or polls, and a wait that oversleeps by less than 2 ms ends
// for the game when it was asked to: the readings then repeat as a headless
// run's do, and the recording stays small. Every reading is recorded, so the
// replay is exact either way.
constexpr uint64_t OVERSLEEP_FORGIVEN_US = 2000;
uint64_t latched_us = 0;
bool latching = false;

uint64_t tick_pauses = 0;

uint64_t real_us() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(steady::now() - program_start)
            .count());
}

}  // namespace

namespace platform {

uint64_t now_us() {
    uint64_t replayed = 0;
    if (observer().replay_clock && observer().replay_clock(replayed)) return replayed;
    return display().now_us();
}

void latch_clock_readings(bool on) {
    latching = on;
    latched_us = 0;
}

uint64_t clock_us() {
    const uint64_t now = latching && !display().virtual_clock ? latched_us : now_us();
    return observer().clock_read ? observer().clock_read(now) : now;
}

void latch_clock() { latched_us = std::max(latched_us, now_us()); }

uint64_t real_clock_us() { return (clock_is_held ? held_since_us : real_us()) - held_total_us; }

uint64_t next_clock_tick_us() {
    const uint64_t tick = now_us() * 182 / 10000000 + 1;
    return (tick * 10000000 + 181) / 182;
}

void hold_clock(bool held) {
    if (held == clock_is_held || display().virtual_clock) return;
    if (held)
        held_since_us = real_us();
    else
        held_total_us += real_us() - held_since_us;
    clock_is_held = held;
}

int32_t clock() { return static_cast<int32_t>(clock_us() * 182 / 10000000); }

double clock_seconds() { return static_cast<double>(clock()) / TICKS_PER_SECOND; }

int64_t time() { return static_cast<int64_t>(std::time(nullptr)); }

void pause_until(uint64_t moment_us) {
    const run_observer& watcher = observer();
    if (watcher.replay_wait && watcher.replay_wait(moment_us)) return;
    if (watcher.wait_begins) watcher.wait_begins();
    if (display().virtual_clock) {
        display().wait(moment_us);
        apply_due_events();
        return;
    }
    for (;;) {
        apply_due_events();
        const uint64_t now = now_us();
        if (now >= moment_us) {
            if (latching && now - moment_us < OVERSLEEP_FORGIVEN_US) {
                held_total_us += now - moment_us;
                latched_us = std::max(latched_us, moment_us);
            } else {
                latch_clock();
            }
            return;
        }
        display().wait(moment_us);
    }
}

void pace_tick(uint64_t deadline_us) {
    ++tick_pauses;
    if (observer().tick_deadline) observer().tick_deadline(deadline_us);
    pause_until(deadline_us);
}

uint64_t paced_ticks() { return tick_pauses; }

void delay(int ms) {
    if (ms <= 0) return;
    pause_until(now_us() + 1000ull * static_cast<uint64_t>(ms));
}

}  // namespace platform

void apply_due_events() {
    const run_observer& watcher = observer();
    if (watcher.due_first) watcher.due_first(platform::now_us());
    if (display_is_open()) {
        display().pump();
        display().present();
    }
    if (watcher.due) watcher.due(platform::now_us());
}

uint64_t next_due_event_us() {
    if (end_requested()) return 0;
    return observer().next_due_us ? observer().next_due_us() : UINT64_MAX;
}
