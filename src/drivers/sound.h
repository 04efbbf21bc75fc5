// The game's sound effects: which effect each thing the game reports makes
// (its trace events, and the cues of platform/cues.h), and whether sound is
// on. Output only: nothing here is ever asked by the game, so sound never
// changes play, timing, page 0, the trace or a recording. The effects'
// sounds are sound_synth's; a driver that plays them installs a player.
#pragma once
#include <cstdint>

enum class sound_effect : uint8_t {
    bump,         // a wall bump (at most one every BUMP_GAP_US)
    touch,        // a creature's touch (at most one every TOUCH_GAP_US)
    item_door,    // a door item appears
    item_energy,  // an energy item appears
    take_door,    // a door item taken ...
    door_open,    // ... and its door opening, a moment later
    take_energy,  // an energy item taken
    expire,       // an item ran out of time
    room,         // a play room entered
    low_energy,   // the energy fell below a fifth, and again every LOW_ENERGY_REPEAT_US
    dead,         // "Life Force Diminished"
    goal,         // the goal reached
    name_key,     // a character typed into a name
    name_erase,   // Backspace in name entry
    name_full,    // a character into a full name's last place
    eyes_open,    // the title's eyes open ...
    eyes_close,   // ... and close
    count
};
constexpr int SOUND_EFFECT_COUNT = static_cast<int>(sound_effect::count);

// The effect's name, as a capture of a run writes it ("take_door").
const char* sound_effect_name(sound_effect effect);

constexpr uint64_t BUMP_GAP_US = 75000;
constexpr uint64_t TOUCH_GAP_US = 100000;
// Below this share of the full energy, in percent, the energy is low.
constexpr int LOW_ENERGY_PERCENT = 20;
constexpr uint64_t LOW_ENERGY_REPEAT_US = 1600000;
// After a room is entered with the energy low, the first warning comes this
// much later.
constexpr uint64_t LOW_ENERGY_IN_ROOM_US = 600000;

// What plays the effects: called as each one fires, at the platform's
// clock. One at a time; nullptr: none, and then the game's events are not
// looked at (sound_heard is false).
using sound_player = void (*)(sound_effect effect, uint64_t now_us);
void set_sound_player(sound_player player);
bool sound_heard();

// On or off: NIDREL_SOUND at start, then M and the page's sound button.
// Off, no effect fires; what the game reports is still followed, so that
// sound turned on in the middle of a room knows the energy.
void set_sound_on(bool on);
bool sound_on();
void toggle_sound();
// Told whenever sound goes on or off (a driver silences what plays, the page
// shows it); nullptr: none.
void set_sound_switch_listener(void (*listener)(bool on));

// What the game reports, as the observer hears it: a trace event's text
// ("take 1 door 45938"), a cue (game_cue and its value), and the clock
// moving on (the low-energy warning repeats by it, while a room is played:
// arrows_steer, which the round loop sets).
void hear_trace_event(uint64_t now_us, const char* event);
void hear_cue(uint64_t now_us, int cue, int value);
void hear_time(uint64_t now_us);
// Forgets what was heard, as at the start of a run.
void reset_sound_map();
