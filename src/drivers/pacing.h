// The pace of the drivers that show the game on the real clock (the window
// and the web page), written once for both:
//   - the display's frames follow one another every FRAME_US of the real
//     clock;
//   - the driver's clock reads the real clock, or the moment the game has
//     run ahead to, whichever is later;
//   - a wait that ends within the frame under way takes no time: the clock
//     moves on to its end at once, so the ticks due within one frame run
//     back to back;
//   - a wait that ends in a later frame sleeps until that frame begins (an
//     event may end the sleep sooner) and then runs on the same way: a game
//     in play wakes once a frame, not once a tick, and no wait ends before
//     its end on the driver's clock;
//   - the system (the display, the browser) gets its turn at least every
//     LONGEST_RUN_US of real time, a sleep of no time if need be;
//   - a present at most once a frame; while the game runs ahead of the real
//     clock the changes wait for the end of the run, just before the driver
//     sleeps, so that the frame shows every tick run within it.
// The headless driver has none of this: its clock moves only in waits.
#pragma once
#include <cstdint>

constexpr uint64_t FRAME_US = 16667;
constexpr uint64_t LONGEST_RUN_US = 8000;

// Back to the state of a new display: not ahead, nothing presented.
void reset_pacing();

// The driver's clock at real time real_us.
uint64_t paced_clock_us(uint64_t real_us);
// Whether the game has run ahead of real time real_us.
bool running_ahead(uint64_t real_us);

// What a wait until until_us (of the driver's clock) does at real time
// real_us: either it is over now (the driver's clock then reads at least
// until_us), or the driver sleeps until the real moment wake_us or an event,
// calls turn_given, and asks again.
struct wait_plan {
    bool sleep;
    uint64_t wake_us;
};
wait_plan plan_wait(uint64_t until_us, uint64_t real_us);
// The driver gave the system its turn, which ended at real time real_us.
void turn_given(uint64_t real_us);

// Whether a present may be made now; run_ends when the driver is about to
// sleep. When the frame has had its present the changes wait, and
// present_wake_us says when to wake for them.
bool present_allowed(uint64_t real_us, bool run_ends);
void presented_at(uint64_t real_us);
// Whether the driver has presented since the pacing was reset.
bool presented_yet();
// When the next frame after the last present begins.
uint64_t next_present_us();
// When a sleep should end for changes that wait; UINT64_MAX when none do.
uint64_t present_wake_us();
