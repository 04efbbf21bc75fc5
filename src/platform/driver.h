// The display driver: what shows page 0, takes the keys and keeps the clock.
// The drivers themselves (the window, headless and the web page) are in
// src/drivers; the platform knows them only through this interface.
#pragma once
#include <cstdint>

// How the display is to be opened, as the run's switches ask.
struct display_settings {
    int scale = 0;            // a whole scale; 0 for the driver's default
    bool fullscreen = false;
    bool renderer = false;    // the window presents through SDL's renderer
};

struct display_driver {
    const char* name;  // as NIDREL_VIDEO names it
    // A clock that moves only in waits (headless): a wait jumps to its end.
    bool virtual_clock;
    // Opens the display. On failure writes a reason into error and returns
    // false.
    bool (*open)(const display_settings& settings, char* error, int error_size);
    // Shows page 0 through the palette, converting only the rows that
    // changed, when it or the palette changed and a present is due.
    void (*present)();
    // Takes waiting events: keys into the keyboard buffer, a close as an end
    // request, the driver's own keys.
    void (*pump)();
    // Waits until now_us() reaches until_us or an event arrives.
    void (*wait)(uint64_t until_us);
    void (*close)();
    // Microseconds since program start.
    uint64_t (*now_us)();
};

// The driver in use. Until one is chosen: none, which shows nothing, takes
// no keys and keeps a clock that moves only in waits.
const display_driver& display();
// Makes driver the one in use (nullptr: none).
void use_display(const display_driver* driver);
// How the next open_display opens it.
void set_display_settings(const display_settings& settings);
const display_settings& display_settings_in_use();
// Opens and closes the driver in use; open while graphics are started.
bool open_display(char* error, int error_size);
void close_display();
bool display_is_open();
