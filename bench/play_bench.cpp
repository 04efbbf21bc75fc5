// A tick of play with 40 creatures, and the building of a room screen.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "core/settings.h"
#include "gamedata/artwork.h"
#include "gamedata/room.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "play/creatures.h"
#include "play/doors.h"
#include "play/play_screen.h"
#include "play/player.h"
#include "play/round.h"
#include "play/status_bar.h"

namespace {

void start() {
    if (!start_headless_graphics()) return;
    // Art: wall blocks of colour 3 and a gauge.
    setactivepage(1);
    setfillstyle(SOLID_FILL, 3);
    bar(0, 0, 63, 16);
    bar(0, 20, 16, 83);
    setfillstyle(SOLID_FILL, 10);
    bar(GAUGE_PLACE.x1, GAUGE_PLACE.y1, GAUGE_PLACE.x2, GAUGE_PLACE.y2);
    setactivepage(0);
}

// A room: walled edges and a few wall blocks, as a play room is drawn.
void draw_play_room() {
    cleardevice();
    setfillstyle(SOLID_FILL, 3);
    bar(0, 0, 639, 16);
    bar(0, 443, 639, 459);
    bar(0, 0, 16, 459);
    bar(623, 0, 639, 459);
    for (int i = 0; i < 8; ++i) bar(60 + 70 * i, 100, 90 + 70 * i, 130);
}

// One tick at difficulty 5: the player steps (here back and forth, as a
// moving player does), the creatures move every second tick, the item value
// decays, the exit and item tests run.
void BM_play_tick(benchmark::State& state) {
    start();
    draw_play_room();
    player_x = 319;
    player_y = 229;
    energy = 30000;  // never runs out during the run
    platform::srand(1);
    spawn_creatures();
    const int period = difficulty_table[DIFFICULTY_ROWS - 1][CREATURE_PERIOD_COLUMN];
    int tick = 0;
    float value = 50000.0f;
    for (auto _ : state) {
        move_player((tick / 40) % 2 ? '4' : '6');
        if (tick % period == 0) update_creatures();
        value = decay_item_value(value);
        benchmark::DoNotOptimize(exit_at(player_x, player_y));
        benchmark::DoNotOptimize(item_touched(player_x, player_y, DOOR_TOP));
        ++tick;
        if (energy < 1000) energy = 30000;
    }
    free_creature_trails();
}
BENCHMARK(BM_play_tick);

// show_room of a 20-piece room: read, check, draw, bar, frames, gauge, fade.
void BM_show_room(benchmark::State& state) {
    start();
    char folder[] = "/tmp/nidrel-bench-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::string text = "Bench\n";
    for (int i = 0; i < 16; ++i) text += std::to_string(i * 4) + " 10 20\n";
    for (int piece = 0; piece < 20; ++piece) {
        text += piece % 2 ? "0 0 63 16\n" : "0 20 16 83\n";
        for (int k = 0; k < 6; ++k)
            text += std::to_string(20 + 90 * k) + " " + std::to_string(20 + 20 * piece) + "\n";
        text += "-1 -1\n";
    }
    FILE* f = std::fopen("1.0", "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    round_number = 0;
    clear_doors();
    for (auto _ : state) show_room(1);
    std::remove("1.0");
    rmdir(folder);
}
BENCHMARK(BM_show_room);

}  // namespace
