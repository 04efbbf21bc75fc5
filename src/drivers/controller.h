// What a game controller gives the game, whichever driver reads it: the
// d-pad, else the left stick past a third of its travel, gives the keypad
// digit of its direction, once when the direction changes and again every
// CONTROLLER_REPEAT_US while held; A and Start give Enter, B and Back Escape.
#pragma once
#include <cstdint>

constexpr uint64_t CONTROLLER_REPEAT_US = 100000;
// How often a driver reads its controllers.
constexpr uint64_t CONTROLLER_UPDATE_US = 10000;
// Of the stick's travel, in each axis's units of -1 to 1.
constexpr double STICK_DEAD_ZONE = 1.0 / 3.0;

// The digit of the d-pad's direction (dpad_dx, dpad_dy: -1, 0, 1; y grows
// downwards), else of the stick's (-1 to 1 each) in eight sectors of 45
// degrees; 0 for none.
char controller_direction(int dpad_dx, int dpad_dy, double stick_x, double stick_y);

// The direction one controller holds, and when it repeats.
struct held_direction {
    char digit = 0;  // 0 for none
    uint64_t next_repeat_us = 0;
};
// Takes the direction just read: a new one is pushed at once.
void follow_direction(held_direction& held, char digit, uint64_t now_us);
// Pushes the direction again when its repeat is due.
void repeat_direction(held_direction& held, uint64_t now_us);
// When the next repeat is due; UINT64_MAX when nothing is held.
uint64_t direction_repeat_due(const held_direction& held);

// The key a button press gives: 13 for A and Start, 27 for B and Back, 0
// for any other button.
enum class controller_button { a, b, back, start, other };
unsigned char button_key(controller_button button);
