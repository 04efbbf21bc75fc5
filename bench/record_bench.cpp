// Recordings: how large a minute of play is, headless and in a window, how
// fast verify replays a game of ten minutes, and how long it takes over the
// largest recording it reads: one of a stranger's, grown with hostile lines. The games are the real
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
#include <iterator>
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

// nidrel-tool verify of a recording just under the size limit (64 MiB): the
// ten-minute game with, after its first line of tokens, polls the game never
// made (`range(0)` 0), or its data file lines repeated (1): it must be read,
// digested once and refused or replayed within seconds, in bounded memory.
void BM_verify_largest_recording(benchmark::State& state) {
    const scratch& dir = ten_minute_game();
    std::ifstream in(dir.file("game.rec"));
    const std::string game((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t first_event = game.find("\n= ") + 1;
    std::string filler;
    if (state.range(0) == 0) {
        filler = std::string(2 * 49, ' ');
        for (std::size_t i = 0; i < filler.size(); i += 2) filler[i] = '.';
        filler.back() = '\n';
    } else {
        std::size_t at = game.find("\nfile ") + 1;
        filler = game.substr(at, game.find('\n', at) + 1 - at);
    }
    std::string grown = game.substr(0, first_event);
    const std::size_t limit = (64u << 20) - game.size() - filler.size();
    while (grown.size() < limit) grown += filler;
    grown += game.substr(first_event);
    write(dir.file("largest.rec"), grown);
    const std::string command = "'" + std::string(NIDREL_TOOL) + "' verify largest.rec";
    for (auto _ : state) benchmark::DoNotOptimize(run(dir, command));
    state.counters["megabytes"] = static_cast<double>(grown.size()) / (1 << 20);
}
BENCHMARK(BM_verify_largest_recording)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
