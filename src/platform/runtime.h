// Run-time switches, scripted input, the event trace and the orderly end
// request: what the environment asks of a run, shared by both drivers.
#pragma once
#include <cstdint>
#include <string>

// Opens the trace, reads and checks the environment and the script. On a fault
// prints "nidrel: NAME:LINE: reason" on standard error and returns false; the
// caller then ends the run with status 2.
bool platform_start();

// The part of platform_start that checks and takes the switches NIDREL_VIDEO,
// NIDREL_SEED, NIDREL_TIME_LIMIT, NIDREL_SCALE, NIDREL_FULLSCREEN,
// NIDREL_PRESENT and NIDREL_SHOT, with the values that lookup gives (nullptr or empty: not set);
// opens nothing. Faults are reported as by platform_start.
bool take_switches(const char* (*lookup)(const char* name));
// The part that reads the NIDREL_SCRIPT file: its commands, timed from the
// start of the run, replace the scripted input. Faults are reported as by
// platform_start.
bool load_script_file(const char* path);

// The seed for srand: NIDREL_SEED when set, else the low 16 bits of the time.
uint16_t startup_seed();

bool headless_video();
int window_scale_setting();      // 0 when NIDREL_SCALE is not set
bool window_fullscreen_setting();
// NIDREL_PRESENT=renderer: the window presents through SDL's renderer even
// where its surface could be had.
bool window_renderer_setting();
const char* shot_path_setting();  // nullptr when NIDREL_SHOT is not set

// One trace line "MS EVENT ARGS"; nothing when no trace is open.
void trace_event(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The last line "MS end STATUS"; closes the trace.
void trace_end(int status);

// Orderly end: requested by a signal, the window's close button, a script's
// quit or the time limit; acted on by the first kbhit that begins after it.
void request_end();
// Returns the handler it replaces.
using end_request_handler = void (*)();
end_request_handler set_end_request_handler(end_request_handler handler);

// Adds scripted input whose times count from now;
// false on a malformed line. For tests and tools that drive a run in process.
bool queue_script(const char* text);

// For tools that play the game in process: a source of input called first
// whenever due events are applied, and an observer of every trace event (its
// text without the time), called whether or not a trace file is open.
void set_input_source(void (*source)(uint64_t now_us));
void set_trace_observer(void (*observer)(const char* event));

// Applies what has become due at the current time: script commands, the time
// limit, signals. Called whenever the clock moves and by kbhit.
void apply_due_events();
// The earliest moment at which apply_due_events has something to do (a
// script command, the time limit; 0 when something is due now or an input
// source is set); UINT64_MAX when nothing is.
uint64_t next_due_event_us();
// Whether an end was requested (or a signal came) and not yet acted on.
bool end_requested();
// Acts on a pending end request by calling the handler (kbhit calls this).
void act_on_end_request();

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

// Writes the visible page and the registers as a palette PNG; reports a
// failure on standard error and returns false.
bool write_snapshot(const char* path);
// A snapshot named nidrel-YYYYMMDD-HHMMSS.png in the current directory, with
// -2, -3, ... after the time when a picture of that second is already there.
// The name it chose goes into *name when given.
bool write_dated_snapshot(std::string* name = nullptr);
