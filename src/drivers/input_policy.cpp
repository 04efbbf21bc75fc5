/*
 * Turns a driver's raw events into bytes in the keyboard buffer, or into a pause. A key press
 * comes through take_key_press before its text comes through take_text, and what the press leaves
 * in keypad_digit_given and sound_text_to_drop tells take_text which character to drop. The Pause
 * key and a lost focus merely set pause_asked; run_pause does the pausing, looping on a hook that
 * feeds events back into the same take_ functions, which then look for what ends the pause.
 * Controller and touch directions sit in one array of slots, from which repeat_directions sends
 * them again.
 */
#include "drivers/input_policy.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "drivers/sound.h"
#include "platform/end_request.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/snapshot.h"
#include "platform/timing.h"

namespace {

// All null until set_driver_hooks, so each call below tests its hook first.
driver_hooks hooks{};

bool pause_asked = false;
bool in_pause = false;
bool focus_came_back = false;  // while paused: then any key, click or button resumes

// The digit a keypad press just gave; the text that NumLock makes of the
// same press is dropped.
char keypad_digit_given = 0;

// The direction each controller holds, and when it repeats.
struct held_direction {
    char digit = 0;  // 0 for none
    uint64_t next_repeat_us = 0;
};
// The controllers' slots, and the touch controls' after them.
constexpr int DIRECTION_SLOTS = TOUCH_SLOT + 1;
held_direction directions[DIRECTION_SLOTS];

bool is_function_key(policy_key key, int& number) {
    // Relies on f1 to f12 being consecutive in policy_key: f1 gives 1, while keypad_0, just after
    // f12, gives 13 and is refused.
    const int n = static_cast<int>(key) - static_cast<int>(policy_key::f1) + 1;
    if (n < 1 || n > 12) return false;
    number = n;
    return true;
}

bool is_keypad_digit(policy_key key, char& digit) {
    const int n = static_cast<int>(key) - static_cast<int>(policy_key::keypad_0);
    if (n < 0 || n > 9) return false;
    digit = static_cast<char>('0' + n);
    return true;
}

// The driver's own keys, which never reach the game: Alt+Enter and F11
// toggle fullscreen, F12 writes a snapshot. True when the press was one.
bool driver_key(const key_press& press) {
    const bool enter = press.key == policy_key::enter || press.key == policy_key::keypad_enter;
    int number = 0;
    const bool function = is_function_key(press.key, number);
    if ((enter && (press.mods & MOD_ALT)) || (function && number == 11)) {
        // A repeat does nothing but is still reported as taken, so a held key toggles once and its
        // repeats don't go on to the game.
        if (!press.repeat && hooks.toggle_fullscreen) hooks.toggle_fullscreen();
        return true;
    }
    if (function && number == 12) {
        std::string path;
        // The order matters: a repeat writes no file, and the hook hears of a snapshot only once
        // it was written. Without a hook the file is still written.
        if (!press.repeat && write_dated_snapshot(&path) && hooks.snapshot_written)
            hooks.snapshot_written(path.c_str());
        return true;
    }
    return false;
}

// --- the sound key ---

// M toggles sound while a room is played or the game is paused, where the
// key would do nothing; elsewhere (the title, name entry) it is the game's.
// A press taken for sound drops the text it types, and a held M toggles
// once.
bool sound_text_to_drop = false;

bool is_sound_key(const key_press& press) {
    // Shift is let through, but Ctrl+M is not a sound key, so take_key_press can still send it as
    // character 13 while a tool takes the mouse.
    return press.letter == 'm' && (press.mods & (MOD_CTRL | MOD_ALT)) == 0;
}

bool sound_key(const key_press& press) {
    if (!is_sound_key(press) || !(arrows_steer() || in_pause)) return false;
    if (!press.repeat) toggle_sound();
    // Set for repeats too, as each repeat may type its own "m".
    sound_text_to_drop = true;
    return true;
}

bool sound_text(const char* text) {
    const bool drop = sound_text_to_drop && (text[0] == 'm' || text[0] == 'M') && text[1] == '\0';
    // Cleared whether or not the text matched, so one press can drop one text at most.
    sound_text_to_drop = false;
    return drop;
}

// --- the pause ---

void resume() { in_pause = false; }

void key_while_paused(const key_press& press) {
    // The driver's keys and M are tried before the resume, so they work during a pause without
    // ending it, even once the focus is back. Skipping repeats keeps a Pause key still held from
    // ending the pause it began.
    if (press.repeat || driver_key(press) || sound_key(press)) return;
    if (press.key == policy_key::pause || focus_came_back) resume();
}

unsigned char scan_code_of(policy_key key) {
    switch (key) {
        case policy_key::up: return SCAN_UP;
        case policy_key::down: return SCAN_DOWN;
        case policy_key::left: return SCAN_LEFT;
        case policy_key::right: return SCAN_RIGHT;
        case policy_key::home: return SCAN_HOME;
        case policy_key::end: return SCAN_END;
        case policy_key::page_up: return SCAN_PGUP;
        case policy_key::page_down: return SCAN_PGDN;
        case policy_key::insert: return SCAN_INS;
        case policy_key::del: return SCAN_DEL;
        default: return 0;
    }
}

bool is_arrow(policy_key key) {
    return key == policy_key::up || key == policy_key::down || key == policy_key::left ||
           key == policy_key::right;
}

void push_direction(held_direction& held, char digit, uint64_t now_us) {
    push_key(static_cast<unsigned char>(digit));
    held.next_repeat_us = now_us + CONTROLLER_REPEAT_US;
}

}  // namespace

void set_driver_hooks(const driver_hooks& given) { hooks = given; }

void reset_input_policy() {
    // The hooks are left installed.
    pause_asked = in_pause = focus_came_back = false;
    keypad_digit_given = 0;
    sound_text_to_drop = false;
    for (held_direction& held : directions) held = held_direction{};
}

void take_key_press(const key_press& press) {
    if (in_pause) {
        key_while_paused(press);
        return;
    }
    // A press may type no text, as a keypad digit without NumLock or an M during a pause, whose
    // text take_text ignores. Its mark is cleared here, or it would swallow the text of a later
    // key.
    keypad_digit_given = 0;
    sound_text_to_drop = false;
    if (driver_key(press) || sound_key(press)) return;
    note_key_modifiers(press.mods);
    // Tools that take the mouse get Ctrl and a letter as its control
    // character, as the console gave it.
    if (pointer_input() && (press.mods & MOD_CTRL) && press.letter >= 'a' && press.letter <= 'z') {
        push_key(static_cast<unsigned char>(press.letter - 'a' + 1));
        return;
    }
    if (press.key == policy_key::pause) {
        if (!press.repeat) {
            pause_asked = true;
            // May still be true from an earlier pause that the returning focus let any key end;
            // left so, any key would end this one too.
            focus_came_back = false;
        }
        return;
    }
    char digit = 0;
    if (is_keypad_digit(press.key, digit)) {
        push_key(static_cast<unsigned char>(digit));
        keypad_digit_given = digit;
        return;
    }
    int number = 0;
    if (is_function_key(press.key, number)) {
        // F11 and F12 were taken by driver_key above. F3 gives SCAN_F1 + 2.
        if (number <= 10) push_extended_key(static_cast<unsigned char>(SCAN_F1 + number - 1));
        return;
    }
    if (is_arrow(press.key) && arrows_steer()) {
        // Up and right held give dx 1 and dy -1, a diagonal; left and right together give dx 0. If
        // everything cancels, the press is used up without a key.
        const int dx = (press.arrows & ARROW_RIGHT ? 1 : 0) - (press.arrows & ARROW_LEFT ? 1 : 0);
        const int dy = (press.arrows & ARROW_DOWN ? 1 : 0) - (press.arrows & ARROW_UP ? 1 : 0);
        if (const char steer = direction_digit(dx, dy)) push_key(static_cast<unsigned char>(steer));
        return;
    }
    switch (press.key) {
        case policy_key::escape: push_key(27); return;
        case policy_key::enter:
        case policy_key::keypad_enter: push_key(13); return;
        case policy_key::backspace: push_key(8); return;
        case policy_key::tab: push_key(9); return;
        default: break;
    }
    // Keys without a scan code, letters among them, give 0 and push nothing here; their characters
    // come through take_text.
    if (const unsigned char scan = scan_code_of(press.key)) push_extended_key(scan);
}

void take_text(const char* text) {
    if (in_pause || sound_text(text)) return;
    const char digit = keypad_digit_given;
    keypad_digit_given = 0;
    if (digit != 0 && text[0] == digit && text[1] == '\0') return;
    // Bytes of multi-byte UTF-8 characters are all 128 or above and are skipped.
    for (const char* c = text; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        // Control characters are skipped as well: take_key_press has already pushed Enter, Tab,
        // Backspace and Escape.
        if (byte >= 32 && byte <= 126) push_key(byte);
    }
}

void take_focus_lost() {
    if (!in_pause) pause_asked = true;
    // A focus lost again during a pause takes back the right of any key or click to resume.
    focus_came_back = false;
}

void take_focus_back() {
    if (in_pause) focus_came_back = true;
}

void take_click() {
    if (in_pause && focus_came_back) resume();
}

void take_close() {
    request_end();
    if (in_pause) resume();
}

char controller_direction(int dpad_dx, int dpad_dy, double stick_x, double stick_y) {
    if (dpad_dx != 0 || dpad_dy != 0) return direction_digit(dpad_dx, dpad_dy);
    // Comparing squares avoids a root. A stick at (0.2, 0.2) gives 0.08, below 0.111, so no
    // direction; (0.3, 0.3) gives 0.18 and counts.
    if (stick_x * stick_x + stick_y * stick_y <= STICK_DEAD_ZONE * STICK_DEAD_ZONE) return 0;
    // Sector 0 is to the right, counting clockwise (y grows downwards).
    const int sector = static_cast<int>(std::lround(std::atan2(stick_y, stick_x) / (M_PI / 4))) & 7;
    // The rounded angle runs from -4 to 4, and & 7 wraps it: straight up is -2, which becomes 6,
    // and both -4 and 4 become 4, left.
    static constexpr int steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    return direction_digit(steps[sector][0], steps[sector][1]);
}

void take_direction(int slot, char digit, uint64_t now_us) {
    if (slot < 0 || slot >= DIRECTION_SLOTS || in_pause) return;
    held_direction& held = directions[slot];
    // A held direction is not pushed again here, however often the driver reports it. A release is
    // stored as 0, so the same direction afterwards counts as new.
    if (digit == held.digit) return;
    held.digit = digit;
    if (digit != 0) push_direction(held, digit, now_us);
}

void take_held_direction(int slot, char digit) {
    // Works during a pause too and pushes nothing. The repeat time stays as it was, so if it has
    // passed, the next repeat_directions sends the digit.
    if (slot >= 0 && slot < DIRECTION_SLOTS) directions[slot].digit = digit;
}

void take_button(controller_button button) {
    if (in_pause) {
        if (focus_came_back) resume();
        return;
    }
    switch (button) {
        case controller_button::a:
        case controller_button::start: push_key(13); break;
        case controller_button::b:
        case controller_button::back: push_key(27); break;
        case controller_button::other: break;
    }
}

void take_controller_gone(int slot) {
    // Without this the last direction of a controller that is gone would go on repeating.
    if (slot >= 0 && slot < DIRECTION_SLOTS) directions[slot] = held_direction{};
}

void repeat_directions(uint64_t now_us) {
    if (in_pause) return;
    for (held_direction& held : directions) {
        if (held.digit == 0 || now_us < held.next_repeat_us) continue;
        push_key(static_cast<unsigned char>(held.digit));
        // Counts from the due time, not from now, to keep an even pace: due at 100000 and called
        // at 130000, the next is 200000. Called at 350000 it is 350001, so a late call sends one
        // key, not a burst.
        held.next_repeat_us = std::max(held.next_repeat_us + CONTROLLER_REPEAT_US, now_us + 1);
    }
}

uint64_t next_direction_repeat_us() {
    uint64_t next = UINT64_MAX;
    for (const held_direction& held : directions)
        if (held.digit != 0) next = std::min(next, held.next_repeat_us);
    return next;
}

bool pause_requested() { return pause_asked; }

bool paused() { return in_pause; }

void run_pause() {
    pause_asked = false;
    in_pause = true;
    platform::hold_clock(true);
    if (hooks.show_paused) hooks.show_paused(true);
    while (in_pause && !end_requested()) {
        // With no way to receive events nothing could resume, so the pause ends at once.
        if (!hooks.wait_for_events) break;
        hooks.wait_for_events(100000);
    }
    // Still true here when an end request or the missing hook ended the loop.
    in_pause = false;
    if (hooks.after_pause) hooks.after_pause();
    // Released after after_pause, so the time that hook takes does not count for the game.
    platform::hold_clock(false);
    if (hooks.show_paused) hooks.show_paused(false);
    // Drops a request made once in_pause was false, such as a focus loss reported from within a
    // hook.
    pause_asked = false;
    keypad_digit_given = 0;
}

// --- touch ---

void take_touch_direction(char digit, uint64_t now_us) { take_direction(TOUCH_SLOT, digit, now_us); }

void take_touch_key(unsigned char character) {
    if (in_pause) {
        if (focus_came_back) resume();
        return;
    }
    push_key(character);
}
