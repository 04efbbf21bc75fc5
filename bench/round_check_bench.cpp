// The round check of each default round, run in data/ (it reads only).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>

#include "authoring/round_check.h"
#include "bench_support.h"
#include "core/settings.h"

namespace {

void BM_check_default_round(benchmark::State& state) {
    start_headless_graphics();
    play_max_x = 639;
    play_max_y = 459;
    // The working directory belongs to the whole process, so it is kept here and restored after
    // the loop; /tmp stands in when it can't be read.
    char previous[4096] = "/tmp";
    if (!getcwd(previous, sizeof previous)) std::snprintf(previous, sizeof previous, "/tmp");
    if (chdir(NIDREL_SOURCE_DIR "/data") != 0) {
        state.SkipWithError("no data folder");
        return;
    }
    const int16_t round = static_cast<int16_t>(state.range(0));
    std::size_t problems = 0;
    // The counter adds up over the iterations: 2 problems a check show as 200 after 100
    // iterations.
    for (auto _ : state) problems += check_round(round).size();
    state.counters["problems"] = static_cast<double>(problems);
    if (chdir(previous) != 0) state.SkipWithError("can't return");
}

}  // namespace

// Each argument is a round number, read through range(0).
BENCHMARK(BM_check_default_round)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
