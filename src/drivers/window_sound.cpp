#include "drivers/window_sound.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "drivers/sound.h"
#include "drivers/sound_synth.h"

namespace {

// 20 ms a buffer at 48000 a second: an effect starts at most that late, and
// the audio thread wakes fifty times a second.
constexpr int BUFFER_FRAMES = 960;

SDL_AudioDeviceID device = 0;
bool started = false;
bool tried = false;          // since the start
bool said_no_device = false;  // in this run

void SDLCALL fill(void*, Uint8* stream, int bytes) {
    mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void play(sound_effect effect, uint64_t) {
    if (device != 0) mixer_play(effect);
}

// Standard error kept from the sound libraries while they look for a
// device: without one they tell of it in lines of their own, and the game
// says it once itself.
struct quiet_standard_error {
    int saved = -1;
    quiet_standard_error() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~quiet_standard_error() {
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
};

void open_device() {
    if (tried) return;
    tried = true;
    SDL_AudioSpec wanted{}, given{};
    wanted.freq = SOUND_RATE;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = BUFFER_FRAMES;
    wanted.callback = fill;
    bool opened = false;
    {
        quiet_standard_error quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &given, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
            opened = device != 0;
            if (!opened) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!opened) {
        if (!said_no_device)
            std::fprintf(stderr, "nidrel: no sound device (%s); the game plays without sound\n", SDL_GetError());
        said_no_device = true;
        return;
    }
    mixer_open(given.freq);
    SDL_PauseAudioDevice(device, 0);
}

void switched(bool on) {
    if (on)
        open_device();
    else
        mixer_silence();
}

}  // namespace

void window_sound_start() {
    if (started) return;
    started = true;
    set_sound_player(play);
    set_sound_switch_listener(switched);
    if (sound_on()) open_device();
}

void window_sound_stop() {
    if (!started) return;
    started = false;
    set_sound_player(nullptr);
    set_sound_switch_listener(nullptr);
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    device = 0;
    tried = false;
}
