// Clock, delays, calendar time and the paced wait, under names of their own
// where they would clash with the C library.
#pragma once
#include <cstdint>

namespace platform {

constexpr double TICKS_PER_SECOND = 18.2;

// Timer ticks since program start, 18.2 a second.
int32_t clock();
// Seconds since program start as the tick count gives them.
double clock_seconds();
// Waits ms milliseconds.
void delay(int ms);
// Calendar time in seconds.
int64_t time();

// Microseconds since program start (virtual under the headless driver).
uint64_t now_us();
// The clock as the game reads it, in microseconds: now_us(), or the clock
// latched at the end of the last wait or poll, as the observer sees it (a
// replay gives the recorded reading). Every reading the game makes goes
// through it.
uint64_t clock_us();
// Readings of a real clock take the moment the last wait or poll ended, and
// a wait that oversleeps by less than 2 ms ends for the game when it was
// asked to (a recording of a window run asks for this, so that its readings
// repeat as a headless run's do). Off at start.
void latch_clock_readings(bool on);
// The moment a wait or poll ends, for latched readings.
void latch_clock();
// Real microseconds since program start less the time held, whatever the
// driver: the clock of the drivers that show something, and the pace a
// window replay keeps.
uint64_t real_clock_us();
// The first moment after now_us() at which clock() moves on.
uint64_t next_clock_tick_us();
// Holds the game's clock: while held, now_us() stands still; time spent held
// never counts for the game.
void hold_clock(bool held);
// Waits until now_us() reaches the given moment.
void pause_until(uint64_t moment_us);
// The tick pause of play: waits until its deadline, and tells the observer
// of the deadline (a replay checks the tick's end against it).
void pace_tick(uint64_t deadline_us);
// How many tick pauses there have been: a poll after one is paced already.
uint64_t paced_ticks();

}  // namespace platform

// Applies what has become due at the current time: the observer's first work
// (tools' input, signals), the driver's events and present, then the
// observer's due work (script commands, the time limit). Called whenever the
// clock moves and by kbhit.
void apply_due_events();
// The earliest moment at which apply_due_events has something to do for the
// observer (0 when something is due now); UINT64_MAX when nothing is.
uint64_t next_due_event_us();
