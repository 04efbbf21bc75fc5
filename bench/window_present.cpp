// Presents in a real window (run under Xvfb or on a desktop), through the
// path and at the scale that NIDREL_PRESENT and NIDREL_SCALE give: the whole page
// (a palette change) and a play frame in which one small circle moved. Each
// present waits for the display to take it. A separate program from
// nidrel_bench, whose benchmarks run headless.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "drivers/window_driver.h"
#include "harness/switches.h"
#include "platform/graphics.h"

namespace {

// Opens the window once, as NIDREL_PRESENT and NIDREL_SCALE ask, with a page
// of random colours. SDL does not always come back after a second start in
// one process, so each path and scale is a run of its own.
bool open_window(benchmark::State& state) {
    static bool opened = false;
    static std::string failure;
    if (!opened) {
        opened = true;
        take_switches([](const char* name) -> const char* { return std::getenv(name); });
        registerbgidriver();
        int driver = VGA, mode = VGAHI;
        initgraph(&driver, &mode, "");
        if (const int result = graphresult(); result != grOk) {
            failure = std::string("no window (run under Xvfb or on a desktop): ") + grapherrormsg(result);
        } else {
            std::mt19937 rng(1);
            setcolor(1);
            bar(0, 0, getmaxx(), getmaxy());  // marks the page changed
            uint8_t* page = page_pixels_mut(0);
            for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i)
                page[i] = static_cast<uint8_t>(rng() % COLOUR_COUNT);
            window_present_now();
        }
    }
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return false;
    }
    return true;
}

void label(benchmark::State& state) {
    const char* scale = std::getenv("NIDREL_SCALE");
    state.SetLabel(std::string(window_uses_surface() ? "surface" : "renderer") + ", scale " +
                   (scale ? scale : "default"));
}

void BM_PresentWholePage(benchmark::State& state) {
    if (!open_window(state)) return;
    int step = 0;
    for (auto _ : state) {
        setrgbpalette(1, step & 63, 20, 40);
        ++step;
        window_present_now();
    }
    label(state);
}

void BM_PresentMovedCircle(benchmark::State& state) {
    if (!open_window(state)) return;
    int y = 240;
    for (auto _ : state) {
        setcolor(0);
        circle(320, y, 2);
        y = y == 240 ? 250 : 240;
        setcolor(14);
        circle(320, y, 2);
        window_present_now();
    }
    label(state);
}

BENCHMARK(BM_PresentWholePage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PresentMovedCircle)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
