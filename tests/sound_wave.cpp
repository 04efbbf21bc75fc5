// Looks at sound: the game's effects themselves, and mono 32-bit float
// sound at 48000 samples a second (a WAV of sound_capture, or the raw file
// of SDL's disk audio driver).
//   sound_wave effects             each effect: length, peak, loudness, and
//                                  how it starts and ends
//   sound_wave stats FILE          length, peak, clipped samples
//   sound_wave bursts FILE         each stretch of sound: start, length, peak
//   sound_wave match FILE CAPTURE [SILENT_FROM SILENT_TO]
//       whether there is sound at each moment the capture names, the file's
//       start and pace fitted to the capture (a device starts some time into
//       the run, and its pace differs a little from the clock's); between
//       SILENT_FROM and SILENT_TO (ms of the capture, each known to 300 ms)
//       there must be none.
//       Exit status 1 when not.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/sound.h"
#include "drivers/sound_synth.h"

namespace {

constexpr double RATE = SOUND_RATE;
// Quieter than this counts as silence.
constexpr float SILENCE = 0.004f;

std::vector<float> read_sound(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    if (bytes.compare(0, 4, "RIFF") == 0) {
        const std::size_t data = bytes.find("data");
        start = data == std::string::npos ? bytes.size() : data + 8;
    }
    std::vector<float> samples((bytes.size() - start) / sizeof(float));
    std::memcpy(samples.data(), bytes.data() + start, samples.size() * sizeof(float));
    return samples;
}

double ms_of(std::size_t sample) { return static_cast<double>(sample) * 1000.0 / RATE; }

// The loudest sample of [from, to).
float peak(const std::vector<float>& s, double from_ms, double to_ms) {
    const auto at = [&](double ms) {
        return static_cast<std::size_t>(std::clamp(ms * RATE / 1000.0, 0.0, static_cast<double>(s.size())));
    };
    float loudest = 0.0f;
    for (std::size_t i = at(from_ms); i < at(to_ms); ++i) loudest = std::max(loudest, std::fabs(s[i]));
    return loudest;
}

// A click is a jump out of silence or into it: every effect starts and ends
// at 0, and rises from it and falls to it over milliseconds.
int effects() {
    std::printf("| effect | length | peak | loudness (RMS) | first, last sample | peak of the first ms, of the last ms |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (int e = 0; e < SOUND_EFFECT_COUNT; ++e) {
        const effect_samples made = sound_of(static_cast<sound_effect>(e), SOUND_RATE);
        const std::vector<float> s(made.samples, made.samples + made.count);
        double energy = 0.0;
        for (float x : s) energy += static_cast<double>(x) * x;
        const double length_ms = ms_of(s.size());
        const float loudest = peak(s, 0, length_ms);
        const std::string late = made.delay > 0 ? " (starts " + std::to_string(made.delay * 1000 / SOUND_RATE) + " ms late)" : "";
        std::printf("| %s | %.0f ms%s | %.3f | %.3f | %.4f, %.4f | %.3f, %.3f |\n",
                    sound_effect_name(static_cast<sound_effect>(e)), length_ms, late.c_str(), static_cast<double>(loudest),
                    std::sqrt(energy / static_cast<double>(s.size())), static_cast<double>(s.front()),
                    static_cast<double>(s.back()), static_cast<double>(peak(s, 0, 1)),
                    static_cast<double>(peak(s, length_ms - 1, length_ms)));
    }
    return 0;
}

int stats(const std::vector<float>& s) {
    float loudest = 0.0f;
    std::size_t clipped = 0;
    for (float x : s) {
        loudest = std::max(loudest, std::fabs(x));
        if (std::fabs(x) >= 1.0f) ++clipped;
    }
    std::printf("length %.3f s, peak %.3f (%.1f dBFS), clipped samples %zu\n", ms_of(s.size()) / 1000.0,
                static_cast<double>(loudest), 20.0 * std::log10(std::max(loudest, 1e-9f)), clipped);
    return 0;
}

// The stretches of sound, with less than 10 ms of silence inside each:
// where each starts and ends, and its peak.
struct burst {
    double from_ms, to_ms;
    float peak;
};
std::vector<burst> bursts_of(const std::vector<float>& s) {
    std::vector<burst> found;
    const std::size_t gap = static_cast<std::size_t>(RATE / 100);
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::fabs(s[i]) < SILENCE) ++i;
        if (i == s.size()) break;
        const std::size_t first = i;
        std::size_t last = i, quiet = 0;
        float loudest = 0.0f;
        for (; i < s.size() && quiet < gap; ++i) {
            loudest = std::max(loudest, std::fabs(s[i]));
            if (std::fabs(s[i]) < SILENCE) {
                ++quiet;
            } else {
                quiet = 0;
                last = i;
            }
        }
        found.push_back({ms_of(first), ms_of(last + 1), loudest});
    }
    return found;
}

int bursts(const std::vector<float>& s) {
    for (const burst& b : bursts_of(s))
        std::printf("%.0f ms: %.0f ms, peak %.3f\n", b.from_ms, b.to_ms - b.from_ms, static_cast<double>(b.peak));
    return 0;
}

int match(const std::vector<float>& s, const char* capture_path, double silent_from, double silent_to) {
    std::vector<std::pair<double, std::string>> named;
    std::ifstream in(capture_path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        double ms = 0;
        std::string effect;
        if (words >> ms >> effect) named.emplace_back(ms, effect);
    }
    // Around the moments the sound went off and on, which the caller knows
    // to a few hundred milliseconds, an effect may sound or not.
    constexpr double MARGIN_MS = 300;
    const auto in_silence = [&](double ms) {
        return silent_to > silent_from && ms >= silent_from - MARGIN_MS && ms < silent_to + MARGIN_MS;
    };
    // An effect is heard when the file sounds within 40 ms of where the fit
    // puts it; whether each millisecond of the file sounds, once
    // (a running count of the loud milliseconds).
    std::vector<int> loud_before(static_cast<std::size_t>(ms_of(s.size())) + 2);
    for (std::size_t ms = 0; ms + 1 < loud_before.size(); ++ms)
        loud_before[ms + 1] = loud_before[ms] +
                              (peak(s, static_cast<double>(ms), static_cast<double>(ms + 1)) >= SILENCE * 2 ? 1 : 0);
    const auto heard_at = [&](double file_ms) {
        const auto at = [&](double ms) {
            return static_cast<std::size_t>(std::clamp(std::floor(ms), 0.0, static_cast<double>(loud_before.size() - 1)));
        };
        return loud_before[at(file_ms + 40)] > loud_before[at(file_ms - 10)];
    };
    // The fit: the start and pace at which most of the effects expected are
    // heard, and among those the one where every stretch of sound in the
    // file starts nearest an effect (each off by at most 100 ms counted).
    // Stretches merge effects close together, so they alone may fit more
    // than one way.
    const std::vector<burst> found = bursts_of(s);
    double best_start = 0, best_pace = 1, best = 1e18;
    int best_heard = -1;
    for (double pace = 0.95; pace <= 1.05; pace += 0.001)
        for (double start = -1000; start <= 1000; start += 2) {
            int heard = 0;
            for (const auto& n : named)
                if (!in_silence(n.first) && heard_at(start + n.first * pace)) ++heard;
            if (heard < best_heard) continue;
            double off = 0;
            for (const burst& b : found) {
                double nearest = 100;
                for (const auto& n : named) nearest = std::min(nearest, std::fabs(b.from_ms - (start + n.first * pace)));
                off += nearest;
            }
            if (heard > best_heard || off < best) {
                best_heard = heard;
                best = off;
                best_start = start;
                best_pace = pace;
            }
        }
    int faults = 0, expected = 0;
    for (const auto& n : named) {
        if (in_silence(n.first)) continue;
        ++expected;
        if (!heard_at(best_start + n.first * best_pace)) {
            std::printf("no sound at %.0f ms for %s\n", n.first, n.second.c_str());
            ++faults;
        }
    }
    std::printf("%d of %d effects heard; %zu stretches of sound, which start on average %.1f ms from an effect "
                "(the run at %.0f ms is the file's start, its pace %.3f of the clock's)\n",
                expected - faults, expected, found.size(), found.empty() ? 0.0 : best / static_cast<double>(found.size()),
                -best_start / best_pace, best_pace);
    if (silent_to > silent_from) {
        const float loudest = peak(s, best_start + (silent_from + MARGIN_MS) * best_pace,
                                   best_start + (silent_to - MARGIN_MS) * best_pace);
        int named_there = 0;
        for (const auto& n : named) named_there += in_silence(n.first) ? 1 : 0;
        std::printf("from %.0f to %.0f ms, where the capture names %d effects: peak %.4f\n", silent_from, silent_to,
                    named_there, static_cast<double>(loudest));
        if (loudest >= SILENCE) ++faults;
    }
    return faults == 0 && expected > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "effects") return effects();
    if (command == "stats" && argc == 3) return stats(read_sound(argv[2]));
    if (command == "bursts" && argc == 3) return bursts(read_sound(argv[2]));
    if (command == "match" && (argc == 4 || argc == 6))
        return match(read_sound(argv[2]), argv[3], argc == 6 ? std::atof(argv[4]) : 0, argc == 6 ? std::atof(argv[5]) : 0);
    std::fprintf(stderr, "usage: sound_wave effects | stats FILE | bursts FILE | match FILE CAPTURE [SILENT_FROM SILENT_TO]\n");
    return 2;
}
