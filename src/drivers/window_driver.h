// The SDL2 window driver (window_display in driver.h), and what benchmarks
// and tests use of it directly.
#pragma once
#include <cstdint>

#include "platform/driver.h"

// Opens the window at the settings' whole scale (0: the largest up to 2 that
// fits the desktop). On failure writes a reason into error and returns false.
bool window_open(const display_settings& settings, char* error, int error_size);
void window_close();
// Handles waiting window events (keys into the keyboard buffer, the close
// button as an end request, the driver's own keys).
void window_pump();
// Presents page 0 when it or the palette changed and a present is due.
void window_present();
// Both of these.
void window_service();
// Sleeps until an event arrives, a present falls due or max_us pass; with no
// window open, for max_us.
void window_sleep(uint64_t max_us);
// Presents page 0 at once, whether or not a present is due (benchmarks).
void window_present_now();
// True when the window presents through its surface, false when through SDL's
// renderer (forced with NIDREL_PRESENT=renderer, or no surface to be had).
bool window_uses_surface();
