// The real binary in a window under Xvfb, given real key presses by xdotool
// (sent without --window: SDL ignores the synthetic events that --window
// sends). F12 snapshots show where the player is.
#include <gtest/gtest.h>

#include <cstdlib>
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
                   "window=$(timeout 20 xdotool search --sync --limit 1 --name '^Nidrel$' | head -n 1)\n"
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
                            {"LSAN_OPTIONS", std::string(lsan ? lsan : "") +
                                                 ":suppressions=" NIDREL_SOURCE_DIR "/tests/lsan-sdl.supp"}});
    }
};

// Up alone moves the player straight up; Right pressed while Up is held
// turns it onto the diagonal, both steps at once.
TEST_F(window_input, ArrowKeysHeldInPlaySteerStraightAndDiagonally) {
    start_headless_graphics();
    write_fixture_round(dir.path, {});
    const run_result r = run({"-d1"}, "wait 1\nkey x\nwait 8\nquit\n",
                             "sleep 1.5\n"
                             "shot start.png\n"
                             "xdotool keydown Up\n"
                             "sleep 0.15\n"
                             "shot up.png\n"
                             "xdotool keydown Right\n"
                             "sleep 0.05\n"
                             "shot turned.png\n"
                             "sleep 0.15\n"
                             "shot diagonal.png\n"
                             "xdotool keyup Right keyup Up\n");
    ASSERT_EQ(r.status, 0) << r.err << read_file(dir.file("trace"));
    const spot start = player_in(dir.file("start.png")), up = player_in(dir.file("up.png"));
    const spot turned = player_in(dir.file("turned.png"));
    const spot diagonal = player_in(dir.file("diagonal.png"));
    ASSERT_GE(start.x, 0);
    ASSERT_GE(up.x, 0);
    ASSERT_GE(turned.x, 0);
    ASSERT_GE(diagonal.x, 0);
    EXPECT_EQ(start.x, play_max_x / 2);
    EXPECT_EQ(up.x, start.x);
    EXPECT_LT(up.y, start.y - 10);
    // On the diagonal every step is one up and one right.
    EXPECT_GT(diagonal.x, turned.x + 10);
    EXPECT_EQ(diagonal.x - turned.x, turned.y - diagonal.y);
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

}  // namespace
