// Conversion of page 0 into window pixels, without SDL: the whole page (as
// after a palette change) and a play frame in which one small circle moved.
// Each is repeated and reported as mean, median and spread.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "drivers/present.h"
#include "platform/graphics.h"

namespace {

constexpr int PAGE_SIZE = SCREEN_WIDTH * SCREEN_HEIGHT;

std::vector<uint8_t> random_page() {
    std::mt19937 rng(1);
    std::vector<uint8_t> page(PAGE_SIZE);
    for (auto& p : page) p = static_cast<uint8_t>(rng() % COLOUR_COUNT);
    return page;
}

rgb6 registers[COLOUR_COUNT];

void set_registers() {
    for (int i = 0; i < COLOUR_COUNT; ++i)
        registers[i] = {static_cast<uint8_t>(i * 4), static_cast<uint8_t>(63 - i * 4),
                        static_cast<uint8_t>(i * 2)};
}

// A palette change: the colours are rebuilt and every row converted.
void BM_ConvertWholePage(benchmark::State& state) {
    const std::vector<uint8_t> page = random_page();
    std::vector<uint32_t> out(PAGE_SIZE);
    set_registers();
    uint32_t lut[COLOUR_COUNT];
    for (auto _ : state) {
        palette_to_argb(registers, lut);
        convert_rows(page.data(), lut, nullptr, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PAGE_SIZE);
}
BENCHMARK(BM_ConvertWholePage)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The same page by a plain per-pixel loop, for comparison.
void BM_PlainLoopWholePage(benchmark::State& state) {
    const std::vector<uint8_t> page = random_page();
    std::vector<uint32_t> out(PAGE_SIZE);
    set_registers();
    uint32_t lut[COLOUR_COUNT];
    palette_to_argb(registers, lut);
    for (auto _ : state) {
        for (int i = 0; i < PAGE_SIZE; ++i) out[i] = lut[page[i]];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PAGE_SIZE);
}
BENCHMARK(BM_PlainLoopWholePage)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// A 5x5 circle moved by ten rows: its old and its new five rows are flagged.
void BM_ConvertMovedCircle(benchmark::State& state) {
    const std::vector<uint8_t> page = random_page();
    std::vector<uint32_t> out(PAGE_SIZE);
    set_registers();
    uint32_t lut[COLOUR_COUNT];
    palette_to_argb(registers, lut);
    uint8_t rows[SCREEN_HEIGHT] = {};
    for (int y = 238; y <= 242; ++y) rows[y] = 1;
    for (int y = 248; y <= 252; ++y) rows[y] = 1;
    for (auto _ : state) {
        convert_rows(page.data(), lut, rows, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10 * SCREEN_WIDTH);
}
BENCHMARK(BM_ConvertMovedCircle)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
