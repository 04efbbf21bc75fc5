// Drawing primitives on the headless pages.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_support.h"
#include "platform/graphics.h"

namespace {

void start() {
    // Later calls return here, so the pattern is drawn at most once, before the timed loop.
    if (!start_headless_graphics()) return;
    setactivepage(1);
    // Bands of the 16 colours: pixel (5, 2) gets (35 + 6) % 16 = 9.
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) putpixel(x, y, (x * 7 + y * 3) % 16);
    setactivepage(0);
}

void BM_putimage_strip(benchmark::State& state) {
    start();
    setactivepage(1);
    // The strip is taken from page 1 before timing, so the loop measures only the copying onto
    // rows 120 to 239 of page 0.
    const image_block strip = grab_image(0, 0, 639, 119);
    setactivepage(0);
    for (auto _ : state) {
        putimage(0, 120, strip, COPY_PUT);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_putimage_strip);

void BM_getimage_strip(benchmark::State& state) {
    start();
    // Sized from the same corners as the getimage call below; the two must change together.
    image_block strip(imagesize(0, 0, 639, 119));
    setactivepage(1);
    for (auto _ : state) {
        getimage(0, 0, 639, 119, strip.data());
        benchmark::DoNotOptimize(strip.data());
    }
    setactivepage(0);
}
BENCHMARK(BM_getimage_strip);

void BM_getimage_sprite(benchmark::State& state) {
    start();
    // 17 by 22 pixels, since both corners count.
    image_block frame(imagesize(286, 0, 302, 21));
    setactivepage(1);
    for (auto _ : state) {
        getimage(286, 0, 302, 21, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    setactivepage(0);
}
BENCHMARK(BM_getimage_sprite);

// One pixel written and read back, as the player's and creatures' steps do.
void BM_putpixel_getpixel(benchmark::State& state) {
    start();
    int x = 0, y = 0, sum = 0;
    for (auto _ : state) {
        putpixel(x, y, 12);
        // Reads the right-hand neighbour of the pixel just written; the sum keeps the reads from
        // being optimised away.
        sum += getpixel(x + 1, y);
        x = (x + 3) % SCREEN_WIDTH;
        y = (y + 1) % 460;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_putpixel_getpixel);

}  // namespace
