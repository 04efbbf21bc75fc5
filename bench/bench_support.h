// Headless graphics for the benchmarks, started once per process.
#pragma once
#include <cstdlib>

#include "platform/graphics.h"
#include "platform/runtime.h"

// Returns true on the first call, when the pages are fresh.
inline bool start_headless_graphics() {
    static bool started = false;
    if (started) return false;
    setenv("NIDREL_VIDEO", "headless", 1);
    platform_start();
    registerbgidriver();
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    started = true;
    return true;
}
