// Runs the game as nidrel does (the same switches, script, recording and
// replay), hearing it as a driver that plays sound would, and writes what it
// heard: each effect as it fired, one "MS EFFECT" a line, into CAPTURE; and
// with a WAV file named, the run's sound as the window's mixer makes it, at
// 48000 samples a second, mono, 32-bit float.
//   sound_capture CAPTURE WAV|- [game options ...]
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/program_end.h"
#include "drivers/sound.h"
#include "drivers/sound_synth.h"
#include "frame/startup.h"
#include "harness/harness.h"
#include "harness/record.h"
#include "harness/trace_file.h"

namespace {

struct fired {
    uint64_t at_us;
    sound_effect effect;
};
std::vector<fired> heard;

void capture(sound_effect effect, uint64_t now_us) { heard.push_back({now_us, effect}); }

void put32(std::ofstream& out, uint32_t v) {
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    out.write(bytes, 4);
}
void put16(std::ofstream& out, uint16_t v) {
    const char bytes[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

// Every effect started at its moment, mixed to two seconds past the last.
bool write_wav(const char* path) {
    mixer_open(SOUND_RATE);
    const uint64_t end_us = (heard.empty() ? 0 : heard.back().at_us) + 2000000;
    std::vector<float> samples(static_cast<std::size_t>(end_us * SOUND_RATE / 1000000));
    std::size_t done = 0;
    const auto mix_to = [&](std::size_t until) {
        if (until > samples.size()) until = samples.size();
        if (until > done) mix(samples.data() + done, static_cast<int>(until - done));
        done = std::max(done, until);
    };
    for (const fired& f : heard) {
        mix_to(static_cast<std::size_t>(f.at_us * SOUND_RATE / 1000000));
        mixer_play(f.effect);
    }
    mix_to(samples.size());
    std::ofstream out(path, std::ios::binary);
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * sizeof(float));
    out.write("RIFF", 4);
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 3);  // IEEE float
    put16(out, 1);
    put32(out, SOUND_RATE);
    put32(out, SOUND_RATE * 4);
    put16(out, 4);
    put16(out, 32);
    out.write("data", 4);
    put32(out, bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: sound_capture CAPTURE WAV|- [game options ...]\n");
        return 2;
    }
    const std::string capture_path = argv[1];
    const std::string wav_path = argv[2];
    // The game sees its own name and its options.
    argv[2] = argv[0];
    argc -= 2;
    argv += 2;
    if (!harness_start() || !start_recording_or_replay(argc, argv, data_file_limit)) {
        trace_end(2);
        return 2;
    }
    set_sound_player(capture);
    int game_argc = 0;
    char** game_argv = game_arguments(argc, argv, game_argc);
    int status = 0;
    try {
        run_game(game_argc, game_argv);
    } catch (const program_exit& ending) {
        std::fflush(stdout);
        trace_end(ending.status);
        status = ending.status;
    }
    std::FILE* out = std::fopen(capture_path.c_str(), "w");
    if (out == nullptr) return 3;
    for (const fired& f : heard)
        std::fprintf(out, "%llu %s\n", static_cast<unsigned long long>(f.at_us / 1000), sound_effect_name(f.effect));
    std::fclose(out);
    if (wav_path != "-" && !write_wav(wav_path.c_str())) return 3;
    return status;
}
