// The display driver: what shows page 0, takes the keys and keeps the clock.
// Three of them, one file each: the window (SDL2), headless (a virtual clock,
// nothing shown) and the web page (emscripten). The build has window and
// headless natively, web and headless under emscripten; NIDREL_VIDEO picks
// one at start.
#pragma once
#include <cstdint>

struct display_driver {
    const char* name;  // as NIDREL_VIDEO names it
    // A clock that moves only in waits (headless): a wait jumps to its end.
    bool virtual_clock;
    // Opens the display at a whole scale (0: the driver's default). On
    // failure writes a reason into error and returns false.
    bool (*open)(int scale, bool fullscreen, char* error, int error_size);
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

extern const display_driver window_display;
extern const display_driver headless_display;
extern const display_driver web_display;

// The driver in use: the build's default until select_display names another.
const display_driver& display();
// Picks the driver NIDREL_VIDEO names (nullptr: the build's default); false
// when the build has none of that name.
bool select_display(const char* name);
// The names the build knows, for a message: "window or headless".
const char* display_names();
// Opens and closes the driver in use; open while graphics are started.
bool open_display(int scale, bool fullscreen, char* error, int error_size);
void close_display();
bool display_is_open();
