// Recordings: how large a minute of play is, headless and in a window, and
// how fast verify replays a game of ten minutes. The games are the real
// binary's, played by a script of steering keys every quarter of a second
// (with Enter and x now and then to get past the messages, the table and the
// title after a death), in a scratch folder holding the default rounds.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

struct scratch {
    std::string path;
    scratch() {
        char name[] = "/tmp/nidrel-record-bench-XXXXXX";
        path = mkdtemp(name);
        for (const auto& entry : std::filesystem::directory_iterator(std::string(NIDREL_SOURCE_DIR) + "/data"))
            if (entry.path().filename() != "hiscores.dat")
                std::filesystem::copy(entry.path(), path + "/" + entry.path().filename().string());
    }
    ~scratch() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// A script of `seconds` of play.
std::string play_script(int seconds) {
    std::mt19937 rng(7);
    const char keys[] = "12346789";
    std::string text = "wait 0.3\nkey x\n";
    for (int quarter = 0; quarter < seconds * 4; ++quarter) {
        text += "wait 0.25\nkey ";
        text += quarter % 20 == 19 ? (quarter % 40 == 39 ? "x" : "enter") : std::string(1, keys[rng() % 8]);
        text += "\n";
    }
    return text + "quit\n";
}

// Runs a program in the folder with the environment added; its status.
int run(const scratch& dir, const std::string& command) {
    const std::string line = "cd '" + dir.path + "' && " + command + " > /dev/null 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::size_t size_of(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::size_t>(size);
}

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The ten-minute headless game, recorded once per process.
const scratch& ten_minute_game() {
    static scratch dir;
    static bool made = false;
    if (!made) {
        made = true;
        write(dir.file("play.script"), play_script(600));
        run(dir, "NIDREL_VIDEO=headless NIDREL_SEED=3 NIDREL_SCRIPT=play.script NIDREL_RECORD=game.rec '" +
                     std::string(NIDREL_BINARY) + "'");
    }
    return dir;
}

// Bytes a minute of a headless recording, from the ten-minute game.
void BM_recording_size_headless(benchmark::State& state) {
    const scratch& dir = ten_minute_game();
    const std::size_t bytes = size_of(dir.file("game.rec"));
    if (bytes == 0) state.SkipWithError("the game was not recorded");
    for (auto _ : state) benchmark::DoNotOptimize(bytes);
    state.counters["bytes_per_minute"] = static_cast<double>(bytes) / 10.0;
}
BENCHMARK(BM_recording_size_headless)->Iterations(1);

// Bytes a minute of a window recording: thirty seconds of the same play in a
// real window (needs a display; run under Xvfb).
void BM_recording_size_window(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under Xvfb or on a desktop)");
        return;
    }
    scratch dir;
    write(dir.file("play.script"), play_script(30));
    for (auto _ : state)
        run(dir, "NIDREL_VIDEO=window NIDREL_SEED=3 NIDREL_SCRIPT=play.script NIDREL_RECORD=game.rec '" +
                     std::string(NIDREL_BINARY) + "'");
    const std::size_t bytes = size_of(dir.file("game.rec"));
    if (bytes == 0) state.SkipWithError("the game was not recorded");
    state.counters["bytes_per_minute"] = static_cast<double>(bytes) * 2.0;
}
BENCHMARK(BM_recording_size_window)->Iterations(1)->Unit(benchmark::kSecond);

// nidrel-tool verify of the ten-minute game, process start included.
void BM_verify_ten_minute_game(benchmark::State& state) {
    const scratch& dir = ten_minute_game();
    const std::string command = "'" + std::string(NIDREL_TOOL) + "' verify game.rec";
    for (auto _ : state)
        if (run(dir, command) != 0) state.SkipWithError("verify did not say reproduced");
}
BENCHMARK(BM_verify_ten_minute_game)->Unit(benchmark::kMillisecond);

}  // namespace
