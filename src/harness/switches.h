// The run-time switches of the environment: NIDREL_VIDEO, NIDREL_SEED,
// NIDREL_TIME_LIMIT, NIDREL_SCALE, NIDREL_FULLSCREEN, NIDREL_SOUND,
// NIDREL_PRESENT, NIDREL_SHOT and NIDREL_REPLAY_SHOTS, checked at start.
#pragma once
#include <cstdint>
#include <string>

// Checks and takes the switches with the values that lookup gives (nullptr
// or empty: not set); opens nothing. On a fault prints "nidrel: NAME:LINE:
// reason" on standard error and returns false.
bool take_switches(const char* (*lookup)(const char* name));
// Prints a start-order fault "nidrel: NAME:LINE: reason"; returns false.
bool start_fault(const char* name, int line, const std::string& reason);

// The seed for srand: NIDREL_SEED when set, else the low 16 bits of the time.
uint16_t startup_seed();

bool headless_video();
int window_scale_setting();      // 0 when NIDREL_SCALE is not set
bool window_fullscreen_setting();
// NIDREL_PRESENT=renderer: the window presents through SDL's renderer even
// where its surface could be had.
bool window_renderer_setting();
const char* shot_path_setting();  // nullptr when NIDREL_SHOT is not set
// NIDREL_REPLAY_SHOTS: the folder a replay writes its recording's snapshots
// into; nullptr when not set.
const char* replay_shots_setting();

// The time limit: true once, when the clock first reaches it. A replay ends
// where its recording does, not at a limit of its own.
bool time_limit_reached(uint64_t now_us);
// When the time limit falls due; UINT64_MAX when there is none to come.
uint64_t time_limit_due_us();
