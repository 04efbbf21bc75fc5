#include "drivers/sound_synth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

// --- the effects ---

enum class voice : uint8_t { square, triangle, noise };

// One note of an effect: a voice gliding from one pitch to another (for
// noise, the rate at which it changes), its level, how soon it decays (0
// holds the level to the release), a square's duty and a low-pass that
// rounds the edges of square and noise.
struct tone {
    voice kind;
    uint16_t start_ms, length_ms;
    float from_hz, to_hz;
    float level;
    float decay;
    float duty;
    float cutoff_hz;  // 0: none
};

constexpr int MAX_TONES = 6;
struct effect_design {
    uint16_t delay_ms;
    std::array<tone, MAX_TONES> tones;  // a tone of length 0 ends them
};

constexpr float ATTACK_MS = 4.0f;
constexpr float RELEASE_MS = 8.0f;
constexpr int TAIL_MS = 6;  // after the last tone, for the low-pass to settle

constexpr voice SQ = voice::square, TRI = voice::triangle, NOISE = voice::noise;

// Notes (Hz).
constexpr float G3 = 196.0f, C4 = 261.6f, E4 = 329.6f, G4 = 392.0f, A4 = 440.0f, C5 = 523.3f, E5 = 659.3f,
                G5 = 784.0f, B5 = 987.8f, C6 = 1046.5f, D6 = 1174.7f, E6 = 1318.5f;

// In the order of sound_effect. Levels are peaks before mixing; the
// frequent effects (a bump, a touch, a key) are the quietest.
const effect_design DESIGNS[SOUND_EFFECT_COUNT] = {
    // bump: a dull low thud with a breath of noise
    {0, {{{SQ, 0, 55, 130, 70, 0.09f, 1.2f, 0.5f, 900}, {NOISE, 0, 30, 2500, 1500, 0.035f, 1.5f, 0, 1500}}}},
    // touch: a short falling chirp, a nip
    {0, {{{TRI, 0, 70, 900, 420, 0.20f, 1.0f, 0, 0}, {NOISE, 0, 35, 7000, 7000, 0.04f, 2.0f, 0, 4000}}}},
    // item_door: two soft bells
    {0, {{{TRI, 0, 70, G5, G5, 0.17f, 1.0f, 0, 0}, {TRI, 60, 140, D6, D6, 0.17f, 1.0f, 0, 0}}}},
    // item_energy: three notes rising
    {0, {{{TRI, 0, 60, C5, C5, 0.17f, 0.6f, 0, 0}, {TRI, 55, 60, E5, E5, 0.17f, 0.6f, 0, 0},
          {TRI, 110, 130, G5, G5, 0.17f, 1.0f, 0, 0}}}},
    // take_door: a bright two-note pick-up, square over a triangle
    {0, {{{SQ, 0, 70, B5, B5, 0.07f, 0.5f, 0.25f, 5000}, {SQ, 65, 130, E6, E6, 0.07f, 1.0f, 0.25f, 5000},
          {TRI, 0, 70, B5 / 2, B5 / 2, 0.10f, 0.5f, 0, 0}, {TRI, 65, 130, E6 / 2, E6 / 2, 0.10f, 1.0f, 0, 0}}}},
    // door_open: a sliding door, rising
    {150, {{{TRI, 0, 260, 180, 360, 0.14f, 0.6f, 0, 0}, {NOISE, 0, 260, 1600, 500, 0.05f, 0.5f, 0, 1200}}}},
    // take_energy: a long rising sweep
    {0, {{{TRI, 0, 280, 300, 1200, 0.18f, 0.4f, 0, 0}, {SQ, 0, 280, 600, 2400, 0.035f, 0.4f, 0.5f, 4000}}}},
    // expire: falling away
    {0, {{{TRI, 0, 220, E5, E5 / 2, 0.13f, 1.2f, 0, 0}, {NOISE, 0, 120, 4000, 2000, 0.025f, 1.5f, 0, 3000}}}},
    // room: a low soft breath in
    {0, {{{TRI, 0, 240, G3, C4, 0.13f, 0.8f, 0, 0}, {NOISE, 0, 240, 900, 300, 0.035f, 0.8f, 0, 700}}}},
    // low_energy: two short beeps
    {0, {{{SQ, 0, 80, A4, A4, 0.07f, 0.3f, 0.5f, 2500}, {TRI, 0, 80, A4, A4, 0.08f, 0.3f, 0, 0},
          {SQ, 160, 80, A4, A4, 0.07f, 0.3f, 0.5f, 2500}, {TRI, 160, 80, A4, A4, 0.08f, 0.3f, 0, 0}}}},
    // dead: four notes falling, the last held
    {0, {{{SQ, 0, 170, G4, G4, 0.08f, 0.4f, 0.5f, 3000}, {SQ, 160, 170, E4, E4, 0.08f, 0.4f, 0.5f, 3000},
          {SQ, 320, 170, C4, C4, 0.08f, 0.4f, 0.5f, 3000}, {SQ, 480, 520, G3, G3, 0.08f, 0.9f, 0.5f, 3000},
          {TRI, 480, 520, G3 / 2, G3 / 2, 0.12f, 0.9f, 0, 0}}}},
    // goal: four notes rising, the last held
    {0, {{{SQ, 0, 110, C5, C5, 0.07f, 0.3f, 0.25f, 5000}, {SQ, 100, 110, E5, E5, 0.07f, 0.3f, 0.25f, 5000},
          {SQ, 200, 110, G5, G5, 0.07f, 0.3f, 0.25f, 5000}, {SQ, 300, 450, C6, C6, 0.07f, 0.8f, 0.25f, 5000},
          {TRI, 0, 300, C5 / 2, G5 / 2, 0.12f, 0.2f, 0, 0}, {TRI, 300, 450, C5, C5, 0.12f, 0.8f, 0, 0}}}},
    // name_key: a tick
    {0, {{{SQ, 0, 25, 1200, 1200, 0.05f, 1.5f, 0.5f, 4000}}}},
    // name_erase: a lower tick
    {0, {{{SQ, 0, 30, 700, 700, 0.05f, 1.5f, 0.5f, 4000}}}},
    // name_full: a short low buzz
    {0, {{{SQ, 0, 70, 160, 160, 0.07f, 0.8f, 0.5f, 1500}}}},
    // eyes_open: a soft rising call
    {0, {{{TRI, 0, 170, A4, E5, 0.08f, 0.6f, 0, 0}}}},
    // eyes_close: the same, falling
    {0, {{{TRI, 0, 170, E5, A4, 0.07f, 0.8f, 0, 0}}}},
};

struct made_effect {
    std::vector<float> samples;
    int delay = 0;
};
std::array<made_effect, SOUND_EFFECT_COUNT> made;
int made_rate = 0;

// A 15-bit linear feedback shift register, as the noise of the old chips.
struct noise_source {
    uint16_t bits = 1;
    float step() {
        const uint16_t feedback = static_cast<uint16_t>((bits ^ (bits >> 1)) & 1);
        bits = static_cast<uint16_t>((bits >> 1) | (feedback << 14));
        return (bits & 1) ? 1.0f : -1.0f;
    }
};

// Adds one tone into the samples from its start.
void add_tone(const tone& t, int rate, std::vector<float>& out) {
    const int first = t.start_ms * rate / 1000;
    const int length = t.length_ms * rate / 1000;
    const float attack = ATTACK_MS * static_cast<float>(rate) / 1000.0f;
    const float release = RELEASE_MS * static_cast<float>(rate) / 1000.0f;
    const float alpha = t.cutoff_hz > 0 ? 1.0f - std::exp(-2.0f * static_cast<float>(M_PI) * t.cutoff_hz / static_cast<float>(rate))
                                        : 1.0f;
    // A square of another duty than a half is moved to centre on 0 and
    // scaled back to a peak of 1.
    const float offset = 2.0f * t.duty - 1.0f;
    const float square_scale = 1.0f / std::max(1.0f - offset, 1.0f + offset);
    noise_source noise;
    float noise_value = noise.step();
    double phase = 0.0;
    float filtered = 0.0f;
    const int end = std::min(static_cast<int>(out.size()), first + length + TAIL_MS * rate / 1000);
    for (int i = 0; first + i < end; ++i) {
        float x = 0.0f;
        if (i < length) {
            const double u = static_cast<double>(i) / length;
            const double hz = t.from_hz * std::pow(static_cast<double>(t.to_hz) / t.from_hz, u);
            phase += hz / rate;
            const bool wrapped = phase >= 1.0;
            if (wrapped) phase -= std::floor(phase);
            float wave = 0.0f;
            switch (t.kind) {
                case voice::square: wave = ((phase < t.duty ? 1.0f : -1.0f) - offset) * square_scale; break;
                case voice::triangle: wave = static_cast<float>(4.0 * std::fabs(phase - 0.5) - 1.0); break;
                case voice::noise:
                    if (wrapped) noise_value = noise.step();
                    wave = noise_value;
                    break;
            }
            const float envelope = std::min(1.0f, static_cast<float>(i) / attack) *
                                   std::min(1.0f, static_cast<float>(length - 1 - i) / release) *
                                   static_cast<float>(std::pow(1.0 - u, static_cast<double>(t.decay)));
            x = wave * envelope * t.level;
        }
        filtered += alpha * (x - filtered);
        out[static_cast<std::size_t>(first + i)] += filtered;
    }
}

void make_effects(int rate) {
    if (rate == made_rate) return;
    for (int e = 0; e < SOUND_EFFECT_COUNT; ++e) {
        const effect_design& design = DESIGNS[e];
        int end_ms = 0;
        for (const tone& t : design.tones)
            if (t.length_ms > 0) end_ms = std::max(end_ms, t.start_ms + t.length_ms);
        std::vector<float> samples(static_cast<std::size_t>((end_ms + TAIL_MS) * rate / 1000), 0.0f);
        for (const tone& t : design.tones)
            if (t.length_ms > 0) add_tone(t, rate, samples);
        // The low-pass has settled to nothing by the end; the last sample is
        // silence itself.
        if (!samples.empty()) samples.back() = 0.0f;
        made[static_cast<std::size_t>(e)].samples = std::move(samples);
        made[static_cast<std::size_t>(e)].delay = design.delay_ms * rate / 1000;
    }
    made_rate = rate;
}

// --- the mixer ---

constexpr int MAX_VOICES = 16;
struct playing {
    const float* samples = nullptr;  // nullptr: a free voice
    int count = 0;
    int at = 0;  // below 0 while the effect's delay runs
};
playing voices[MAX_VOICES];
int mixer_rate = SOUND_RATE;

// Requests from the game's thread to the audio thread: one writer, one
// reader, each moving only its own index.
constexpr int QUEUE_SIZE = 64;
constexpr uint8_t SILENCE_REQUEST = 255;
uint8_t queue[QUEUE_SIZE];
std::atomic<uint32_t> queue_written{0};
std::atomic<uint32_t> queue_read{0};

void request(uint8_t what) {
    const uint32_t w = queue_written.load(std::memory_order_relaxed);
    if (w - queue_read.load(std::memory_order_acquire) >= QUEUE_SIZE) return;  // full: dropped
    queue[w % QUEUE_SIZE] = what;
    queue_written.store(w + 1, std::memory_order_release);
}

// Fading out after a silence request, over SILENCE_FADE_MS.
constexpr float SILENCE_FADE_MS = 8.0f;
bool fading = false;
float fade = 1.0f;

void start_voice(int effect) {
    for (playing& v : voices) {
        if (v.samples != nullptr) continue;
        const made_effect& m = made[static_cast<std::size_t>(effect)];
        v.samples = m.samples.data();
        v.count = static_cast<int>(m.samples.size());
        v.at = -m.delay;
        return;
    }
    // Every voice busy: the new effect is dropped rather than cutting one
    // off, which would click.
}

void take_requests() {
    const uint32_t w = queue_written.load(std::memory_order_acquire);
    for (uint32_t r = queue_read.load(std::memory_order_relaxed); r != w; ++r) {
        const uint8_t what = queue[r % QUEUE_SIZE];
        if (what == SILENCE_REQUEST) {
            fading = true;
        } else if (what < SOUND_EFFECT_COUNT && !fading) {
            start_voice(what);
        }
        queue_read.store(r + 1, std::memory_order_release);
    }
}

// Past 0.9 the mix bends smoothly towards 1 and never reaches beyond it.
float limit(float x) {
    constexpr float knee = 0.9f;
    const float size = std::fabs(x);
    if (size <= knee) return x;
    const float bent = knee + (1.0f - knee) * std::tanh((size - knee) / (1.0f - knee));
    return x < 0 ? -bent : bent;
}

}  // namespace

effect_samples sound_of(sound_effect effect, int rate) {
    make_effects(std::clamp(rate, 8000, 192000));
    const made_effect& m = made[static_cast<std::size_t>(effect)];
    return {m.samples.data(), static_cast<int>(m.samples.size()), m.delay};
}

void mixer_open(int rate) {
    mixer_rate = std::clamp(rate, 8000, 192000);
    make_effects(mixer_rate);
    for (playing& v : voices) v = playing{};
    queue_read.store(queue_written.load());
    fading = false;
    fade = 1.0f;
}

void mixer_play(sound_effect effect) { request(static_cast<uint8_t>(effect)); }

void mixer_silence() { request(SILENCE_REQUEST); }

void mix(float* out, int frames) {
    take_requests();
    std::fill(out, out + frames, 0.0f);
    for (playing& v : voices) {
        if (v.samples == nullptr) continue;
        for (int i = 0; i < frames && v.samples != nullptr; ++i, ++v.at) {
            if (v.at < 0) continue;
            if (v.at >= v.count) {
                v = playing{};
                break;
            }
            out[i] += v.samples[v.at];
        }
    }
    if (fading) {
        const float step = 1000.0f / (SILENCE_FADE_MS * static_cast<float>(mixer_rate));
        for (int i = 0; i < frames; ++i) {
            out[i] *= fade;
            fade = std::max(0.0f, fade - step);
        }
        if (fade <= 0.0f) {
            for (playing& v : voices) v = playing{};
            fading = false;
            fade = 1.0f;
        }
    }
    for (int i = 0; i < frames; ++i) out[i] = limit(out[i]);
}

int mixer_voices() {
    int count = 0;
    for (const playing& v : voices)
        if (v.samples != nullptr) ++count;
    return count;
}
