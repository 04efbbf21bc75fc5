// The mouse in page coordinates, and an overlay that the window draws over
// page 0 when it presents: for tools that work in the game's window. The
// overlay lives in the window's picture only: never in page 0, a snapshot or
// what getpixel reads. The game itself takes no mouse and draws no overlay.
#pragma once
#include <cstdint>

#include "platform/graphics.h"

constexpr int MOD_SHIFT = 1;
constexpr int MOD_CTRL = 2;
constexpr int MOD_ALT = 4;

enum pointer_kind { POINTER_MOTION, POINTER_DOWN, POINTER_UP };
struct pointer_event {
    pointer_kind kind;
    int x, y;    // page pixels; may lie off the page while a button is held
    int button;  // 1 left, 2 middle, 3 right; 0 for motion
    int mods;    // MOD_ bits held at the event
};

// Tool input on: the window reports mouse events, and Ctrl with a letter
// gives its control character (Ctrl+A 1 .. Ctrl+Z 26) as the console did.
void set_pointer_input(bool on);
bool pointer_input();
// The next waiting mouse event (the keyboard's kbhit lets the window queue
// them); false when none waits. At most POINTER_QUEUE wait; older motion is
// dropped first.
constexpr int POINTER_QUEUE = 256;
bool next_pointer_event(pointer_event* event);
// The modifiers held at the latest key press or mouse event.
int key_modifiers();

// The overlay: ARGB pixels over page 0, alpha 0 transparent, 255 opaque,
// between them blended. Draw into overlay_pixels() and then call
// overlay_changed(); clear_overlay() empties it.
uint32_t* overlay_pixels();
void overlay_changed();
void clear_overlay();

// For the window driver.
void queue_pointer_event(const pointer_event& event);
void note_key_modifiers(int mods);
// Whether the overlay changed since the last take, and whether any of it
// shows.
bool take_overlay_change();
// Whether the overlay changed since the last take, leaving it to be taken.
bool overlay_change_waiting();
bool overlay_shown();
// Blends the overlay row y into out (SCREEN_WIDTH pixels of red, green, blue
// held in a 32-bit pixel at the shifts given).
void blend_overlay_row(int y, uint32_t* out, int red_shift, int green_shift, int blue_shift);
