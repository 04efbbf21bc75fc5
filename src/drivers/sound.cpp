#include "drivers/sound.h"

#include <cstdio>
#include <cstring>

#include "platform/cues.h"
#include "platform/keyboard.h"

namespace {

// In the order of sound_effect.
constexpr const char* EFFECT_NAMES[SOUND_EFFECT_COUNT] = {
    "bump",       "touch", "item_door", "item_energy", "take_door",  "door_open", "take_energy", "expire",     "room",
    "low_energy", "dead",  "goal",      "name_key",    "name_erase", "name_full", "eyes_open",   "eyes_close",
};

sound_player player = nullptr;
bool switched_on = true;
void (*switch_listener)(bool) = nullptr;

// While a room is played (the round loop tells the platform, as for the
// arrow keys) the energy is warned of; between rooms, at the messages and
// however play ended, it is not.
bool in_play() { return arrows_steer(); }

// What the events told so far.
struct heard {
    int energy_percent = 100;
    bool low = false;  // below LOW_ENERGY_PERCENT in a room: warned of, and again by next_warning_us
    uint64_t next_warning_us = 0;
    bool bumped = false, touched = false;
    uint64_t last_bump_us = 0, last_touch_us = 0;
    int eyes_frame = -1;  // the title's last frame
};
heard state;

void fire(sound_effect effect, uint64_t now_us) {
    if (player != nullptr && switched_on) player(effect, now_us);
}

// At most one effect each gap: holding into a wall buzzes.
void fire_spaced(sound_effect effect, uint64_t now_us, bool& fired_before, uint64_t& last_us, uint64_t gap_us) {
    if (fired_before && now_us < last_us + gap_us) return;
    fired_before = true;
    last_us = now_us;
    fire(effect, now_us);
}

void warn_of_low_energy(uint64_t now_us) {
    fire(sound_effect::low_energy, now_us);
    state.next_warning_us = now_us + LOW_ENERGY_REPEAT_US;
}

void energy_now(uint64_t now_us, int percent) {
    state.energy_percent = percent;
    if (percent >= LOW_ENERGY_PERCENT) {
        state.low = false;
    } else if (!state.low && percent > 0 && in_play()) {
        state.low = true;
        warn_of_low_energy(now_us);
    }
}

bool starts_with(const char* text, const char* word) { return std::strncmp(text, word, std::strlen(word)) == 0; }

}  // namespace

const char* sound_effect_name(sound_effect effect) {
    const int i = static_cast<int>(effect);
    return i >= 0 && i < SOUND_EFFECT_COUNT ? EFFECT_NAMES[i] : "?";
}

void set_sound_player(sound_player given) { player = given; }

bool sound_heard() { return player != nullptr; }

void set_sound_on(bool on) {
    if (on == switched_on) return;
    switched_on = on;
    if (switch_listener) switch_listener(on);
}

bool sound_on() { return switched_on; }

void toggle_sound() { set_sound_on(!switched_on); }

void set_sound_switch_listener(void (*listener)(bool on)) { switch_listener = listener; }

void hear_trace_event(uint64_t now_us, const char* event) {
    int number = 0;
    char kind[16] = "";
    if (std::sscanf(event, "room %d", &number) == 1) {
        if (number == 0) return;  // the title room
        fire(sound_effect::room, now_us);
        // Still low from the room before: warned again soon.
        if (state.energy_percent < LOW_ENERGY_PERCENT && state.energy_percent > 0) {
            state.low = true;
            state.next_warning_us = now_us + LOW_ENERGY_IN_ROOM_US;
        }
    } else if (std::sscanf(event, "item %d %15s", &number, kind) == 2) {
        fire(std::strcmp(kind, "energy") == 0 ? sound_effect::item_energy : sound_effect::item_door, now_us);
    } else if (std::sscanf(event, "take %d %15s", &number, kind) == 2) {
        if (std::strcmp(kind, "energy") == 0) {
            fire(sound_effect::take_energy, now_us);
        } else {
            fire(sound_effect::take_door, now_us);
            fire(sound_effect::door_open, now_us);
        }
    } else if (starts_with(event, "expire ")) {
        fire(sound_effect::expire, now_us);
    } else if (starts_with(event, "dead ")) {
        state.low = false;
        fire(sound_effect::dead, now_us);
    } else if (starts_with(event, "goal ")) {
        fire(sound_effect::goal, now_us);
    }
}

void hear_cue(uint64_t now_us, int cue, int value) {
    switch (static_cast<game_cue>(cue)) {
        case game_cue::bump:
            fire_spaced(sound_effect::bump, now_us, state.bumped, state.last_bump_us, BUMP_GAP_US);
            break;
        case game_cue::touch:
            fire_spaced(sound_effect::touch, now_us, state.touched, state.last_touch_us, TOUCH_GAP_US);
            break;
        case game_cue::energy: energy_now(now_us, value); break;
        case game_cue::name_key:
            fire(value == NAME_KEY_ERASED ? sound_effect::name_erase
                 : value == NAME_KEY_FULL ? sound_effect::name_full
                                          : sound_effect::name_key,
                 now_us);
            break;
        case game_cue::title_eyes:
            // The eyes open with the frame after the closed one, and close
            // with the closed one after it.
            if (value == 1 && state.eyes_frame == 0) fire(sound_effect::eyes_open, now_us);
            if (value == 0 && state.eyes_frame == 1) fire(sound_effect::eyes_close, now_us);
            state.eyes_frame = value;
            break;
    }
}

void hear_time(uint64_t now_us) {
    if (state.low && in_play() && now_us >= state.next_warning_us) warn_of_low_energy(now_us);
}

void reset_sound_map() { state = heard{}; }
