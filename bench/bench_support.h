// Headless graphics for the benchmarks, started once per process.
#pragma once
#include <cstdlib>

#include "harness/harness.h"
#include "platform/graphics.h"

// Returns true on the first call, when the pages are fresh.
inline bool start_headless_graphics() {
    static bool started = false;
    if (started) return false;
    setenv("NIDREL_VIDEO", "headless", 1);
    harness_start();
    registerbgidriver();
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    started = true;
    return true;
}
