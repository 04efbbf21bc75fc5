// The input policy: what the drivers' raw events mean to the game, written
// once for the window and the web page. A driver turns its own events into
// the calls below (a key press in the policy's key names, the text it
// typed, focus, a click, a controller's state) and does what the policy asks
// of it through its driver_hooks (toggle fullscreen, show the pause, wait for
// events); the policy puts the game's keys into the keyboard buffer:
//   - the keys as the console gave them: printable characters as typed,
//     Escape, Enter, Backspace, Tab, the extended keys as 0 and a scan code,
//     the keypad digits always digits;
//   - in play, an arrow press gives the keypad digit of all arrows held
//     (opposite ones cancel);
//   - Alt+Enter and F11 toggle fullscreen, F12 writes a snapshot; these, and
//     the Pause key, never reach the game;
//   - M toggles sound (drivers/sound.h) while a room is played or the game
//     is paused; then it never reaches the game, and elsewhere it does;
//   - Pause, or the focus lost, pauses: the game's clock stops and no key
//     reaches it until Pause again, or any key, click or button once the
//     focus is back, resumes (that key does not reach the game either);
//   - a controller's d-pad, else its left stick past a third of its travel,
//     gives the digit of its direction once when it changes and again every
//     CONTROLLER_REPEAT_US while held; A and Start give Enter, B and Back
//     Escape;
//   - the page's touch controls: a direction as a controller of its own
//     (TOUCH_SLOT), and keys.
// When to present is the pacing's (drivers/pacing.h).
#pragma once
#include <cstdint>

// Keys by what they are, whatever the driver calls them.
enum class policy_key : uint8_t {
    other,  // a key that gives its text, or nothing
    escape,
    enter,
    keypad_enter,
    backspace,
    tab,
    up,
    down,
    left,
    right,
    home,
    end,
    page_up,
    page_down,
    insert,
    del,
    pause,
    f1,  // f1 + n - 1 for Fn, n up to 12
    f12 = f1 + 11,
    keypad_0,  // keypad_0 + n for the keypad's digit n
    keypad_9 = keypad_0 + 9,
};

// The arrows held, as bits.
constexpr int ARROW_UP = 1, ARROW_DOWN = 2, ARROW_LEFT = 4, ARROW_RIGHT = 8;

struct key_press {
    policy_key key = policy_key::other;
    bool repeat = false;  // the system's repeat of a held key
    int mods = 0;         // MOD_SHIFT, MOD_CTRL, MOD_ALT (platform/pointer.h)
    int arrows = 0;       // the ARROW_ bits held with this press
    char letter = 0;      // 'a' to 'z' for a letter key, else 0
};

// What the policy asks of the driver that feeds it; each may be null.
struct driver_hooks {
    void (*toggle_fullscreen)();
    // F12's snapshot was written to the path (the page offers it for
    // download).
    void (*snapshot_written)(const char* path);
    // Paused: show page 0 dimmed with "Paused" over it, or the game again.
    void (*show_paused)(bool paused);
    // While paused: waits up to max_us for events and hands them to the
    // policy.
    void (*wait_for_events)(uint64_t max_us);
    // After a pause: drops the text, clicks and controller presses queued
    // meanwhile, and gives each controller's direction held now
    // (take_held_direction).
    void (*after_pause)();
};

void set_driver_hooks(const driver_hooks& hooks);
// Back to the state of a new window: not paused, no controller held.
void reset_input_policy();

void take_key_press(const key_press& press);
// Text the key typed (UTF-8); only printable ASCII reaches the game.
void take_text(const char* text);
void take_focus_lost();
void take_focus_back();
void take_click();
// The window's close button.
void take_close();

// Game controllers, by slot.
constexpr int CONTROLLER_SLOTS = 8;
constexpr uint64_t CONTROLLER_REPEAT_US = 100000;
// How often a driver reads its controllers.
constexpr uint64_t CONTROLLER_UPDATE_US = 10000;
// Of the stick's travel, in each axis's units of -1 to 1.
constexpr double STICK_DEAD_ZONE = 1.0 / 3.0;
// The digit of the d-pad's direction (dpad_dx, dpad_dy: -1, 0, 1; y grows
// downwards), else of the stick's (-1 to 1 each) in eight sectors of 45
// degrees; 0 for none.
char controller_direction(int dpad_dx, int dpad_dy, double stick_x, double stick_y);
enum class controller_button { a, b, back, start, other };
// A controller's direction as read now (a digit or 0).
void take_direction(int slot, char digit, uint64_t now_us);
// The same, held through a pause: not taken as new.
void take_held_direction(int slot, char digit);
void take_button(controller_button button);
// The controller of the slot is gone.
void take_controller_gone(int slot);
// Repeats the directions held whose repeat is due.
void repeat_directions(uint64_t now_us);
// When the next repeat is due; UINT64_MAX when nothing is held.
uint64_t next_direction_repeat_us();

// A pause was asked for (the Pause key, the focus lost) and not yet run.
bool pause_requested();
// Runs the pause: holds the game's clock, shows it, and takes events through
// the hooks until it ends (or an end is requested).
void run_pause();
bool paused();

// --- touch ---
// The touch controls of the web page: their direction is a controller of
// its own, given once when it changes and then repeated while held; their
// buttons give keys (Enter, Escape, S, I, or the key of a tap on the
// picture). While paused, a touch resumes once the focus is back, and gives
// nothing.
constexpr int TOUCH_SLOT = CONTROLLER_SLOTS;
void take_touch_direction(char digit, uint64_t now_us);
void take_touch_key(unsigned char character);
