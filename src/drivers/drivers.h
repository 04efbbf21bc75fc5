// The display drivers this build has: the window (SDL2) and headless
// natively, the web page and headless under emscripten. NIDREL_VIDEO picks
// one by name at start.
#pragma once

#include "platform/driver.h"

extern const display_driver window_display;
extern const display_driver headless_display;
extern const display_driver web_display;

// Makes the driver of that name the one in use (nullptr: the build's
// default); false when the build has none of that name.
bool select_display(const char* name);
// The names the build knows, for a message: "window or headless".
const char* display_names();
// Whether the headless driver is the one in use.
bool headless_display_in_use();
