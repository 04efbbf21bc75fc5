// A game controller as SDL's virtual joystick, seen by the window driver (on
// SDL's dummy video driver, under the headless virtual clock): the d-pad and
// the left stick give the keypad digits of their direction, repeated every
// 100 ms while held; A and Start give Enter, B and Back Escape.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "play/player.h"
#include "platform/keyboard.h"
#include "platform/timing.h"
#include "drivers/window_driver.h"
#include "support.h"

namespace {

class controller : public ::testing::Test {
protected:
    SDL_Joystick* pad = nullptr;
    int pad_index = -1;

    void SetUp() override {
        start_headless_graphics();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The dummy driver's window never has the focus that controller
        // events otherwise wait for.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        char error[256] = "";
        display_settings settings;
        settings.scale = 1;
        ASSERT_TRUE(window_open(settings, error, sizeof error)) << error;
        // Controllers are looked for once the first page is on screen.
        window_present_now();
        platform::delay(1);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        pad_index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(pad_index, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(pad_index);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
        keys_within(20);  // the driver opens it as a controller
    }

    void TearDown() override {
        if (pad != nullptr) SDL_JoystickClose(pad);
        window_close();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
        reset_keyboard();
    }

    // The keys that reach the buffer within ms milliseconds of game time.
    static std::string keys_within(int ms) {
        std::string keys;
        const uint64_t end = platform::now_us() + 1000ull * static_cast<uint64_t>(ms);
        while (platform::now_us() < end) {
            platform::delay(1);
            // The window is open beside the headless driver in use, so its
            // events are taken here.
            window_service();
            while (kbhit()) keys += static_cast<char>(getch());
        }
        return keys;
    }

    void stick(int x, int y) {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad, b, down ? 1 : 0);
    }
};

TEST_F(controller, TheStickGivesItsDirectionOnceAndThenEveryTenthOfASecond) {
    stick(32767, 0);
    EXPECT_EQ(keys_within(350), "6666");  // at 0, 100, 200 and 300 ms
    stick(0, 0);
    EXPECT_EQ(keys_within(300), "");
}

TEST_F(controller, TheStickHasEightDirectionsPastADeadZoneOfAThird) {
    const struct {
        int x, y;
        const char* keys;
    } cases[] = {
        {10000, 0, ""},         // inside the dead zone (32767 / 3)
        {0, -12000, "8"},       // just past it
        {20000, -20000, "9"},   // up and right
        {-20000, 20000, "1"},   // down and left
        {-30000, -5000, "4"},   // within 22.5 degrees of left
        {5000, 30000, "2"},     // within 22.5 degrees of down
        {30000, 14000, "3"},    // past 22.5 degrees: the diagonal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        stick(c.x, c.y);
        EXPECT_EQ(keys_within(50), c.keys);
        stick(0, 0);
        keys_within(20);
    }
}

TEST_F(controller, TheDpadStandsBeforeTheStickAndItsDiagonalsCount) {
    stick(-20000, -20000);
    EXPECT_EQ(keys_within(50), "7");
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_EQ(keys_within(50), "2");
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_EQ(keys_within(50), "3");
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_EQ(keys_within(50), "7");  // the stick again
}

TEST_F(controller, ButtonsGiveTheirKeysOncePerPress) {
    std::string keys;
    for (const SDL_GameControllerButton b :
         {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_B,
          SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_X}) {
        button(b, true);
        keys += keys_within(250);
        button(b, false);
        keys += keys_within(20);
    }
    EXPECT_EQ(keys, "\r\r\x1b\x1b");
}

TEST_F(controller, AControllerUnpluggedWhileHeldStopsRepeating) {
    stick(32767, 0);
    EXPECT_EQ(keys_within(50), "6");
    SDL_JoystickClose(pad);
    pad = nullptr;
    SDL_JoystickDetachVirtual(pad_index);
    EXPECT_EQ(keys_within(300), "");
}

// What the controller gives steers as the keypad does.
TEST_F(controller, ItsDigitsMoveThePlayer) {
    player_x = 100;
    player_y = 100;
    stick(20000, 20000);
    const std::string keys = keys_within(250);
    ASSERT_EQ(keys, "333");
    for (const char key : keys) move_player(key);
    EXPECT_EQ(player_x, 103);
    EXPECT_EQ(player_y, 103);
}

}  // namespace
