/*
 * Takes the run's settings through a lookup function, checks them and keeps them in file-level
 * variables that the small getters hand out. take_switches first returns to the defaults, then
 * goes through the switches one by one and stops at the first fault, so the getters are meaningful
 * only after it has succeeded. The seed and the time limit also depend on whether a recording is
 * being replayed: the replay supplies its own seed and holds the time limit off.
 */
#include "harness/switches.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drivers/drivers.h"
#include "drivers/sound.h"
#include "harness/record.h"
#include "harness/script.h"
#include "platform/driver.h"
#include "platform/timing.h"

namespace {

// One day in microseconds, the limit of a headless run that sets none.
constexpr uint64_t HEADLESS_TIME_LIMIT_US = 86400ull * 1000000ull;

// Kept apart from the value because 0 is a valid seed.
bool seed_given = false;
uint16_t seed_value = 0;
int scale_setting = 0;
bool fullscreen_setting = false;
bool renderer_setting = false;
std::string shot_path;
bool have_shot_path = false;
std::string replay_shots;
bool have_replay_shots = false;
bool have_time_limit = false;
uint64_t time_limit_us = 0;
// Set once the limit has been reported, so that it is reported a single time.
bool time_limit_passed = false;

// A decimal, leading zeros allowed, whose value lies in low..high.
bool decimal_in(const char* text, long low, long high, long& value) {
    while (text[0] == '0' && text[1] != '\0') ++text;
    // With leading zeros gone, nine digits fit in a long, so strtol cannot overflow. "007" reads
    // as 7, and "0" keeps its only digit. Empty text would read as 0, but take_switches treats an
    // empty value as not set and does not pass it on.
    if (std::strlen(text) > 9) return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    value = std::strtol(text, nullptr, 10);
    return value >= low && value <= high;
}

}  // namespace

bool start_fault(const char* name, int line, const std::string& reason) {
    std::fprintf(stderr, "nidrel: %s:%d: %s\n", name, line, reason.c_str());
    return false;
}

bool take_switches(const char* (*lookup)(const char* name)) {
    // An empty value counts as not set, so the checks below see only text with at least one
    // character.
    const auto variable = [lookup](const char* name) -> const char* {
        const char* value = lookup(name);
        return (value && *value) ? value : nullptr;
    };
    // Called again, it starts from the defaults.
    select_display(nullptr);
    seed_given = have_shot_path = have_replay_shots = have_time_limit = fullscreen_setting = false;
    renderer_setting = false;
    seed_value = 0;
    scale_setting = 0;
    time_limit_us = 0;
    shot_path.clear();
    replay_shots.clear();
    long value = 0;
    if (const char* video = variable("NIDREL_VIDEO")) {
        if (!select_display(video))
            return start_fault("NIDREL_VIDEO", 0, std::string("must be ") + display_names());
    }
    if (const char* seed = variable("NIDREL_SEED")) {
        if (!decimal_in(seed, 0, 65535, value))
            return start_fault("NIDREL_SEED", 0, "must be a decimal from 0 to 65535");
        seed_given = true;
        seed_value = static_cast<uint16_t>(value);
    }
    if (const char* limit = variable("NIDREL_TIME_LIMIT")) {
        if (!parse_seconds(limit, time_limit_us))
            return start_fault("NIDREL_TIME_LIMIT", 0, "must be seconds such as 60 or 2.5");
        have_time_limit = true;
    } else if (headless_video()) {
        // Depends on the display chosen from NIDREL_VIDEO above, so that switch has to be handled
        // before this one.
        have_time_limit = true;
        time_limit_us = HEADLESS_TIME_LIMIT_US;
    }
    if (const char* scale = variable("NIDREL_SCALE")) {
        if (!decimal_in(scale, 1, 8, value))
            return start_fault("NIDREL_SCALE", 0, "must be a whole scale from 1 to 8");
        scale_setting = static_cast<int>(value);
    }
    if (const char* full = variable("NIDREL_FULLSCREEN")) {
        // decimal_in skips leading zeros and would take "01"; the length check allows one digit
        // only.
        if (!decimal_in(full, 0, 1, value) || std::strlen(full) != 1)
            return start_fault("NIDREL_FULLSCREEN", 0, "must be 0 or 1");
        fullscreen_setting = value == 1;
    }
    reset_sound_map();
    // Sound is on by default; setting it here also undoes a 0 from an earlier call.
    set_sound_on(true);
    if (const char* sound = variable("NIDREL_SOUND")) {
        if (!decimal_in(sound, 0, 1, value) || std::strlen(sound) != 1)
            return start_fault("NIDREL_SOUND", 0, "must be 0 or 1");
        set_sound_on(value == 1);
    }
    if (const char* present = variable("NIDREL_PRESENT")) {
        // "surface" is accepted but changes nothing, as it is the default.
        if (std::strcmp(present, "renderer") == 0)
            renderer_setting = true;
        else if (std::strcmp(present, "surface") != 0)
            return start_fault("NIDREL_PRESENT", 0, "must be surface or renderer");
    }
    if (const char* shot = variable("NIDREL_SHOT")) {
        shot_path = shot;
        have_shot_path = true;
    }
    if (const char* folder = variable("NIDREL_REPLAY_SHOTS")) {
        replay_shots = folder;
        have_replay_shots = true;
    }
    display_settings settings;
    settings.scale = scale_setting;
    settings.fullscreen = fullscreen_setting;
    settings.renderer = renderer_setting;
    // Reached only when every switch has passed, so a fault leaves the display settings unsent.
    set_display_settings(settings);
    return true;
}

// A replayed seed comes first, then the one given, then the clock, which is read only when neither
// exists. A seed that did not come from a replay is recorded, so that the run can be repeated with
// it.
uint16_t startup_seed() {
    uint16_t seed = 0;
    if (replayed_seed(seed)) return seed;
    seed = seed_given ? seed_value : static_cast<uint16_t>(platform::time() & 0xFFFF);
    record_seed(seed);
    return seed;
}

bool headless_video() { return headless_display_in_use(); }
int window_scale_setting() { return scale_setting; }
bool window_fullscreen_setting() { return fullscreen_setting; }
bool window_renderer_setting() { return renderer_setting; }
// The pointer refers to the stored string and holds until take_switches runs again.
const char* shot_path_setting() { return have_shot_path ? shot_path.c_str() : nullptr; }
const char* replay_shots_setting() { return have_replay_shots ? replay_shots.c_str() : nullptr; }

// Reaching the limit exactly counts. The flag is set on that call, so later calls return false.
bool time_limit_reached(uint64_t now_us) {
    if (!have_time_limit || time_limit_passed || now_us < time_limit_us || replaying()) return false;
    time_limit_passed = true;
    return true;
}

// Uses the same conditions as time_limit_reached, so a caller that waits until this time then
// finds the limit reached.
uint64_t time_limit_due_us() {
    return have_time_limit && !time_limit_passed && !replaying() ? time_limit_us : UINT64_MAX;
}
