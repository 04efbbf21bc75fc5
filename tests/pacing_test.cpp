// The pacing of the window and the page through a fake driver on a clock of
// the test's own: the ticks due within a display frame run back to back and
// are presented once, at the end of the run; the driver sleeps once a frame;
// no wait ends before its end; the system gets its turn at least every
// LONGEST_RUN_US; keys that come while the driver sleeps reach the game
// within a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "drivers/drivers.h"
#include "drivers/pacing.h"
#include "platform/driver.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/timing.h"
#include "support.h"

namespace {

// The fake driver: its real clock moves only when it sleeps and when the
// test says the game worked; a key may be due to arrive at a real moment,
// which ends a sleep as an event does.
struct fake_state {
    uint64_t real_us = 0;
    std::vector<uint64_t> sleeps_at;    // the real moment each sleep began
    std::vector<uint64_t> wakes_at;     // and ended
    std::vector<uint64_t> presents_at;  // the real moment of each present
    std::vector<uint64_t> presented_clock;  // the driver's clock then
    uint64_t key_at_us = UINT64_MAX;
    int key = 0;
};
fake_state fake;

void deliver_due_key() {
    if (fake.real_us < fake.key_at_us) return;
    push_key(static_cast<unsigned char>(fake.key));
    fake.key_at_us = UINT64_MAX;
}

uint64_t fake_now() { return paced_clock_us(fake.real_us); }

void present_if(bool run_ends) {
    if (!page_changes_waiting() || !present_allowed(fake.real_us, run_ends)) return;
    page_changes taken;
    take_page_changes(&taken);
    presented_at(fake.real_us);
    fake.presents_at.push_back(fake.real_us);
    fake.presented_clock.push_back(fake_now());
}

bool fake_open(const display_settings&, char*, int) { return true; }
void fake_present() { present_if(false); }
void fake_pump() { deliver_due_key(); }
void fake_wait(uint64_t until_us) {
    const wait_plan plan = plan_wait(until_us, fake.real_us);
    if (!plan.sleep) return;
    present_if(true);
    fake.sleeps_at.push_back(fake.real_us);
    uint64_t wake = std::max(fake.real_us, plan.wake_us);
    if (const uint64_t wake_for_present = present_wake_us(); wake_for_present > fake.real_us)
        wake = std::min(wake, wake_for_present);
    fake.real_us = std::min(wake, std::max(fake.real_us, fake.key_at_us));
    fake.wakes_at.push_back(fake.real_us);
    turn_given(fake.real_us);
}
void fake_close() {}

const display_driver paced_display = {"paced", false, fake_open, fake_present, fake_pump,
                                      fake_wait, fake_close, fake_now};

struct pacing : testing::Test {
    void SetUp() override {
        start_headless_graphics();
        fake = fake_state{};
        // A moment on the real clock well into a run, not on a frame's edge.
        fake.real_us = 5 * 1000000 + 1234;
        reset_pacing();
        use_display(&paced_display);
    }
    void TearDown() override {
        use_display(&headless_display);
        reset_pacing();
        reset_keyboard();
    }

    // The round loop's ticks: each waits for its deadline, reads the clock,
    // takes a key if one waits, draws and works work_us of real time.
    // Returns the clock read at each tick and, for each, its deadline.
    struct tick_log {
        std::vector<uint64_t> deadlines, clocks, real;
        int keys_taken_at = -1;
    };
    static tick_log play(int ticks, uint64_t work_us, uint64_t first_deadline = UINT64_MAX) {
        tick_log log;
        uint64_t deadline = first_deadline != UINT64_MAX ? first_deadline : platform::clock_us() + 4000;
        for (int t = 0; t < ticks; ++t) {
            platform::pace_tick(deadline);
            log.deadlines.push_back(deadline);
            log.clocks.push_back(platform::clock_us());
            log.real.push_back(fake.real_us);
            deadline = std::max(deadline, platform::clock_us()) + 4000;
            if (kbhit()) {
                getch();
                if (log.keys_taken_at < 0) log.keys_taken_at = t;
            }
            putpixel(t % SCREEN_WIDTH, t / SCREEN_WIDTH % SCREEN_HEIGHT, 1 + t % 15);
            fake.real_us += work_us;
        }
        return log;
    }
};

}  // namespace

// A room that took long to draw: its first deadline has passed when play
// begins, just after the keys were polled. A poll right after the tick must
// not wait on for the clock to move (as a polling loop does), or every tick
// after it would last until the clock moves, 55 ms.
TEST_F(pacing, ARoomThatStartsLateKeepsThePace) {
    EXPECT_FALSE(kbhit());
    const uint64_t start = platform::clock_us();
    const tick_log log = play(250, 50, start - 6000);
    EXPECT_LT(log.clocks.back() - start, 1100000u);
    // Back on its deadlines after the first tick.
    for (std::size_t t = 2; t < log.clocks.size(); ++t) ASSERT_EQ(log.clocks[t], log.deadlines[t]) << t;
}

TEST_F(pacing, TheTicksOfAFrameRunBackToBackAndArePresentedOnceAtItsEnd) {
    const tick_log log = play(1000, 50);  // four seconds of play, 50 us of work a tick
    for (std::size_t t = 0; t < log.clocks.size(); ++t) {
        ASSERT_GE(log.clocks[t], log.deadlines[t]) << "tick " << t << " came before its deadline";
        // Never more than a frame ahead of the real clock.
        ASSERT_LE(log.clocks[t], log.real[t] + FRAME_US) << "tick " << t;
    }
    // The ticks keep their pace: 4 ms each, no time lost.
    EXPECT_EQ(log.clocks.back() - log.clocks.front(), 999u * 4000);
    // One sleep a frame (four seconds are 240 frames), not one a tick.
    EXPECT_GE(fake.sleeps_at.size(), 238u);
    EXPECT_LE(fake.sleeps_at.size(), 242u);
    // A present a frame, none within the frame of another, and none in the
    // middle of a run: each is made as the driver is about to sleep, or
    // while the game is not ahead of the real clock.
    EXPECT_GE(fake.presents_at.size(), 238u);
    for (std::size_t i = 1; i < fake.presents_at.size(); ++i)
        ASSERT_NE(fake.presents_at[i] / FRAME_US, fake.presents_at[i - 1] / FRAME_US) << "present " << i;
    for (std::size_t i = 0; i < fake.presents_at.size(); ++i) {
        const uint64_t at = fake.presents_at[i];
        const bool as_it_sleeps = std::find(fake.sleeps_at.begin(), fake.sleeps_at.end(), at) != fake.sleeps_at.end();
        ASSERT_TRUE(as_it_sleeps || fake.presented_clock[i] == at) << "a present at " << at << " in the middle of a run";
    }
}

TEST_F(pacing, TheSystemGetsItsTurnAtLeastEveryLongestRun) {
    // Ticks that take 3 ms of real work: the game runs ahead a little, and a
    // frame's run would last longer than the longest run without a turn.
    play(500, 3000);
    ASSERT_GE(fake.sleeps_at.size(), 100u);
    for (std::size_t i = 1; i < fake.sleeps_at.size(); ++i)
        ASSERT_LE(fake.sleeps_at[i] - fake.wakes_at[i - 1], LONGEST_RUN_US + 3000) << "sleep " << i;
}

TEST_F(pacing, SlowTicksNeverRunAheadAndLoseTheirTime) {
    // Ticks that take longer than 4 ms: past the first, the clock is the
    // real one.
    const tick_log log = play(200, 5000);
    for (std::size_t t = 0; t < log.clocks.size(); ++t)
        ASSERT_EQ(log.clocks[t], std::max(log.real[t], log.deadlines[t])) << "tick " << t;
    EXPECT_EQ(log.clocks.back(), log.real.back());
    // Only the turns: about one every other tick.
    EXPECT_LE(fake.sleeps_at.size(), 101u);
}

TEST_F(pacing, AKeyThatComesInASleepReachesTheGameWithinAFrame) {
    for (const uint64_t offset : {100u, 5000u, 9000u, 16000u}) {
        SCOPED_TRACE(offset);
        fake = fake_state{};
        fake.real_us = 7 * 1000000 + 333;
        reset_pacing();
        reset_keyboard();
        fake.key_at_us = fake.real_us + 200000 + offset;
        const uint64_t arrives = fake.key_at_us;
        fake.key = '6';
        const tick_log log = play(120, 50);
        ASSERT_GE(log.keys_taken_at, 0);
        const uint64_t taken_at = log.clocks[static_cast<std::size_t>(log.keys_taken_at)];
        EXPECT_GE(taken_at + FRAME_US, arrives);
        EXPECT_LE(taken_at, arrives + FRAME_US + 4000);
    }
}

TEST_F(pacing, WaitsNeverEndBeforeTheirEnd) {
    // Delays of every length from 0 to 40 ms, with work between them.
    for (int ms = 0; ms <= 40; ++ms) {
        const uint64_t before = platform::clock_us();
        platform::delay(ms);
        ASSERT_GE(platform::clock_us(), before + 1000u * static_cast<uint64_t>(ms)) << ms << " ms";
        fake.real_us += 700;
    }
}

TEST_F(pacing, PresentsComeAtMostOnceAFrame) {
    reset_pacing();
    const uint64_t frame = 300 * FRAME_US;
    EXPECT_TRUE(present_allowed(frame + 1000, false));
    presented_at(frame + 1000);
    EXPECT_EQ(present_wake_us(), UINT64_MAX);
    // Within the same frame the changes wait for the next one.
    EXPECT_FALSE(present_allowed(frame + FRAME_US - 1, true));
    EXPECT_EQ(present_wake_us(), frame + FRAME_US);
    EXPECT_EQ(next_present_us(), frame + FRAME_US);
    EXPECT_TRUE(present_allowed(frame + FRAME_US, false));
    presented_at(frame + FRAME_US);
    EXPECT_EQ(present_wake_us(), UINT64_MAX);
    // While the game runs ahead of the real clock, only the end of the run
    // presents.
    const uint64_t real = frame + 2 * FRAME_US + 100;
    turn_given(real);
    EXPECT_FALSE(plan_wait(real + 4000, real).sleep);
    EXPECT_TRUE(running_ahead(real));
    EXPECT_FALSE(present_allowed(real, false));
    EXPECT_EQ(present_wake_us(), UINT64_MAX);
    EXPECT_TRUE(present_allowed(real, true));
}
