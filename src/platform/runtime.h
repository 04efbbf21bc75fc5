// What the environment asks of a run, shared by the drivers: the switches,
// the script queue, the trace, signals, the end request and the tools' hooks
// (a file pair each, all included here), and the start and the due events
// that join them.
#pragma once
#include <cstdint>
#include <string>

#include "platform/end_request.h"
#include "platform/script_queue.h"
#include "platform/signals.h"
#include "platform/switches.h"
#include "platform/tool_hooks.h"
#include "platform/trace.h"

// Opens the trace, reads and checks the environment and the script. On a fault
// prints "nidrel: NAME:LINE: reason" on standard error and returns false; the
// caller then ends the run with status 2.
bool platform_start();

// Applies what has become due at the current time: input of a tool, signals,
// the driver's events and present, script commands, the time limit. Called
// whenever the clock moves and by kbhit.
void apply_due_events();
// The earliest moment at which apply_due_events has something to do (a
// script command, the time limit; 0 when something is due now or an input
// source is set); UINT64_MAX when nothing is.
uint64_t next_due_event_us();

// An 8-bit colour.
struct rgb8 {
    uint8_t red, green, blue;
};
// Encodes an 8-bit PNG of width x height into bytes: with a palette of
// `entries` colours, one index a pixel (colour type 3); without one
// (nullptr), three bytes a pixel (RGB). False with the reason on failure.
bool encode_png(int width, int height, const uint8_t* pixels, const rgb8* palette, int entries,
                std::string& bytes, std::string& reason);
// The same without compression and without libpng: what the web build
// writes.
bool encode_png_stored(int width, int height, const uint8_t* pixels, const rgb8* palette,
                       int entries, std::string& bytes, std::string& reason);

// Writes the visible page and the registers as a palette PNG, a relative
// path into the folder the program was started in; reports a failure on
// standard error and returns false.
bool write_snapshot(const char* path);
// A snapshot named nidrel-YYYYMMDD-HHMMSS.png in the folder the program was
// started in, with -2, -3, ... after the time when a picture of that second
// is already there.
// The path it chose goes into *name when given.
bool write_dated_snapshot(std::string* name = nullptr);
