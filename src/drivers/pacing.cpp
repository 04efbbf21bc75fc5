/*
 * Decides when a driver sleeps and when it may present, from the real times its callers pass in. A
 * wait may move ahead_us forward, which the clock and the present test then read. turn_given and
 * presented_at record what the driver did, and later answers depend on them.
 */
#include "drivers/pacing.h"

#include <algorithm>

namespace {

uint64_t ahead_us = 0;      // the moment the game has run ahead to
uint64_t last_turn_us = 0;  // the real moment the system last had its turn

bool presented = false;
uint64_t last_present_us = 0;
bool changes_wait = false;

uint64_t frame_start(uint64_t us) { return us / FRAME_US * FRAME_US; }
uint64_t frame_end(uint64_t us) { return frame_start(us) + FRAME_US; }

}  // namespace

void reset_pacing() {
    ahead_us = last_turn_us = 0;
    presented = changes_wait = false;
    last_present_us = 0;
}

uint64_t paced_clock_us(uint64_t real_us) { return std::max(real_us, ahead_us); }

bool running_ahead(uint64_t real_us) { return ahead_us > real_us; }

// With no turn due at real time 20000, the frame ends at 33334: a wait until 30000 sets ahead_us
// to 30000 and is over, while one until 40000 sleeps until 33334, where its own frame starts.
wait_plan plan_wait(uint64_t until_us, uint64_t real_us) {
    const bool turn_due = real_us >= last_turn_us + LONGEST_RUN_US;
    if (until_us <= paced_clock_us(real_us)) return turn_due ? wait_plan{true, real_us} : wait_plan{false, 0};
    if (until_us <= frame_end(real_us)) {
        if (turn_due) return {true, real_us};
        ahead_us = until_us;
        return {false, 0};
    }
    return {true, frame_start(until_us)};
}

void turn_given(uint64_t real_us) { last_turn_us = std::max(last_turn_us, real_us); }

bool present_allowed(uint64_t real_us, bool run_ends) {
    if (!run_ends && running_ahead(real_us)) return false;
    if (presented && frame_start(real_us) == frame_start(last_present_us)) {
        changes_wait = true;
        return false;
    }
    return true;
}

void presented_at(uint64_t real_us) {
    presented = true;
    last_present_us = real_us;
    changes_wait = false;
}

bool presented_yet() { return presented; }

uint64_t next_present_us() { return frame_end(last_present_us); }

uint64_t present_wake_us() { return changes_wait ? next_present_us() : UINT64_MAX; }
