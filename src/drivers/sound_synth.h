// The effects' sounds, made at run time in the spirit of a PC speaker and an
// early sound card: square, triangle and noise voices, each note with a short
// envelope that starts and ends at silence, so nothing clicks. And a mixer
// of the effects playing, for a driver that mixes them itself (the window):
// effects are started from the game's thread and mixed on the audio thread.
#pragma once
#include <cstdint>

#include "drivers/sound.h"

constexpr int SOUND_RATE = 48000;

// One effect made at a rate: mono samples from -1 to 1, and how long after
// it fires it starts (the door opens a moment after its item is taken).
struct effect_samples {
    const float* samples;
    int count;
    int delay;  // samples
};
// The effect's samples at the rate (8000 to 192000); all effects are made
// again when the rate changes. Not for the audio thread.
effect_samples sound_of(sound_effect effect, int rate);

// The mixer. mixer_open makes the effects at the rate and starts empty;
// mixer_play and mixer_silence may be called from one thread while mix runs
// on another (neither waits for the other).
void mixer_open(int rate);
void mixer_play(sound_effect effect);
// What plays fades out within a few milliseconds.
void mixer_silence();
// The next frames of the mix, from -1 to 1.
void mix(float* out, int frames);
// Effects playing now (for tests).
int mixer_voices();
