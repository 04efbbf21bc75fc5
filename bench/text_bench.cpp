#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "bench_support.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "platform/text_glyphs.h"

extern const char font_sans_jhf[];

namespace {

// One centred line of text, redrawn in a new colour each time as the game
// does when it flashes or erases a line.
void BM_outtextxy_line(benchmark::State& state, int font, int size, const char* text) {
    start_headless_graphics();
    settextstyle(font, HORIZ_DIR, size);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    int colour = 0;
    for (auto _ : state) {
        colour = (colour + 1) & 15;
        setcolor(colour);
        outtextxy(320, 200, text);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::strlen(text)));
    settextjustify(LEFT_TEXT, TOP_TEXT);
}
BENCHMARK_CAPTURE(BM_outtextxy_line, small_6_prompt, SMALL_FONT, 6, "press any key to continue");
BENCHMARK_CAPTURE(BM_outtextxy_line, sans_4_20_chars, SANS_SERIF_FONT, 4, "SCORE 004570 LEVEL 7");

void BM_textwidth(benchmark::State& state) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    for (auto _ : state) benchmark::DoNotOptimize(textwidth("press any key to continue"));
}
BENCHMARK(BM_textwidth);

// The one-off cost of reading a font at first use.
void BM_parse_sans_font(benchmark::State& state) {
    static glyph_font font;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parse_jhf(font_sans_jhf, &font));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_parse_sans_font);

}  // namespace
