/*
 * Turns controller readings into key presses: a reading becomes a digit, follow_direction pushes
 * it on a change and sets the repeat time, and repeat_direction pushes it again while held.
 */
#include "drivers/controller.h"

#include <algorithm>
#include <cmath>

#include "platform/keyboard.h"

char controller_direction(int dpad_dx, int dpad_dy, double stick_x, double stick_y) {
    if (dpad_dx != 0 || dpad_dy != 0) return direction_digit(dpad_dx, dpad_dy);
    if (stick_x * stick_x + stick_y * stick_y <= STICK_DEAD_ZONE * STICK_DEAD_ZONE) return 0;
    // Sector 0 is to the right, counting clockwise (y grows downwards).
    const int sector = static_cast<int>(std::lround(std::atan2(stick_y, stick_x) / (M_PI / 4))) & 7;
    // Straight up gives an angle of -pi/2, which rounds to sector -2; the mask makes it 6, the
    // step {0, -1}.
    static constexpr int steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    return direction_digit(steps[sector][0], steps[sector][1]);
}

void follow_direction(held_direction& held, char digit, uint64_t now_us) {
    if (digit == held.digit) return;
    held.digit = digit;
    if (digit == 0) return;
    push_key(static_cast<unsigned char>(digit));
    held.next_repeat_us = now_us + CONTROLLER_REPEAT_US;
}

void repeat_direction(held_direction& held, uint64_t now_us) {
    if (held.digit == 0 || now_us < held.next_repeat_us) return;
    push_key(static_cast<unsigned char>(held.digit));
    // Counting from the due time keeps the rhythm when calls come slightly late. Due at 100000 but
    // called at 350000, the next is 350001, so a long stall gives one quick extra push, not a
    // burst.
    held.next_repeat_us = std::max(held.next_repeat_us + CONTROLLER_REPEAT_US, now_us + 1);
}

uint64_t direction_repeat_due(const held_direction& held) {
    return held.digit == 0 ? UINT64_MAX : held.next_repeat_us;
}

unsigned char button_key(controller_button button) {
    switch (button) {
        case controller_button::a:
        case controller_button::start: return 13;
        case controller_button::b:
        case controller_button::back: return 27;
        case controller_button::other: break;
    }
    return 0;
}
