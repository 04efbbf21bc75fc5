// Room screens from the largest room files read (1 MiB): a quarter of a
// million put positions of one piece, of a large piece that never fills a
// row, and spread over 20 records.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/settings.h"
#include "gamedata/room.h"
#include "play/play_screen.h"
#include "platform/graphics.h"
#include "play/doors.h"

namespace {

struct piece {
    int x1, y1, x2, y2;
};

// A room file of the given pieces, as many positions as fit below the bound
// shared out in turn, each position (x, y) with x in 0..xs-1 and y in 0..ys-1.
std::string room_text(const std::vector<piece>& pieces, int xs, int ys) {
    std::string text = "Bench\n";
    for (int i = 0; i < 16; ++i) text += std::to_string(i * 4) + " 10 20\n";
    const std::size_t terminators = pieces.size() * 7;
    std::string lists[20];
    std::size_t used = text.size() + terminators + pieces.size() * 20;
    for (int k = 0; used < ROOM_FILE_LIMIT; ++k) {
        const std::size_t i = static_cast<std::size_t>(k) % pieces.size();
        const int n = k / static_cast<int>(pieces.size());
        const std::string pair = std::to_string(n % xs) + " " + std::to_string(n / xs % ys) + " ";
        if (used + pair.size() > ROOM_FILE_LIMIT) break;
        lists[i] += pair;
        used += pair.size();
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const piece& p = pieces[i];
        text += std::to_string(p.x1) + " " + std::to_string(p.y1) + " " + std::to_string(p.x2) +
                " " + std::to_string(p.y2) + "\n" + lists[i] + "\n-1 -1\n";
    }
    return text;
}

int position_count() {
    load_room(1);
    int n = 0;
    for (const clip_record& r : clip_records) {
        if (!r.used) break;
        for (const point_node* p = r.positions->next; p != r.positions; p = p->next) ++n;
    }
    free_room();
    return n;
}

// Times show_room, or with draw_only draw_room alone, of the room file text.
void run_room(benchmark::State& state, const std::string& text, bool draw_only) {
    start_headless_graphics();
    if (text.size() > ROOM_FILE_LIMIT) {
        state.SkipWithError("room file over the bound");
        return;
    }
    char folder[] = "/tmp/nidrel-bench-XXXXXX";
    // Back to where we were afterwards, or to /tmp when that is gone.
    char previous[4096] = "/tmp";
    if (!getcwd(previous, sizeof previous)) std::snprintf(previous, sizeof previous, "/tmp");
    if (!mkdtemp(folder) || chdir(folder) != 0) {
        state.SkipWithError("no scratch folder");
        return;
    }
    // Random art for the pieces, and the art page as it was afterwards.
    uint8_t* art = page_pixels_mut(1);
    const std::vector<uint8_t> saved_art(art, art + SCREEN_WIDTH * SCREEN_HEIGHT);
    std::mt19937 rng(3);
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i)
        art[i] = static_cast<uint8_t>(rng() % 16);
    FILE* f = std::fopen("1.0", "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    round_number = 0;
    clear_doors();
    state.counters["positions"] = position_count();
    state.counters["bytes"] = static_cast<double>(text.size());
    for (auto _ : state) {
        if (draw_only) {
            state.PauseTiming();
            load_room(1);
            check_room();
            cleardevice();
            state.ResumeTiming();
            draw_room();
            state.PauseTiming();
            free_room();
            state.ResumeTiming();
        } else {
            show_room(1);
        }
    }
    std::copy(saved_art.begin(), saved_art.end(), art);
    std::remove("1.0");
    if (chdir(previous) != 0) state.SkipWithError("can't return");
    rmdir(folder);
}

// One 16x16 piece at 262,000 positions "x y " of one digit each.
const std::string& small_piece_room() {
    static const std::string text = room_text({{0, 0, 15, 15}}, 10, 10);
    return text;
}

// A 600x218 piece at x 0..39: column 639 stays bare, so no row ever fills.
const std::string& large_piece_room() {
    static const std::string text = room_text({{0, 0, 599, 217}}, 40, 10);
    return text;
}

// 20 large pieces sharing the positions, none filling a row.
const std::string& twenty_record_room() {
    static const std::string text = [] {
        std::vector<piece> pieces;
        for (int i = 0; i < 20; ++i)
            pieces.push_back(i % 2 ? piece{0, 12 * i, 599, 12 * i + 99}
                                   : piece{319, 10 * i, 0, 10 * i + 203});
        return room_text(pieces, 40, 10);
    }();
    return text;
}

// 20 pieces of 272x480, the tallest block, at many distinct places leaving
// column 639 bare: the most rows checked per byte of room file.
const std::string& tall_piece_room() {
    static const std::string text = [] {
        std::vector<piece> pieces;
        for (int i = 0; i < 20; ++i) pieces.push_back({i, 0, i + 271, 479});
        return room_text(pieces, 100, 100);
    }();
    return text;
}

void BM_show_room_small_piece(benchmark::State& state) {
    run_room(state, small_piece_room(), false);
}
void BM_show_room_large_piece(benchmark::State& state) {
    run_room(state, large_piece_room(), false);
}
void BM_show_room_twenty_records(benchmark::State& state) {
    run_room(state, twenty_record_room(), false);
}
void BM_show_room_tall_pieces(benchmark::State& state) {
    run_room(state, tall_piece_room(), false);
}
void BM_draw_room_small_piece(benchmark::State& state) {
    run_room(state, small_piece_room(), true);
}
void BM_draw_room_large_piece(benchmark::State& state) {
    run_room(state, large_piece_room(), true);
}
void BM_draw_room_twenty_records(benchmark::State& state) {
    run_room(state, twenty_record_room(), true);
}
void BM_draw_room_tall_pieces(benchmark::State& state) {
    run_room(state, tall_piece_room(), true);
}
BENCHMARK(BM_show_room_small_piece)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_show_room_large_piece)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_show_room_twenty_records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_show_room_tall_pieces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_draw_room_small_piece)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_draw_room_large_piece)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_draw_room_twenty_records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_draw_room_tall_pieces)->Unit(benchmark::kMillisecond);

}  // namespace
