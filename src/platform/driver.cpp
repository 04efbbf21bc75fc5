/*
 * Keeps the one driver in use, the settings for its next opening and whether it is open, and hands
 * opens and closes on to it so that a repeated call does nothing.
 */
#include "platform/driver.h"

namespace {

// No driver chosen: nothing is shown and a wait jumps the clock to its end.
uint64_t unset_clock_us = 0;
bool open_nothing(const display_settings&, char*, int) { return true; }
void nothing() {}
void jump(uint64_t until_us) {
    if (until_us > unset_clock_us) unset_clock_us = until_us;
}
uint64_t unset_now_us() { return unset_clock_us; }
const display_driver no_display = {"none", true, open_nothing, nothing, nothing, jump, nothing, unset_now_us};

const display_driver* current = &no_display;
display_settings settings;
bool is_open = false;

}  // namespace

const display_driver& display() { return *current; }

// close_display closes whichever driver is current at that moment, so a driver is chosen while the
// display is closed, before open_display.
void use_display(const display_driver* driver) { current = driver ? driver : &no_display; }

void set_display_settings(const display_settings& chosen) { settings = chosen; }

const display_settings& display_settings_in_use() { return settings; }

bool display_is_open() { return is_open; }

bool open_display(char* error, int error_size) {
    if (is_open) return true;
    is_open = current->open(settings, error, error_size);
    return is_open;
}

void close_display() {
    if (!is_open) return;
    is_open = false;
    current->close();
}
