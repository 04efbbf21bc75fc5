// The real binary in a window under Xvfb, given real key presses by xdotool
// (sent without --window: SDL ignores the synthetic events that --window
// sends). F12 snapshots show where the player is.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "play/player.h"
#include "platform/graphics.h"
#include "support.h"

namespace {

struct spot {
    int x = -1, y = -1;
};

// The player's centre in a snapshot of play: the middle of the box around
// the white pixels of the play area (creatures and the fixture's walls are
// other colours).
spot player_in(const std::string& path) {
    decoded_png png;
    if (!read_png(path, &png)) return {};
    int left = SCREEN_WIDTH, right = -1, top = SCREEN_HEIGHT, bottom = -1;
    for (int y = 0; y <= play_max_y; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            if (png.pixels[static_cast<std::size_t>(y) * SCREEN_WIDTH + x] == 15) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0 || right - left > 2 * PLAYER_RADIUS || bottom - top > 2 * PLAYER_RADIUS) return {};
    return {(left + right) / 2, (top + bottom) / 2};
}

class window_input : public ::testing::Test {
protected:
    scratch_dir dir;

    // Runs the game under Xvfb with the script; once its window is there,
    // the drive lines run in the game's folder (xdotool and shell).
    run_result run(const std::vector<std::string>& args, const std::string& script,
                   const std::string& drive) {
        write_file(dir.file("script"), script);
        write_file(dir.file("drive"),
                   "#!/bin/bash\n"
                   "\"$@\" &\n"
                   "game=$!\n"
                   "window=$(timeout 20 xdotool search --sync --limit 1 --name '^Nidrel( - .*)?$' | head -n 1)\n"
                   "xdotool windowfocus --sync \"$window\"\n"
                   "shot() { xdotool key F12; sleep 0.2; mv nidrel-*.png \"$1\"; }\n" +
                       drive + "wait \"$game\"\n");
        std::vector<std::string> xvfb = {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "bash",
                                         dir.file("drive"), NIDREL_BINARY};
        xvfb.insert(xvfb.end(), args.begin(), args.end());
        const char* lsan = std::getenv("LSAN_OPTIONS");
        return run_program("/usr/bin/env", dir.path, xvfb,
                           {{"NIDREL_VIDEO", "window"},
                            {"NIDREL_SEED", "3"},
                            {"NIDREL_SCRIPT", dir.file("script")},
                            {"NIDREL_TRACE", dir.file("trace")},
                            {"NIDREL_SCALE", "1"},
                            {"WINDOW_GRAB", WINDOW_GRAB},
                            {"LSAN_OPTIONS", std::string(lsan ? lsan : "") +
                                                 ":suppressions=" NIDREL_SOURCE_DIR "/tests/lsan-sdl.supp"}});
    }
};

// Left alone moves the player straight left; Up pressed while Left is held
// turns it onto the diagonal, both steps at once. The straight run is
// across the wide play area and the diagonal starts from the middle height,
// so a slow machine's longer pauses between the shots still end far from a
// wall.
TEST_F(window_input, ArrowKeysHeldInPlaySteerStraightAndDiagonally) {
    start_headless_graphics();
    write_fixture_round(dir.path, {});
    const run_result r = run({"-d1"}, "wait 1\nkey x\nwait 8\nquit\n",
                             "sleep 1.5\n"
                             "shot start.png\n"
                             "xdotool keydown Left\n"
                             "sleep 0.1\n"
                             "shot left.png\n"
                             "xdotool keydown Up\n"
                             "sleep 0.05\n"
                             "shot turned.png\n"
                             "sleep 0.05\n"
                             "shot diagonal.png\n"
                             "xdotool keyup Up keyup Left\n");
    ASSERT_EQ(r.status, 0) << r.err << read_file(dir.file("trace"));
    const spot start = player_in(dir.file("start.png")), left = player_in(dir.file("left.png"));
    const spot turned = player_in(dir.file("turned.png"));
    const spot diagonal = player_in(dir.file("diagonal.png"));
    ASSERT_GE(start.x, 0);
    ASSERT_GE(left.x, 0);
    ASSERT_GE(turned.x, 0);
    ASSERT_GE(diagonal.x, 0);
    EXPECT_EQ(start.x, play_max_x / 2);
    EXPECT_EQ(left.y, start.y);
    EXPECT_LT(left.x, start.x - 10);
    // On the diagonal every step is one up and one left.
    EXPECT_LT(diagonal.x, turned.x - 10);
    EXPECT_EQ(turned.x - diagonal.x, turned.y - diagonal.y);
    EXPECT_GT(diagonal.x, PLAYER_RADIUS + 10) << "the run reached the left wall";
    EXPECT_GT(diagonal.y, PLAYER_RADIUS + 10) << "the run reached the top wall";
}

// Outside play an arrow is the extended key: at the name entry (which takes
// keys from 4 s) Up (0, 72) types the letter of its scan code, "H".
TEST_F(window_input, AnArrowAtTheNameEntryTypesItsLetter) {
    start_headless_graphics();
    write_fixture_round(dir.path, {0, 2, false, "1\n0 1 1 1 1\n"});
    std::string low_table;
    for (int i = 0; i < 10; ++i) low_table += "-1\nLow" + std::to_string(i) + "\n";
    write_file(dir.file("hiscores.dat"), low_table);
    const run_result r =
        run({}, "wait 1\nkey x\nwait 1\nkey x\nwait 5.5\nkey enter\nwait 1\nkey x\nwait 1\nkey esc\n",
            "sleep 5\nxdotool key Up\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> events = trace_events(read_file(dir.file("trace")));
    EXPECT_NE(std::find(events.begin(), events.end(), "name 0 H"), events.end())
        << read_file(dir.file("trace")) << r.err;
}

// Colour-i pixels of a snapshot's play area.
int pixels_of(const std::string& path, int colour) {
    decoded_png png;
    if (!read_png(path, &png)) return -1;
    int count = 0;
    for (int i = 0; i < SCREEN_WIDTH * (play_max_y + 1); ++i) count += png.pixels[i] == colour;
    return count;
}

// Paused for 10 s as soon as an item shows (at -d4 it lives 4 to 7 s): the
// window shows "Paused" while page 0 keeps the item, the item is still
// there after the Pause key resumes, and it expires as many game seconds
// after it came as without the pause; the 10 s never reach the game's clock.
TEST_F(window_input, ThePauseKeyStopsTheGameClock) {
    start_headless_graphics();
    fixture_round spec;
    spec.pockets = true;  // creatures die at once: nothing ends the round early
    write_fixture_round(dir.path, spec);
    const auto started = std::chrono::steady_clock::now();
    const run_result r = run({"-d4"}, "wait 1\nkey x\nwait 60\nquit\n",
                             "for i in $(seq 600); do grep -q ' item ' trace && break; sleep 0.05; done\n"
                             "xdotool key Pause\n"
                             "shot paused-page.png\n"
                             "\"$WINDOW_GRAB\" save \"$window\" paused-window.png\n"
                             "sleep 10\n"
                             "cp trace trace-paused\n"
                             "xdotool key Pause\n"
                             "sleep 0.3\n"
                             "shot resumed.png\n"
                             "sleep 8\n"
                             "xdotool key Escape\n");
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string trace = read_file(dir.file("trace"));
    std::istringstream lines(trace);
    long item_ms = -1, expire_ms = -1, end_ms = -1;
    std::string kind;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        long ms = 0;
        std::string what;
        words >> ms >> what;
        if (what == "item" && item_ms < 0) {
            item_ms = ms;
            int door = 0;
            words >> door >> kind;
        }
        if (what == "expire" && expire_ms < 0) expire_ms = ms;
        if (what == "end") end_ms = ms;
    }
    ASSERT_GE(item_ms, 0) << trace;
    // Nothing happened while paused, and the item was not taken meanwhile.
    EXPECT_EQ(read_file(dir.file("trace-paused")).find("expire"), std::string::npos);
    const int colour = kind == "door" ? 9 : 10;
    const int shown = pixels_of(dir.file("paused-page.png"), colour);
    EXPECT_GT(shown, 0);
    EXPECT_EQ(pixels_of(dir.file("resumed.png"), colour), shown);
    // The window (at scale 1) shows the word in white over the page at half
    // brightness: a pixel of the P's upright, and the top left corner.
    decoded_png window, page;
    ASSERT_TRUE(read_png(dir.file("paused-window.png"), &window));
    ASSERT_TRUE(read_png(dir.file("paused-page.png"), &page));
    const auto rgb = [&](int x, int y) {
        const uint8_t* p = &window.pixels[(static_cast<std::size_t>(y) * window.width + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(rgb(217, 230), (std::vector<int>{255, 255, 255}));
    const png_color corner = page.palette[page.pixels[0]];
    EXPECT_EQ(rgb(0, 0), (std::vector<int>{corner.red / 2, corner.green / 2, corner.blue / 2}));
    ASSERT_GE(expire_ms, 0) << trace;
    EXPECT_GE(expire_ms - item_ms, 4000) << trace;
    EXPECT_LE(expire_ms - item_ms, 8100) << trace;
    // The run took 10 s more than its game clock says.
    EXPECT_GE(wall, end_ms / 1000.0 + 10.0) << trace;
}

}  // namespace
