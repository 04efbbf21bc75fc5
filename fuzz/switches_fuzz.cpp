// Run-time switches: any values of NIDREL_VIDEO, NIDREL_SEED,
// NIDREL_TIME_LIMIT, NIDREL_SCALE, NIDREL_FULLSCREEN, NIDREL_SHOT,
// NIDREL_PRESENT, NIDREL_REPLAY_SHOTS and NIDREL_SOUND (one a line, in this
// order; a missing line leaves the variable unset) are taken as given, or
// refused with one "nidrel: NAME:0: reason" line.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "harness/switches.h"

namespace {

// The position in this table is the line number in the input and the index that the checks below
// pass to set(), such as set(3) for NIDREL_SCALE. Reordering it means changing those numbers too.
const char* const NAMES[] = {"NIDREL_VIDEO",      "NIDREL_SEED", "NIDREL_TIME_LIMIT",
                             "NIDREL_SCALE",      "NIDREL_FULLSCREEN", "NIDREL_SHOT",
                             "NIDREL_PRESENT",    "NIDREL_REPLAY_SHOTS",
                             "NIDREL_SOUND"};
constexpr int COUNT = sizeof NAMES / sizeof NAMES[0];

std::string values[COUNT];
// Kept apart from values because unset and empty differ: lookup answers nullptr for the first and
// "" for the second, while set() treats both as nothing.
bool given[COUNT];

// The pointer handed out points into values, so it holds only until the next input refills them.
const char* lookup(const char* name) {
    for (int i = 0; i < COUNT; ++i)
        if (std::strcmp(name, NAMES[i]) == 0) return given[i] ? values[i].c_str() : nullptr;
    invariant_failed("only the switches are looked up", name);
}

// The value when it is set and not empty, else nullptr.
const char* set(int i) { return given[i] && !values[i].empty() ? values[i].c_str() : nullptr; }

bool all_digits(const char* text) {
    // Without the test of *text an empty string would pass, since both lengths are 0.
    return *text && std::strspn(text, "0123456789") == std::strlen(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz_start();
    const std::string text = text_of(data, size);
    std::size_t pos = 0;
    for (int i = 0; i < COUNT; ++i) {
        // A final newline still opens one more line: "a" sets only the first variable, but "a\n"
        // also sets the second, to an empty value. Empty input sets none.
        given[i] = pos <= text.size() && !text.empty();
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        // Copying through c_str() stops at a zero byte, as a value in the environment would. The
        // copy may run over later lines, so it is then cut at the newline: "1\n7" is copied whole
        // and cut to "1".
        values[i] = given[i] ? std::string(text.c_str() + pos) : std::string();
        if (given[i] && values[i].size() > end - pos) values[i].resize(end - pos);
        pos = end + 1;
    }
    output_begin();
    const bool taken = take_switches(lookup);
    const captured_output output = output_end();
    require(output.out.empty(), "nothing goes to standard output", output.out);
    if (!taken) {
        const std::size_t colon = output.err.find(":0: ");
        // The first newline must be the last character, with at least one character of reason
        // before it. Empty output fails the prefix comparison first, so size() - 1 is never
        // reached with a size of 0.
        const bool shaped = output.err.compare(0, 15, "nidrel: NIDREL_") == 0 &&
                            colon != std::string::npos && colon + 4 < output.err.size() - 1 &&
                            output.err.find('\n') == output.err.size() - 1;
        require(shaped, "a refusal is one line nidrel: NAME:0: reason", output.err);
        // Skips the 8 characters of "nidrel: ".
        const std::string name = output.err.substr(8, colon - 8);
        bool known = false;
        for (const char* n : NAMES) known = known || name == n;
        require(known, "a refusal names a switch", name);
        // The settings are compared with the input only when all the switches were taken.
        return 0;
    }
    require(output.err.empty(), "taken switches print nothing", output.err);
    const char* video = set(0);
    require(headless_video() == (video && std::strcmp(video, "headless") == 0),
            "headless exactly when asked for");
    if (const char* seed = set(1))
        require(all_digits(seed) && startup_seed() == std::strtoul(seed, nullptr, 10),
                "the seed is the decimal given", seed);
    if (const char* scale = set(3))
        require(all_digits(scale) && window_scale_setting() == std::atoi(scale),
                "the scale is the decimal given", scale);
    else
        require(window_scale_setting() == 0, "no scale unless given");
    const char* full = set(4);
    require(window_fullscreen_setting() == (full && std::strcmp(full, "1") == 0),
            "fullscreen exactly when 1");
    const char* present = set(6);
    require(window_renderer_setting() == (present && std::strcmp(present, "renderer") == 0),
            "the renderer exactly when asked for");
    const char* shot = set(5);
    const char* taken_shot = shot_path_setting();
    // With no path given, or an empty one, the setting must be nullptr rather than "".
    require(shot ? taken_shot && std::strcmp(shot, taken_shot) == 0 : taken_shot == nullptr,
            "the shot path is the one given");
    return 0;
}
