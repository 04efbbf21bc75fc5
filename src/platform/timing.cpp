#include "platform/timing.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/runtime.h"
#include "platform/window_driver.h"

namespace {

using steady = std::chrono::steady_clock;
const steady::time_point program_start = steady::now();

// The headless driver's clock: moves only in waits.
uint64_t virtual_us = 0;

}  // namespace

namespace platform {

uint64_t now_us() {
    if (headless_video()) return virtual_us;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(steady::now() - program_start)
            .count());
}

int32_t clock() { return static_cast<int32_t>(now_us() * 182 / 10000000); }

double clock_seconds() { return static_cast<double>(clock()) / TICKS_PER_SECOND; }

int64_t time() { return static_cast<int64_t>(std::time(nullptr)); }

void pause_until(uint64_t moment_us) {
    if (headless_video()) {
        if (moment_us > virtual_us) virtual_us = moment_us;
        apply_due_events();
        return;
    }
    for (;;) {
        apply_due_events();
        const uint64_t now = now_us();
        if (now >= moment_us) return;
        if (window_is_open())
            window_sleep(moment_us - now);
        else
            std::this_thread::sleep_for(std::chrono::microseconds(moment_us - now));
    }
}

void delay(int ms) {
    if (ms <= 0) return;
    pause_until(now_us() + 1000ull * static_cast<uint64_t>(ms));
}

}  // namespace platform
