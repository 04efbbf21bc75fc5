#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/end_request.h"
#include "harness/script_queue.h"
#include "platform/timing.h"
#include "support.h"

namespace {

struct keyboard_fixture : testing::Test {
    void SetUp() override { start_headless_graphics(); }
};

}  // namespace

TEST_F(keyboard_fixture, BufferHoldsSixteenKeystrokesAndDropsTheRest) {
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(push_key(static_cast<unsigned char>('a' + i)));
    EXPECT_FALSE(push_key('z'));
    EXPECT_FALSE(push_extended_key(SCAN_UP));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(getch(), 'a' + i);
    EXPECT_FALSE(kbhit());
}

TEST_F(keyboard_fixture, ExtendedKeyIsZeroThenItsScanCodeHeldApart) {
    for (int i = 0; i < 15; ++i) push_key('x');
    EXPECT_TRUE(push_extended_key(SCAN_LEFT));
    EXPECT_FALSE(push_key('y'));  // full
    for (int i = 0; i < 15; ++i) getch();
    EXPECT_EQ(getch(), 0);
    // The scan code waits but takes no place in the buffer.
    EXPECT_TRUE(kbhit());
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(push_key('k'));
    EXPECT_EQ(getch(), SCAN_LEFT);
    EXPECT_EQ(getch(), 'k');
}

TEST_F(keyboard_fixture, PushedBackCharacterIsNotReportedButReadFirst) {
    ungetch('7');
    EXPECT_FALSE(kbhit());
    push_key('a');
    ungetch(13);
    ungetch('9');  // replaces the 13
    EXPECT_EQ(getch(), '9');
    EXPECT_EQ(getch(), 'a');
    // The zero of an extended key pushed back at the title, its scan code still waiting.
    push_extended_key(SCAN_DOWN);
    const int first = getch();
    ungetch(first);
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), SCAN_DOWN);
}

TEST_F(keyboard_fixture, EmptyPollsRunAtAThousandASecondOnTheVirtualClock) {
    kbhit();
    const uint64_t start = platform::now_us();
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(kbhit());
    EXPECT_EQ(platform::now_us() - start, 1000000u);
    // A poll long after the previous empty one takes no time.
    platform::delay(5);
    const uint64_t before = platform::now_us();
    kbhit();
    EXPECT_EQ(platform::now_us(), before);
}

TEST_F(keyboard_fixture, ClockCountsTimerTicksOfTheVirtualClock) {
    const uint64_t start = platform::now_us();
    platform::delay(1000);
    EXPECT_EQ(platform::now_us() - start, 1000000u);
    // clock() = floor(us * 182 / 10,000,000)
    const uint64_t us = platform::now_us();
    EXPECT_EQ(platform::clock(), static_cast<int32_t>(us * 182 / 10000000));
    platform::pause_until(platform::now_us() - 1);  // the past: no wait
    EXPECT_EQ(platform::now_us(), us);
}

TEST(Random, GeneratorAndDrawBelow) {
    platform::srand(1);
    const int expected[] = {16838, 5758, 10113, 17515, 31051};
    for (int value : expected) EXPECT_EQ(platform::rand(), value);
    platform::srand(1);
    EXPECT_EQ(random_below(1000), 16838 * 1000 / 32768);
    EXPECT_EQ(random_below(0), 0);
    for (int i = 0; i < 1000; ++i) {
        const int r = random_below(3);
        ASSERT_TRUE(r >= 0 && r < 3);
    }
}

namespace {
int ends_acted_on = 0;
void count_end() { ++ends_acted_on; }
}  // namespace

// getch takes a waiting key without testing for one: due events and a
// pending end request wait for the next kbhit, which is where the game
// tests for a key.
TEST_F(keyboard_fixture, GetchTakesAWaitingKeyWithoutTesting) {
    ends_acted_on = 0;
    const end_request_handler previous = set_end_request_handler(count_end);
    const uint64_t before = platform::now_us();
    ASSERT_TRUE(queue_script("key b\n"));
    push_key('a');
    request_end();
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(ends_acted_on, 0);
    EXPECT_EQ(platform::now_us(), before);
    // The next test applies the script's key and acts on the request.
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(ends_acted_on, 1);
    EXPECT_EQ(getch(), 'b');
    set_end_request_handler(previous);
}
