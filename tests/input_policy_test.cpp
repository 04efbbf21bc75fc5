// The input policy through a fake driver: the raw events a window or a page
// delivers become the game's keys, pauses, fullscreen toggles and
// snapshots, and controllers give their directions and buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "drivers/drivers.h"
#include "drivers/input_policy.h"
#include "drivers/sound.h"
#include "platform/driver.h"
#include "platform/end_request.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/timing.h"
#include "support.h"

namespace {

// For a pause: a driver that shows nothing and keeps the real clock, which
// a pause holds. The rest runs on the headless driver, whose empty kbhit
// takes no real time.
bool open_fake(const display_settings&, char*, int) { return true; }
void nothing() {}
void no_wait(uint64_t) {}
const display_driver fake_display = {"fake", false, open_fake, nothing, nothing, no_wait, nothing,
                                     platform::real_clock_us};

struct fake_driver {
    int fullscreen_toggles = 0;
    std::vector<std::string> snapshots;
    std::vector<bool> shown;  // show_paused calls
    int after_pauses = 0;
    // What arrives in each wait of a pause, in turn; once all have come,
    // each wait ends the pause by a close.
    std::deque<std::function<void()>> pause_events;
    int waits = 0;
    uint64_t clock_in_wait_before = 0, clock_in_wait_after = 0;
};
fake_driver* fake = nullptr;

void toggle() { ++fake->fullscreen_toggles; }
void snapshot(const char* path) { fake->snapshots.push_back(path); }
void show(bool paused_now) { fake->shown.push_back(paused_now); }
void wait_for(uint64_t) {
    ++fake->waits;
    if (fake->waits == 1) {
        // The game's clock stands while paused, whatever real time passes.
        fake->clock_in_wait_before = platform::now_us();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        fake->clock_in_wait_after = platform::now_us();
    }
    if (fake->pause_events.empty()) {
        take_close();
        return;
    }
    fake->pause_events.front()();
    fake->pause_events.pop_front();
}
void after() { ++fake->after_pauses; }

struct input_policy : testing::Test {
    fake_driver driver;
    scratch_dir dir;
    void SetUp() override {
        start_headless_graphics();
        fake = &driver;
        reset_input_policy();
        set_driver_hooks({toggle, snapshot, show, wait_for, after});
        set_arrows_steer(false);
        set_pointer_input(false);
    }
    void TearDown() override {
        set_arrows_steer(false);
        set_pointer_input(false);
        reset_input_policy();
        set_sound_on(true);
        fake = nullptr;
    }
    // What the buffer holds, as the game reads it, without waiting.
    static std::vector<int> taken() {
        std::vector<int> codes;
        while (kbhit()) codes.push_back(getch());
        return codes;
    }
    static key_press press(policy_key key, int mods = 0, int arrows = 0, bool repeat = false) {
        key_press p;
        p.key = key;
        p.mods = mods;
        p.arrows = arrows;
        p.repeat = repeat;
        return p;
    }
    static policy_key f(int n) { return static_cast<policy_key>(static_cast<int>(policy_key::f1) + n - 1); }
    static policy_key keypad(int n) {
        return static_cast<policy_key>(static_cast<int>(policy_key::keypad_0) + n);
    }
};

}  // namespace

TEST_F(input_policy, KeysGiveWhatTheConsoleGave) {
    const struct {
        key_press press;
        std::vector<int> codes;
    } cases[] = {
        {press(policy_key::escape), {27}},
        {press(policy_key::enter), {13}},
        {press(policy_key::keypad_enter), {13}},
        {press(policy_key::backspace), {8}},
        {press(policy_key::tab), {9}},
        {press(keypad(0)), {'0'}},
        {press(keypad(7)), {'7'}},
        {press(f(1)), {0, 59}},
        {press(f(10)), {0, 68}},
        {press(policy_key::up), {0, 72}},
        {press(policy_key::down), {0, 80}},
        {press(policy_key::left), {0, 75}},
        {press(policy_key::right), {0, 77}},
        {press(policy_key::home), {0, 71}},
        {press(policy_key::end), {0, 79}},
        {press(policy_key::page_up), {0, 73}},
        {press(policy_key::page_down), {0, 81}},
        {press(policy_key::insert), {0, 82}},
        {press(policy_key::del), {0, 83}},
        // A key that only types gives nothing by itself; its text does.
        {press(policy_key::other), {}},
        // The driver's own keys and Pause never reach the game.
        {press(f(11)), {}},
        {press(f(12)), {}},
        {press(policy_key::enter, MOD_ALT), {}},
        {press(policy_key::pause), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.press.key));
        reset_input_policy();
        take_key_press(c.press);
        EXPECT_EQ(taken(), c.codes);
    }
}

TEST_F(input_policy, TextGivesItsPrintableCharactersAndTheKeypadsDigitOnce) {
    take_text("a");
    take_text("Z!");
    take_text("\xc3\xa9x");  // an e with an accent, then x
    EXPECT_EQ(taken(), (std::vector<int>{'a', 'Z', '!', 'x'}));
    // NumLock makes text of a keypad digit: the digit comes once.
    take_key_press(press(keypad(5)));
    take_text("5");
    take_text("5");
    EXPECT_EQ(taken(), (std::vector<int>{'5', '5'}));
}

TEST_F(input_policy, TheDriversKeysActOncePerPress) {
    take_key_press(press(f(11)));
    take_key_press(press(f(11), 0, 0, true));
    take_key_press(press(policy_key::keypad_enter, MOD_ALT));
    EXPECT_EQ(driver.fullscreen_toggles, 2);
    take_key_press(press(f(12)));
    take_key_press(press(f(12), 0, 0, true));
    ASSERT_EQ(driver.snapshots.size(), 1u);
    EXPECT_TRUE(file_exists(driver.snapshots[0]));
    EXPECT_NE(driver.snapshots[0].find("nidrel-"), std::string::npos);
    EXPECT_EQ(taken(), std::vector<int>{});
}

TEST_F(input_policy, InPlayArrowsGiveTheDigitOfAllArrowsHeld) {
    const struct {
        policy_key key;
        int held;
        std::vector<int> codes;
    } cases[] = {
        {policy_key::up, ARROW_UP, {'8'}},
        {policy_key::down, ARROW_DOWN, {'2'}},
        {policy_key::left, ARROW_LEFT, {'4'}},
        {policy_key::right, ARROW_RIGHT, {'6'}},
        {policy_key::up, ARROW_UP | ARROW_LEFT, {'7'}},
        {policy_key::right, ARROW_UP | ARROW_RIGHT, {'9'}},
        {policy_key::down, ARROW_DOWN | ARROW_LEFT, {'1'}},
        {policy_key::down, ARROW_DOWN | ARROW_RIGHT, {'3'}},
        // Opposite arrows cancel.
        {policy_key::right, ARROW_LEFT | ARROW_RIGHT, {}},
        {policy_key::up, ARROW_UP | ARROW_DOWN | ARROW_LEFT, {'4'}},
    };
    set_arrows_steer(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        take_key_press(press(c.key, 0, c.held));
        EXPECT_EQ(taken(), c.codes);
    }
    // The system's repeat of a held arrow repeats the digit.
    take_key_press(press(policy_key::left, 0, ARROW_LEFT, true));
    EXPECT_EQ(taken(), std::vector<int>{'4'});
    // Outside play an arrow is its extended key, which name entry types as
    // the letter of its scan code.
    set_arrows_steer(false);
    take_key_press(press(policy_key::up, 0, ARROW_UP));
    EXPECT_EQ(taken(), (std::vector<int>{0, 'H'}));
}

TEST_F(input_policy, ToolsGetControlAndALetterAsItsControlCharacter) {
    key_press ctrl_s = press(policy_key::other, MOD_CTRL);
    ctrl_s.letter = 's';
    take_key_press(ctrl_s);
    EXPECT_EQ(taken(), std::vector<int>{});
    set_pointer_input(true);
    take_key_press(ctrl_s);
    EXPECT_EQ(taken(), std::vector<int>{19});
    EXPECT_EQ(key_modifiers(), MOD_CTRL);
}

// Paused, the game's clock stands and no key reaches it; Pause resumes, and
// so does any key, click or button once the focus has come back, but not
// before; the key that resumes is dropped, and so is the text typed meanwhile.
TEST_F(input_policy, APauseHoldsTheClockAndKeepsEveryKeyFromTheGame) {
    struct pause_case {
        const char* name;
        std::function<void()> ask;  // what asks for the pause
        std::vector<std::function<void()>> events;
        int waits;  // the wait in which it resumes
    };
    const auto key = [](policy_key k) { return [k] { take_key_press(press(k)); }; };
    const auto text = [] { take_text("q"); };
    const pause_case cases[] = {
        {"Pause again", key(policy_key::pause), {key(policy_key::escape), text, key(policy_key::pause)}, 3},
        {"a repeat of Pause does not resume",
         key(policy_key::pause),
         {[] { take_key_press(press(policy_key::pause, 0, 0, true)); }, key(policy_key::pause)},
         2},
        {"a key once the focus is back", take_focus_lost,
         {key(policy_key::escape), take_click, [] { take_button(controller_button::a); }, take_focus_back,
          key(policy_key::escape)},
         5},
        {"a click once the focus is back", take_focus_lost, {take_focus_back, take_click}, 2},
        {"a button once the focus is back", take_focus_lost,
         {take_focus_back, [] { take_button(controller_button::other); }},
         2},
        {"the focus lost again", take_focus_lost,
         {take_focus_back, take_focus_lost, take_click, key(policy_key::pause)},
         4},
        {"F12 takes a snapshot and does not resume", key(policy_key::pause),
         {[] { take_key_press(press(f(12))); }, key(policy_key::pause)},
         2},
    };
    for (const pause_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_input_policy();
        driver = fake_driver{};
        for (const auto& e : c.events) driver.pause_events.push_back(e);
        c.ask();
        ASSERT_TRUE(pause_requested());
        use_display(&fake_display);
        run_pause();
        use_display(&headless_display);
        EXPECT_FALSE(end_requested()) << "the pause ran out of events";
        EXPECT_EQ(driver.waits, c.waits);
        EXPECT_EQ(driver.shown, (std::vector<bool>{true, false}));
        EXPECT_EQ(driver.after_pauses, 1);
        EXPECT_EQ(driver.clock_in_wait_before, driver.clock_in_wait_after);
        EXPECT_FALSE(paused());
        EXPECT_FALSE(pause_requested());
        EXPECT_EQ(taken(), std::vector<int>{});
        // The game takes keys again.
        take_key_press(press(policy_key::escape));
        EXPECT_EQ(taken(), std::vector<int>{27});
    }
    // The close button ends a pause and asks for the end.
    reset_input_policy();
    driver = fake_driver{};
    take_key_press(press(policy_key::pause));
    use_display(&fake_display);
    run_pause();
    use_display(&headless_display);
    EXPECT_TRUE(end_requested());
    // Acted on, so that the tests after this one start without it.
    const end_request_handler before = set_end_request_handler([] {});
    act_on_end_request();
    set_end_request_handler(before);
    EXPECT_FALSE(end_requested());
}

// M toggles sound while a room is played or the game is paused, where the
// key would do nothing: that press and the text it types never reach the
// game. Elsewhere (the title, name entry) M is the game's as typed.
TEST_F(input_policy, MTogglesSoundInPlayOrPausedAndIsTheGamesElsewhere) {
    set_sound_on(true);
    key_press m = press(policy_key::other);
    m.letter = 'm';
    take_key_press(m);
    take_text("m");
    EXPECT_EQ(taken(), std::vector<int>{'m'});
    EXPECT_TRUE(sound_on());

    set_arrows_steer(true);
    take_key_press(m);
    take_text("m");
    EXPECT_FALSE(sound_on());
    // Held, it toggles once.
    key_press held = m;
    held.repeat = true;
    take_key_press(held);
    take_text("m");
    EXPECT_FALSE(sound_on());
    key_press shifted = m;
    shifted.mods = MOD_SHIFT;
    take_key_press(shifted);
    take_text("M");
    EXPECT_TRUE(sound_on());
    EXPECT_EQ(taken(), std::vector<int>{});
    // Ctrl+M is not the sound key; the keys after M reach the game.
    key_press ctrl_m = m;
    ctrl_m.mods = MOD_CTRL;
    take_key_press(ctrl_m);
    key_press q = press(policy_key::other);
    q.letter = 'q';
    take_key_press(q);
    take_text("q");
    take_text("m");
    EXPECT_EQ(taken(), (std::vector<int>{'q', 'm'}));
    EXPECT_TRUE(sound_on());

    // Paused, even outside play, M toggles sound and the pause goes on.
    set_arrows_steer(false);
    bool on_in_pause = true;
    driver.pause_events = {[&] { take_key_press(m); }, [&] { on_in_pause = sound_on(); },
                           [] { take_key_press(press(policy_key::pause)); }};
    take_key_press(press(policy_key::pause));
    use_display(&fake_display);
    run_pause();
    use_display(&headless_display);
    EXPECT_EQ(driver.waits, 3);
    EXPECT_FALSE(on_in_pause);
    EXPECT_FALSE(sound_on());
    EXPECT_EQ(taken(), std::vector<int>{});
}

TEST_F(input_policy, ControllersGiveADirectionOnceThenEveryTenthOfASecond) {
    const uint64_t t = 5000000;
    take_direction(0, '6', t);
    take_direction(0, '6', t + 50000);
    EXPECT_EQ(taken(), std::vector<int>{'6'});
    EXPECT_EQ(next_direction_repeat_us(), t + CONTROLLER_REPEAT_US);
    repeat_directions(t + CONTROLLER_REPEAT_US - 1);
    EXPECT_EQ(taken(), std::vector<int>{});
    repeat_directions(t + CONTROLLER_REPEAT_US);
    repeat_directions(t + 2 * CONTROLLER_REPEAT_US);
    EXPECT_EQ(taken(), (std::vector<int>{'6', '6'}));
    // A new direction at once; a second controller has its own.
    take_direction(0, '9', t + 210000);
    take_direction(1, '2', t + 220000);
    EXPECT_EQ(taken(), (std::vector<int>{'9', '2'}));
    // Let go, or unplugged, it stops repeating.
    take_direction(0, 0, t + 230000);
    take_controller_gone(1);
    repeat_directions(t + 1000000);
    EXPECT_EQ(taken(), std::vector<int>{});
    EXPECT_EQ(next_direction_repeat_us(), UINT64_MAX);
    // Held through a pause, a direction is not new when the pause ends.
    take_held_direction(0, '4');
    take_direction(0, '4', t + 2000000);
    EXPECT_EQ(taken(), std::vector<int>{});
}

TEST_F(input_policy, ControllerButtonsAndDirections) {
    take_button(controller_button::a);
    take_button(controller_button::start);
    take_button(controller_button::b);
    take_button(controller_button::back);
    take_button(controller_button::other);
    EXPECT_EQ(taken(), (std::vector<int>{13, 13, 27, 27}));
    const struct {
        int dx, dy;
        double x, y;
        char digit;
    } cases[] = {
        {0, -1, 0, 0, '8'}, {1, 1, 0, 0, '3'}, {-1, 0, 0.9, 0, '4'},  // the d-pad first
        {0, 0, 0.9, 0, '6'}, {0, 0, 0, -0.9, '8'}, {0, 0, -0.7, 0.7, '1'}, {0, 0, 0.7, -0.7, '9'},
        {0, 0, -0.9, -0.3, '4'},  // within 22.5 degrees of the axis
        {0, 0, 0.2, 0.2, 0},      // inside the dead zone of a third
        {0, 0, 0.34, 0, '6'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(controller_direction(c.dx, c.dy, c.x, c.y), c.digit) << c.dx << c.dy << " " << c.x << "," << c.y;
}

TEST_F(input_policy, TouchControlsSteerAsAControllerOfTheirOwnAndGiveKeys) {
    const uint64_t t = 9000000;
    // A direction once when it changes, then repeated while held, beside a
    // controller that holds its own.
    take_touch_direction('9', t);
    take_direction(0, '2', t + 10000);
    take_touch_direction('9', t + 20000);
    EXPECT_EQ(taken(), (std::vector<int>{'9', '2'}));
    repeat_directions(t + CONTROLLER_REPEAT_US);
    EXPECT_EQ(taken(), std::vector<int>{'9'});
    take_touch_direction('4', t + 150000);
    take_touch_direction(0, t + 160000);
    take_direction(0, 0, t + 160000);
    repeat_directions(t + 1000000);
    EXPECT_EQ(taken(), std::vector<int>{'4'});
    EXPECT_EQ(next_direction_repeat_us(), UINT64_MAX);
    // Keys as they are: Enter, Escape, the title's letters.
    for (const int key : {13, 27, int{'s'}, int{'i'}}) take_touch_key(static_cast<unsigned char>(key));
    EXPECT_EQ(taken(), (std::vector<int>{13, 27, 's', 'i'}));
    // While paused a touch gives nothing; once the focus is back it resumes.
    // (An end that an earlier case asked for is let go of first.)
    const end_request_handler before = set_end_request_handler([] {});
    act_on_end_request();
    set_end_request_handler(before);
    take_focus_lost();
    use_display(&fake_display);
    driver.pause_events = {[] { take_touch_key(13); }, [] { take_touch_direction('6', 9500000); },
                           take_focus_back, [] { take_touch_key(13); }};
    run_pause();
    use_display(&headless_display);
    EXPECT_FALSE(end_requested());
    EXPECT_EQ(driver.waits, 4);
    EXPECT_EQ(taken(), std::vector<int>{});
    // A direction held through the pause is not new after it.
    take_held_direction(TOUCH_SLOT, '6');
    take_touch_direction('6', 9600000);
    EXPECT_EQ(taken(), std::vector<int>{});
}
