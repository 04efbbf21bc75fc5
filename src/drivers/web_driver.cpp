// The web page's driver (emscripten): page 0 shown in a canvas through the
// palette, keys from the page's keydown events, waits that give the browser
// its turn. The page's side of it (canvas, key queue, files kept in the
// browser) is web/page.js.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "drivers/drivers.h"
#include "drivers/input_policy.h"
#include "drivers/pacing.h"
#include "drivers/present.h"
#include "drivers/web_sound.h"
#include "platform/cues.h"
#include "platform/end_request.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/snapshot.h"
#include "platform/timing.h"

// The page's side. Each returns at once except js_wait, which gives the
// browser its turn until the time passes or a key comes.
EM_JS(int, js_open, (), { return Module.nidrel.open(); });
EM_JS(void, js_close, (), { Module.nidrel.close(); });
// Rows first to last of the picture (640 pixels of 4 bytes a row, at
// pixels in the game's memory), which the page shows from there.
EM_JS(void, js_put_rows, (const uint32_t* pixels, int first, int last),
      { Module.nidrel.putRows(HEAPU8.buffer, pixels, first, last); });
// The next key of the page's queue: its event.code into code, its text
// character (or 0) in bits 0-7, the arrows held in bits 8-11, bit 12 set
// for a repeat and the modifiers in bits 13-15 (Shift, Ctrl, Alt) of the
// result; -1 when the queue is empty.
EM_JS(int, js_take_key, (char* code, int code_size), {
    const key = Module.nidrel.keys.shift();
    if (key === undefined) return -1;
    stringToUTF8(key.code, code, code_size);
    return key.text | key.arrows << 8 | (key.repeat ? 1 : 0) << 12 | (key.mods || 0) << 13;
});
EM_JS(void, js_wait, (double ms), {
    Asyncify.handleSleep(wakeUp => Module.nidrel.wait(ms, wakeUp));
});
EM_JS(void, js_download, (const char* path), { Module.nidrel.download(UTF8ToString(path)); });
EM_JS(void, js_show_paused, (int paused), { Module.nidrel.showPaused(paused); });
// The page's game controllers, once the browser has told of one: for each
// of up to `count` slots the buttons pressed as bits of the standard
// mapping's indices (-1 for an empty slot) and the left stick's two axes.
// Yields the number of slots, 0 while no controller has been seen.
EM_JS(int, js_read_pads, (int* buttons, double* sticks, int count), {
    const pads = Module.nidrel.readPads(count);
    pads.forEach((pad, i) => {
        HEAP32[(buttons >> 2) + i] = pad.buttons;
        HEAPF64[(sticks >> 3) + 2 * i] = pad.x;
        HEAPF64[(sticks >> 3) + 2 * i + 1] = pad.y;
    });
    return pads.length;
});
// The line beside the picture: where the player is ("" outside play).
EM_JS(void, js_show_place, (const char* text), { Module.nidrel.showPlace(UTF8ToString(text)); });
EM_JS(void, js_saved, (const char* path), {
    if (Module.nidrel) Module.nidrel.saved(UTF8ToString(path));
});
// What the game takes now, for the page's controls: bit 0 while arrows
// steer (a round is played), bit 1 while it takes text (name entry).
EM_JS(void, js_game_state, (int flags), { Module.nidrel.gameState(flags); });
// The direction the touch controls hold now (a digit's code or 0).
EM_JS(int, js_touch_digit, (), { return Module.nidrel.touchDigit; });

namespace {

// The picture as the canvas takes it: bytes red, green, blue, alpha.
uint32_t pixels[SCREEN_WIDTH * SCREEN_HEIGHT];
uint32_t colours[COLOUR_COUNT];

// The page's own events in its key queue, under names no key has.
struct page_event {
    const char* code;
    void (*take)(int text);  // text: the event's character, if it has one
};
const page_event page_events[] = {
    {"nidrel-blur", [](int) { take_focus_lost(); }},
    {"nidrel-focus", [](int) { take_focus_back(); }},
    {"nidrel-click", [](int) { take_click(); }},
    {"nidrel-sound", [](int) { web_sound_button(); }},
    {"nidrel-close", [](int) { take_close(); }},
    // The touch controls: a direction (its digit, or 0), a key.
    {"nidrel-touch", [](int text) { take_touch_direction(static_cast<char>(text), platform::now_us()); }},
    {"nidrel-key", [](int text) { take_touch_key(static_cast<unsigned char>(text)); }},
};

// Presents run on the real clock; controllers and the touch controls on the
// game's, the pacing's.
uint64_t real_now() { return platform::real_clock_us(); }

// The page's key names (event.code) as the policy names them; the arrows
// held come in the page's bits, which are the policy's.
struct named_key {
    const char* code;
    policy_key key;
};
constexpr named_key named_keys[] = {
    {"Escape", policy_key::escape},    {"Enter", policy_key::enter},
    {"NumpadEnter", policy_key::keypad_enter}, {"Backspace", policy_key::backspace},
    {"Tab", policy_key::tab},          {"Home", policy_key::home},
    {"End", policy_key::end},          {"PageUp", policy_key::page_up},
    {"PageDown", policy_key::page_down}, {"Insert", policy_key::insert},
    {"Delete", policy_key::del},       {"ArrowUp", policy_key::up},
    {"ArrowDown", policy_key::down},   {"ArrowLeft", policy_key::left},
    {"ArrowRight", policy_key::right}, {"Pause", policy_key::pause},
};

// Game controllers as the page's Gamepad API gives them (the standard
// mapping), read every CONTROLLER_UPDATE_US once one has been seen. A button
// counts when it goes down; one held when its controller appears does not.
constexpr int MAX_PADS = 4;
constexpr int PAD_A = 0, PAD_B = 1, PAD_BACK = 8, PAD_START = 9;
constexpr int PAD_UP = 12, PAD_DOWN = 13, PAD_LEFT = 14, PAD_RIGHT = 15;
struct pad {
    int buttons = -1;  // -1: no controller in the slot
};
pad pads[MAX_PADS];
bool pads_seen = false;
uint64_t next_pad_read_us = 0;

struct pad_reading {
    int buttons[MAX_PADS];
    double sticks[2 * MAX_PADS];
    int slots;
};

pad_reading read_pads() {
    pad_reading reading;
    reading.slots = std::min(js_read_pads(reading.buttons, reading.sticks, MAX_PADS), MAX_PADS);
    for (int i = std::max(reading.slots, 0); i < MAX_PADS; ++i) reading.buttons[i] = -1;
    return reading;
}

char pad_digit(const pad_reading& reading, int i) {
    const auto pressed = [&](int button) { return reading.buttons[i] >> button & 1; };
    return controller_direction(pressed(PAD_RIGHT) - pressed(PAD_LEFT), pressed(PAD_DOWN) - pressed(PAD_UP),
                                reading.sticks[2 * i], reading.sticks[2 * i + 1]);
}

// The buttons that went down since the last reading, which becomes the last.
int take_pad_presses(const pad_reading& reading, int i) {
    const int now = reading.buttons[i];
    const int before = pads[i].buttons < 0 ? now : pads[i].buttons;
    pads[i].buttons = now;
    if (now < 0) {
        if (before >= 0) take_controller_gone(i);
        pads[i] = pad{};
        return 0;
    }
    return now & ~before;
}

void update_pads() {
    const uint64_t now = platform::now_us();
    if (now >= next_pad_read_us) {
        next_pad_read_us = now + CONTROLLER_UPDATE_US;
        const pad_reading reading = read_pads();
        pads_seen = reading.slots > 0;
        for (int i = 0; i < MAX_PADS; ++i) {
            const int presses = take_pad_presses(reading, i);
            if (reading.buttons[i] < 0) continue;
            constexpr struct {
                int index;
                controller_button button;
            } buttons[] = {{PAD_A, controller_button::a},
                           {PAD_B, controller_button::b},
                           {PAD_BACK, controller_button::back},
                           {PAD_START, controller_button::start}};
            for (const auto& b : buttons)
                if (presses >> b.index & 1) take_button(b.button);
            take_direction(i, pad_digit(reading, i), now);
        }
    }
    repeat_directions(now);
}

// When the controllers next want the driver: their reading, or a repeat
// of theirs or of the touch controls.
uint64_t pads_due_us() {
    return std::min(pads_seen ? next_pad_read_us : UINT64_MAX, next_direction_repeat_us());
}

// One event of the page's queue, for the policy: a key press (and the text
// it typed), or the page's own focus and click events.
void on_key(const char* code, int packed) {
    for (const page_event& event : page_events)
        if (std::strcmp(code, event.code) == 0) {
            event.take(packed & 0xFF);
            return;
        }
    key_press press;
    press.arrows = packed >> 8 & 15;
    press.repeat = (packed >> 12 & 1) != 0;
    const int mods = packed >> 13 & 7;
    press.mods = (mods & 1 ? MOD_SHIFT : 0) | (mods & 2 ? MOD_CTRL : 0) | (mods & 4 ? MOD_ALT : 0);
    if (std::strncmp(code, "Numpad", 6) == 0 && code[6] >= '0' && code[6] <= '9' && code[7] == 0)
        press.key = static_cast<policy_key>(static_cast<int>(policy_key::keypad_0) + (code[6] - '0'));
    if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        const int number = std::atoi(code + 1);
        if (number >= 1 && number <= 12) press.key = static_cast<policy_key>(static_cast<int>(policy_key::f1) + number - 1);
    }
    for (const named_key& key : named_keys)
        if (std::strcmp(key.code, code) == 0) press.key = key.key;
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0)
        press.letter = static_cast<char>(code[3] - 'A' + 'a');
    // The key that resumes from a pause is dropped with the text it typed.
    const bool during_pause = paused();
    take_key_press(press);
    const char text[2] = {static_cast<char>(packed & 0xFF), '\0'};
    if (text[0] != 0 && !during_pause) take_text(text);
}

void snapshot_written(const char* path) { js_download(path); }

void on_save(const char* path, bool ok) {
    if (ok) js_saved(path);
}

// Every save reaches the browser's copy, whichever driver plays (a page run
// with video=headless keeps its table too).
[[maybe_unused]] const bool saves_watched = (set_save_observer(on_save), true);

void show_paused(bool now_paused) { js_show_paused(now_paused ? 1 : 0); }
void wait_paused(uint64_t max_us);
void after_pause();

bool open(const display_settings&, char* error, int error_size) {
    if (!js_open()) {
        std::snprintf(error, static_cast<std::size_t>(error_size), "no canvas on the page");
        return false;
    }
    reset_input_policy();
    reset_pacing();
    set_driver_hooks({nullptr, snapshot_written, show_paused, wait_paused, after_pause});
    web_sound_start();
    return true;
}

void close() {
    web_sound_stop();
    // Closed, the game is nowhere, whatever it was playing when it ended.
    js_show_place("");
    js_close();
}

// --- where the player is, beside the picture ---

void show_place() {
    std::string place;
    if (take_place_change(place)) js_show_place(place.c_str());
}

void present_now() {
    page_changes changes;
    take_page_changes(&changes);
    presented_at(real_now());
    int first = 0, last = -1;
    if (changes.palette) {
        const rgb6* registers = palette_registers();
        for (int i = 0; i < COLOUR_COUNT; ++i)
            colours[i] = 0xFF000000u | uint32_t{expand_component(registers[i].blue)} << 16 |
                         uint32_t{expand_component(registers[i].green)} << 8 |
                         expand_component(registers[i].red);
        convert_rows(page_pixels(0), colours, nullptr, pixels);
        last = SCREEN_HEIGHT - 1;
    } else if (changes.any_row) {
        convert_rows(page_pixels(0), colours, changes.rows, pixels);
        while (first < SCREEN_HEIGHT && !changes.rows[first]) ++first;
        last = SCREEN_HEIGHT - 1;
        while (last >= first && !changes.rows[last]) --last;
    }
    if (last >= first) js_put_rows(pixels, first, last);
}

void present_if_allowed(bool run_ends) {
    show_place();
    if (!page_changes_waiting() || !present_allowed(real_now(), run_ends)) return;
    present_now();
}

void present() { present_if_allowed(false); }

// While paused: the page's events for the policy, which may resume; a
// controller's button resumes as a key does.
void wait_paused(uint64_t max_us) {
    js_wait(static_cast<double>(pads_seen ? std::min(max_us, CONTROLLER_UPDATE_US) : max_us) / 1000.0);
    char code[32];
    for (int key; paused() && (key = js_take_key(code, sizeof code)) >= 0;) on_key(code, key);
    const pad_reading reading = read_pads();
    pads_seen = reading.slots > 0;
    for (int i = 0; i < MAX_PADS; ++i)
        if (take_pad_presses(reading, i) != 0) take_button(controller_button::other);
}

// A button pressed through the pause is dropped, and a direction held
// through it is taken as held, not as new.
void after_pause() {
    const pad_reading reading = read_pads();
    for (int i = 0; i < MAX_PADS; ++i) {
        take_pad_presses(reading, i);
        if (reading.buttons[i] >= 0) take_held_direction(i, pad_digit(reading, i));
    }
    take_held_direction(TOUCH_SLOT, static_cast<char>(js_touch_digit()));
}

// --- the page's state ---

// Tells the page what the game takes, when that changes.
int told_state = -1;

void tell_game_state() {
    const int state = (arrows_steer() ? 1 : 0) | (text_input() ? 2 : 0);
    if (state == told_state) return;
    told_state = state;
    js_game_state(state);
}

void pump() {
    char code[32];
    for (int key; !pause_requested() && (key = js_take_key(code, sizeof code)) >= 0;) on_key(code, key);
    if (pause_requested()) run_pause();
    update_pads();
    tell_game_state();
}

// The pacing decides: the wait is over at once (the game runs on within the
// frame), or the page shows what the run drew and gives the browser its
// turn until the frame the wait ends in, or a key.
void wait(uint64_t until_us) {
    const wait_plan plan = plan_wait(until_us, real_now());
    if (!plan.sleep) return;
    present_if_allowed(true);
    const uint64_t real = real_now();
    uint64_t wait_us = plan.wake_us > real ? plan.wake_us - real : 0;
    if (const uint64_t due = present_wake_us(); due != UINT64_MAX)
        wait_us = std::min(wait_us, due > real ? due - real : 0);
    // Controllers tell nothing by themselves: they are read at their pace,
    // on the game's clock.
    const uint64_t now = platform::now_us();
    if (const uint64_t due = pads_due_us(); due != UINT64_MAX)
        wait_us = std::min(wait_us, due > now ? due - now : 0);
    js_wait(static_cast<double>(wait_us) / 1000.0);
    turn_given(real_now());
    if (present_wake_us() != UINT64_MAX) present();
}

uint64_t now_us() { return paced_clock_us(real_now()); }

}  // namespace

const display_driver web_display = {"web", false, open, present, pump, wait, close, now_us};
