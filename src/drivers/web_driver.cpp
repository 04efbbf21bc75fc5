// The web page's driver (emscripten): page 0 shown in a canvas through the
// palette, keys from the page's keydown events, waits that give the browser
// its turn. The page's side of it (canvas, key queue, files kept in the
// browser) is web/page.js.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "drivers/controller.h"
#include "drivers/drivers.h"
#include "drivers/present.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/end_request.h"
#include "platform/snapshot.h"
#include "platform/timing.h"

// The page's side. Each returns at once except js_wait, which gives the
// browser its turn until the time passes or a key comes.
EM_JS(int, js_open, (), { return Module.nidrel.open(); });
EM_JS(void, js_close, (), { Module.nidrel.close(); });
EM_JS(void, js_put_rows, (const uint32_t* pixels, int first, int last),
      { Module.nidrel.putRows(pixels, first, last); });
// The next key of the page's queue: its event.code into code, its text
// character (or 0) in bits 0-7 and the arrows held in bits 8-11 of the
// result; -1 when the queue is empty.
EM_JS(int, js_take_key, (char* code, int code_size), {
    const key = Module.nidrel.keys.shift();
    if (key === undefined) return -1;
    stringToUTF8(key.code, code, code_size);
    return key.text | key.arrows << 8;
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
EM_JS(int, js_read_pads, (int* buttons, double* sticks, int count),
      { return Module.nidrel.readPads(buttons, sticks, count); });
EM_JS(void, js_saved, (const char* path), {
    if (Module.nidrel) Module.nidrel.saved(UTF8ToString(path));
});

namespace {

// At most about 60 presents a second.
constexpr uint64_t PRESENT_INTERVAL_US = 16667;

// The picture as the canvas takes it: bytes red, green, blue, alpha.
uint32_t pixels[SCREEN_WIDTH * SCREEN_HEIGHT];
uint32_t colours[COLOUR_COUNT];
uint64_t last_present_us = 0;
bool presented = false;
bool changes_may_wait = false;

// The page's own events in its key queue, under names no key has.
constexpr const char* FOCUS_LOST = "nidrel-blur";
constexpr const char* FOCUS_BACK = "nidrel-focus";
constexpr const char* CLICK = "nidrel-click";

// Bits of the arrows held, as the page sends them.
constexpr int HELD_UP = 1, HELD_DOWN = 2, HELD_LEFT = 4, HELD_RIGHT = 8;

struct named_key {
    const char* code;
    unsigned char character;  // 0 for an extended key
    unsigned char scan_code;
};
constexpr named_key named_keys[] = {
    {"Escape", 27, 0},        {"Enter", 13, 0},          {"NumpadEnter", 13, 0},
    {"Backspace", 8, 0},      {"Tab", 9, 0},             {"Home", 0, SCAN_HOME},
    {"End", 0, SCAN_END},     {"PageUp", 0, SCAN_PGUP},  {"PageDown", 0, SCAN_PGDN},
    {"Insert", 0, SCAN_INS},  {"Delete", 0, SCAN_DEL},   {"ArrowUp", 0, SCAN_UP},
    {"ArrowDown", 0, SCAN_DOWN}, {"ArrowLeft", 0, SCAN_LEFT}, {"ArrowRight", 0, SCAN_RIGHT},
};

void run_pause();

// Game controllers as the page's Gamepad API gives them (the standard
// mapping), read every CONTROLLER_UPDATE_US once one has been seen. A button
// counts when it goes down; one held when its controller appears does not.
constexpr int MAX_PADS = 4;
constexpr int PAD_A = 0, PAD_B = 1, PAD_BACK = 8, PAD_START = 9;
constexpr int PAD_UP = 12, PAD_DOWN = 13, PAD_LEFT = 14, PAD_RIGHT = 15;
struct pad {
    int buttons = -1;  // -1: no controller in the slot
    held_direction direction;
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
                if (presses >> b.index & 1) push_key(button_key(b.button));
            follow_direction(pads[i].direction, pad_digit(reading, i), now);
        }
    }
    for (pad& p : pads) repeat_direction(p.direction, now);
}

// When the controllers next want the driver: their reading or a repeat.
uint64_t pads_due_us() {
    if (!pads_seen) return UINT64_MAX;
    uint64_t due = next_pad_read_us;
    for (const pad& p : pads) due = std::min(due, direction_repeat_due(p.direction));
    return due;
}

// One keydown of the page, as the window translates its keys: the keypad
// digits always digits, arrows steering in play, the rest as the console
// gave them; F12 writes a snapshot and downloads it; Pause, and the canvas
// losing the focus, pause.
void on_key(const char* code, int text, int arrows) {
    if (std::strcmp(code, "Pause") == 0 || std::strcmp(code, FOCUS_LOST) == 0) {
        run_pause();
        return;
    }
    if (std::strcmp(code, FOCUS_BACK) == 0 || std::strcmp(code, CLICK) == 0) return;
    if (std::strncmp(code, "Numpad", 6) == 0 && code[6] >= '0' && code[6] <= '9' && code[7] == 0) {
        push_key(static_cast<unsigned char>(code[6]));
        return;
    }
    for (int number = 1; number <= 12; ++number) {
        char name[4];
        std::snprintf(name, sizeof name, "F%d", number);
        if (std::strcmp(code, name) != 0) continue;
        if (number <= 10) push_extended_key(static_cast<unsigned char>(SCAN_F1 + number - 1));
        std::string shot;
        if (number == 12 && write_dated_snapshot(&shot)) js_download(shot.c_str());
        return;
    }
    if (std::strncmp(code, "Arrow", 5) == 0 && arrows_steer()) {
        const int dx = (arrows & HELD_RIGHT ? 1 : 0) - (arrows & HELD_LEFT ? 1 : 0);
        const int dy = (arrows & HELD_DOWN ? 1 : 0) - (arrows & HELD_UP ? 1 : 0);
        if (const char digit = direction_digit(dx, dy)) push_key(static_cast<unsigned char>(digit));
        return;
    }
    for (const named_key& key : named_keys) {
        if (std::strcmp(key.code, code) != 0) continue;
        if (key.character != 0)
            push_key(key.character);
        else
            push_extended_key(key.scan_code);
        return;
    }
    if (text >= 32 && text <= 126) push_key(static_cast<unsigned char>(text));
}

void on_save(const char* path, bool ok) {
    if (ok) js_saved(path);
}

// Every save reaches the browser's copy, whichever driver plays (a page run
// with video=headless keeps its table too).
[[maybe_unused]] const bool saves_watched = (set_save_observer(on_save), true);

bool open(const display_settings&, char* error, int error_size) {
    if (!js_open()) {
        std::snprintf(error, static_cast<std::size_t>(error_size), "no canvas on the page");
        return false;
    }
    presented = false;
    changes_may_wait = false;
    return true;
}

void close() { js_close(); }

void present_now() {
    page_changes changes;
    take_page_changes(&changes);
    changes_may_wait = false;
    last_present_us = platform::now_us();
    presented = true;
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

void present() {
    if (!page_changes_waiting()) return;
    if (presented && platform::now_us() - last_present_us < PRESENT_INTERVAL_US) {
        changes_may_wait = true;
        return;
    }
    present_now();
}

// Paused: the game's clock is held, no key reaches it, and the canvas shows
// page 0 dimmed with "Paused" over it (page 0 is not touched). Pause again,
// or any key or click once the canvas has the focus back, resumes; that key
// is dropped.
void run_pause() {
    platform::hold_clock(true);
    js_show_paused(1);
    bool focus_came_back = false;
    char code[32];
    for (bool paused = true; paused && !end_requested();) {
        js_wait(pads_seen ? static_cast<double>(CONTROLLER_UPDATE_US) / 1000.0 : 100.0);
        for (int key; paused && (key = js_take_key(code, sizeof code)) >= 0;) {
            if (std::strcmp(code, FOCUS_BACK) == 0)
                focus_came_back = true;
            else if (std::strcmp(code, FOCUS_LOST) == 0)
                focus_came_back = false;
            else if (std::strcmp(code, "Pause") == 0 || focus_came_back)
                paused = false;
        }
        // A controller's button resumes as a key does, and is dropped too.
        const pad_reading reading = read_pads();
        pads_seen = reading.slots > 0;
        for (int i = 0; i < MAX_PADS; ++i)
            if (take_pad_presses(reading, i) != 0 && focus_came_back) paused = false;
    }
    // A direction held through the pause is taken as held, not as new.
    const pad_reading reading = read_pads();
    for (int i = 0; i < MAX_PADS; ++i) {
        take_pad_presses(reading, i);
        if (reading.buttons[i] >= 0) pads[i].direction.digit = pad_digit(reading, i);
    }
    js_show_paused(0);
    platform::hold_clock(false);
}

void pump() {
    char code[32];
    for (int key; (key = js_take_key(code, sizeof code)) >= 0;) on_key(code, key & 0xFF, key >> 8 & 15);
    update_pads();
}

void wait(uint64_t until_us) {
    const uint64_t now = platform::now_us();
    uint64_t wake_us = until_us;
    if (changes_may_wait) wake_us = std::min(wake_us, last_present_us + PRESENT_INTERVAL_US);
    // Controllers tell nothing by themselves: they are read at their pace.
    wake_us = std::min(wake_us, pads_due_us());
    // Even a wait that is already over gives the browser a turn, so that a
    // loop of waits never holds the page.
    js_wait(wake_us > now ? static_cast<double>(wake_us - now) / 1000.0 : 0.0);
    if (changes_may_wait) present();
}

}  // namespace

const display_driver web_display = {"web", false, open, present, pump, wait, close, platform::real_clock_us};
