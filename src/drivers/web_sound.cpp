#include "drivers/web_sound.h"

#include <emscripten.h>

#include "drivers/sound.h"
#include "drivers/sound_synth.h"

// The page's side. js_sound_rate is the rate of the page's audio, 0 until
// the player's first key, click or touch has started it.
EM_JS(int, js_sound_rate, (), { return Module.nidrel.soundRate(); });
EM_JS(void, js_sound_play, (int effect, const float* samples, int count, int rate, int delay),
      { Module.nidrel.playSound(effect, HEAPF32.subarray(samples >> 2, (samples >> 2) + count), rate, delay); });
EM_JS(void, js_sound_silence, (), { Module.nidrel.silenceSound(); });
// on: sound is on; chosen: the player chose it (the page keeps the choice).
EM_JS(void, js_sound_state, (int on, int chosen), { Module.nidrel.soundState(on, chosen); });

namespace {

bool started = false;

void play(sound_effect effect, uint64_t) {
    const int rate = js_sound_rate();
    if (rate == 0) return;
    const effect_samples made = sound_of(effect, rate);
    js_sound_play(static_cast<int>(effect), made.samples, made.count, rate, made.delay);
}

void switched(bool on) {
    if (!on) js_sound_silence();
    js_sound_state(on ? 1 : 0, 1);
}

}  // namespace

void web_sound_start() {
    if (started) return;
    started = true;
    set_sound_player(play);
    set_sound_switch_listener(switched);
    js_sound_state(sound_on() ? 1 : 0, 0);
}

void web_sound_stop() {
    if (!started) return;
    started = false;
    js_sound_silence();
    set_sound_player(nullptr);
    set_sound_switch_listener(nullptr);
}

void web_sound_button() { toggle_sound(); }
