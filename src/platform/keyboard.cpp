#include "platform/keyboard.h"

#include <algorithm>
#include <cstdint>

#include "platform/driver.h"
#include "platform/end_request.h"
#include "platform/observer.h"
#include "platform/timing.h"

namespace {

struct keystroke {
    unsigned char character;  // 0 for an extended key
    unsigned char scan_code;  // extended keys only
};

keystroke buffer[KEY_BUFFER_SIZE];
int head = 0;
int count = 0;

bool scan_held = false;       // second character of an extended key
unsigned char held_scan = 0;
bool pushed_back = false;     // a character given back with ungetch
unsigned char pushed_character = 0;

bool have_empty_poll = false;  // time of the last kbhit that found no key
uint64_t last_empty_poll_us = 0;
uint64_t last_empty_poll_ticks = 0;  // the tick pauses before it

constexpr uint64_t POLL_INTERVAL_US = 1000;

bool steering_arrows = false;
bool taking_text = false;

bool key_waiting() { return count > 0 || scan_held; }

// On a real clock, a polling loop waits on: between two moves of clock()
// nothing the game can see changes, unless a key, a script command or the
// time limit comes, and the driver wakes at once for an event.
void wait_for_event() {
    const uint64_t until = platform::next_clock_tick_us();
    for (;;) {
        if (key_waiting() || end_requested()) return;
        const uint64_t now = platform::now_us();
        const uint64_t due = std::min(until, next_due_event_us());
        if (due <= now) return;
        display().wait(due);
        apply_due_events();
    }
}

bool push(keystroke k) {
    if (count == KEY_BUFFER_SIZE) return false;
    buffer[(head + count) % KEY_BUFFER_SIZE] = k;
    ++count;
    if (observer().key_taken) observer().key_taken(k.character, k.scan_code);
    return true;
}

// kbhit as the driver gives it, before the recording sees it.
int poll_buffer() {
    apply_due_events();
    act_on_end_request();
    if (key_waiting()) return 1;
    // Two empty polls less than a millisecond apart: wait out the millisecond
    // so that a polling loop neither spins nor races the virtual clock. Polls
    // with a tick pause between them are paced already: a tick that came
    // late, its deadline passed, must not wait on for the clock to move.
    const uint64_t now = platform::now_us();
    if (have_empty_poll && now < last_empty_poll_us + POLL_INTERVAL_US &&
        platform::paced_ticks() == last_empty_poll_ticks) {
        platform::pause_until(last_empty_poll_us + POLL_INTERVAL_US);
        if (key_waiting()) return 1;
        if (display_is_open() && !display().virtual_clock) {
            wait_for_event();
            platform::latch_clock();
        }
        if (key_waiting()) return 1;
    }
    have_empty_poll = true;
    last_empty_poll_us = platform::now_us();
    last_empty_poll_ticks = platform::paced_ticks();
    return 0;
}

}  // namespace

namespace {

// Keys from the drivers and scripts never reach a replayed game.
bool kept_out() { return observer().keys_kept_out && observer().keys_kept_out(); }

}  // namespace

bool push_key(unsigned char character) { return !kept_out() && push({character, 0}); }

bool push_extended_key(unsigned char scan_code) { return !kept_out() && push({0, scan_code}); }

bool push_recorded_key(unsigned char character, unsigned char scan_code) {
    return push({character, scan_code});
}

void set_arrows_steer(bool in_play) { steering_arrows = in_play; }

bool arrows_steer() { return steering_arrows; }

void set_text_input(bool on) { taking_text = on; }

bool text_input() { return taking_text; }

void reset_keyboard() {
    head = count = 0;
    scan_held = pushed_back = false;
    have_empty_poll = false;
    steering_arrows = false;
    taking_text = false;
}

void drop_waiting_keys() {
    head = count = 0;
    scan_held = pushed_back = false;
}

int kbhit() {
    const run_observer& watcher = observer();
    if (watcher.replay_poll && watcher.replay_poll()) {
        act_on_end_request();
        return key_waiting() ? 1 : 0;
    }
    // A snapshot taken while kbhit looks is a replay's to take at this kbhit.
    if (watcher.wait_begins) watcher.wait_begins();
    const int result = poll_buffer();
    if (watcher.polled) watcher.polled();
    return result;
}

int getch() {
    if (pushed_back) {
        pushed_back = false;
        return pushed_character;
    }
    // A waiting key is taken at once; only an empty buffer is tested, once a
    // poll, until a key comes.
    if (!key_waiting() && observer().before_getch) observer().before_getch();
    if (!key_waiting())
        while (!kbhit()) {
        }
    if (scan_held) {
        scan_held = false;
        return held_scan;
    }
    const keystroke k = buffer[head];
    head = (head + 1) % KEY_BUFFER_SIZE;
    --count;
    if (k.character == 0 && k.scan_code != 0) {
        scan_held = true;
        held_scan = k.scan_code;
    }
    return k.character;
}

void ungetch(int character) {
    pushed_back = true;
    pushed_character = static_cast<unsigned char>(character);
}

char direction_digit(int dx, int dy) {
    static constexpr char digits[3][3] = {{'7', '8', '9'}, {'4', 0, '6'}, {'1', '2', '3'}};
    return digits[dy + 1][dx + 1];
}
