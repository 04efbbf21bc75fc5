// The real binary under the headless driver: start-up, endings, switches.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>

#include "support.h"

namespace {

// Each test here lays out game files in a scratch folder, runs the real program there with its
// switches passed as environment variables, and then judges what the run left behind: exit status,
// output, trace, score table or snapshots. Files have to be in place before the run starts, and a
// trace or picture is read after it has ended. The trace ties the tests together: each line is a
// time in milliseconds followed by an event, so comparing it whole checks both the order and the
// timing of a run.
struct scenario : testing::Test {
    scratch_dir dir;
    run_result run(const std::vector<std::string>& args,
                   std::map<std::string, std::string> env = {}) {
        return run_nidrel(dir.path, args, env);
    }
    // A script in the scratch folder.
    std::string script(const std::string& text) {
        // The name is fixed, so a second call within one test replaces the earlier script. The
        // returned path is what NIDREL_SCRIPT takes.
        write_file(dir.file("script.txt"), text);
        return dir.file("script.txt");
    }
};

}  // namespace

TEST_F(scenario, UsageTextEndsWithStatusZeroAndWritesNoTable) {
    write_minimal_round(dir.path, 0);
    const run_result r = run({"-d2", "-q"}, {{"NIDREL_TRACE", dir.file("trace")}});
    EXPECT_EQ(r.status, 0);
    // 35 is the length of the expected heading, counting its quotes and three line ends.
    EXPECT_EQ(r.out.substr(0, 35), "\n\"Nidrel\" Command line arguments:\n\n");
    EXPECT_NE(r.out.find("See the file \"nidrel.doc\" for help.\n\n"), std::string::npos);
    EXPECT_FALSE(file_exists(dir.file("hiscores.dat")));
    // An end line with no round line before it shows that the run stopped before any round was
    // opened.
    EXPECT_EQ(read_file(dir.file("trace")), "0 end 0\n");
}

TEST_F(scenario, FatalErrorsEndWithStatusOneAndSaveNothing) {
    const struct {
        const char* remove;
        const char* maze;
        const char* message;
    } cases[] = {
        {"image.0", nullptr, "Unrecoverable Error --- CALLER - unable to open image file\n"},
        {"maze.0", nullptr, "Unrecoverable Error --- LEVELS - can't open input file maze.0\n"},
        {nullptr, "51\n", "Unrecoverable Error --- LEVELS - out of range data in maze.0\n"},
        {nullptr, "2\n1 0 3 0 0\n", "Unrecoverable Error --- LEVELS - out of range data in maze.0\n"},
    };
    for (const auto& c : cases) {
        // Written afresh for each case, because the case before may have removed a file or spoilt
        // the maze. Without it the second case would still fail on the missing image.
        write_minimal_round(dir.path, 0);
        // A table unlike the default one, so that a save during the fatal ending would show as
        // changed bytes.
        write_file(dir.file("hiscores.dat"), "5\nOld\n");
        // Each case sets one of the two fields and leaves the other null: a file to take away, or
        // a faulty maze to put in place.
        if (c.remove) std::remove(dir.file(c.remove).c_str());
        if (c.maze) write_file(dir.file("maze.0"), c.maze);
        const run_result r = run({}, {{"NIDREL_TRACE", dir.file("trace")}});
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.out, c.message);
        EXPECT_EQ(read_file(dir.file("hiscores.dat")), "5\nOld\n");
        EXPECT_EQ(read_file(dir.file("trace")), "0 end 1\n");
    }
}

TEST_F(scenario, EscapeWritesTheDefaultTableExactly) {
    write_minimal_round(dir.path, 0);
    const run_result r = run({}, {{"NIDREL_SCRIPT", script("wait 2\nkey esc\n")},
                                  {"NIDREL_TRACE", dir.file("trace")}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(dir.file("hiscores.dat")), default_score_file());
    // The script waits 2 seconds, which is 2000 ms, and the end is traced 1 ms after that.
    EXPECT_EQ(read_file(dir.file("trace")), "0 round 0\n0 room 0\n0 screen title\n2001 end 0\n");
}

TEST_F(scenario, StartRoundSettlesToTheHighestExistingRound) {
    // Rounds 0 to 5 exist, so -r7 comes down to 5 and -r3 is taken as it stands, while -r20000 and
    // a bare -r both give round 0.
    for (int round = 0; round <= 5; ++round) write_minimal_round(dir.path, round);
    const struct {
        const char* option;
        const char* trace;
    } cases[] = {{"-r7", "0 round 5\n0 room 0\n0 screen title\n"}, {"-r3", "0 round 3\n0 room 0\n0 screen title\n"},
                 {"-r20000", "0 round 0\n0 room 0\n0 screen title\n"}, {"-r", "0 round 0\n0 room 0\n0 screen title\n"}};
    for (const auto& c : cases) {
        const run_result r = run({c.option}, {{"NIDREL_SCRIPT", script("quit\n")},
                                              {"NIDREL_TRACE", dir.file("trace")}});
        EXPECT_EQ(r.status, 0) << c.option;
        EXPECT_EQ(read_file(dir.file("trace")), std::string(c.trace) + "0 end 0\n") << c.option;
    }
}

// The limit falls due inside an animation frame's delay, which is not cut
// short; the next key test acts on it.
TEST_F(scenario, OrderlyEndByTimeLimitWritesTheTable) {
    write_minimal_round(dir.path, 0);
    const run_result r = run({}, {{"NIDREL_TIME_LIMIT", "30.5"}, {"NIDREL_TRACE", dir.file("trace")}});
    EXPECT_EQ(r.status, 0);
    // 30.5 seconds is 30500 ms, so the end comes 3 ms after the limit.
    EXPECT_EQ(read_file(dir.file("trace")), "0 round 0\n0 room 0\n0 screen title\n30503 end 0\n");
    EXPECT_EQ(read_file(dir.file("hiscores.dat")), default_score_file());
}

TEST_F(scenario, FaultsOfTheSwitchesEndWithStatusTwoBeforeTheOptions) {
    write_minimal_round(dir.path, 0);
    const std::string bad_script = script("wait 1\nkey a\nkye b\n");
    const struct {
        std::map<std::string, std::string> env;
        std::string err;
    } cases[] = {
        {{{"NIDREL_VIDEO", "vga"}}, "nidrel: NIDREL_VIDEO:0: "},
        {{{"NIDREL_SEED", "65536"}}, "nidrel: NIDREL_SEED:0: "},
        {{{"NIDREL_SEED", "12a"}}, "nidrel: NIDREL_SEED:0: "},
        {{{"NIDREL_TIME_LIMIT", "ten"}}, "nidrel: NIDREL_TIME_LIMIT:0: "},
        {{{"NIDREL_SCALE", "9"}}, "nidrel: NIDREL_SCALE:0: "},
        {{{"NIDREL_FULLSCREEN", "yes"}}, "nidrel: NIDREL_FULLSCREEN:0: "},
        {{{"NIDREL_SOUND", "2"}}, "nidrel: NIDREL_SOUND:0: "},
        {{{"NIDREL_SOUND", "01"}}, "nidrel: NIDREL_SOUND:0: "},
        {{{"NIDREL_PRESENT", "gl"}}, "nidrel: NIDREL_PRESENT:0: "},
        {{{"NIDREL_SCRIPT", bad_script}}, "nidrel: " + bad_script + ":3: "},
        {{{"NIDREL_SCRIPT", dir.file("missing")}}, "nidrel: " + dir.file("missing") + ":0: "},
    };
    // Taken by value, since the table is const and the trace switch has to be added to each
    // environment.
    for (auto c : cases) {
        c.env["NIDREL_TRACE"] = dir.file("trace");
        // -x would print the usage text if the options were read.
        const run_result r = run({"-x"}, c.env);
        EXPECT_EQ(r.status, 2) << c.err;
        // The prefix alone is compared, which leaves the wording of the reason free to change.
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(r.err.back(), '\n');
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(read_file(dir.file("trace")), "0 end 2\n") << c.err;
    }
    const run_result r = run({}, {{"NIDREL_TRACE", dir.file("no/such/dir/trace")}});
    EXPECT_EQ(r.status, 2);
    // 8 is the length of "nidrel: " and 3 that of ":0:", with the path between them.
    EXPECT_EQ(r.err.substr(0, 8 + dir.file("no/such/dir/trace").size() + 3),
              "nidrel: " + dir.file("no/such/dir/trace") + ":0:");
}

TEST_F(scenario, SigtermEndsInOrder) {
    write_minimal_round(dir.path, 0);
    // The time limit is far beyond the length of the test, so it is the signal that ends the run.
    const run_result r = run_nidrel(dir.path, {"-a"},
                                    {{"NIDREL_TIME_LIMIT", "100000000"},
                                     {"NIDREL_TRACE", dir.file("trace")}},
                                    1500, SIGTERM);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("hiscores.dat")), default_score_file());
    const std::string trace = read_file(dir.file("trace"));
    // The last six characters leave out the time, which depends on when the signal arrives.
    EXPECT_EQ(trace.substr(trace.size() - 6), "end 0\n");
}

// A title room that fails its check ends the start while "Initializing..." is
// still the screen, which the shot at closing shows.
TEST_F(scenario, ShotOfTheInitializingScreen) {
    write_minimal_round(dir.path, 0);
    // This must follow write_minimal_round, which puts a sound title room under the same name.
    write_file(dir.file("0.0"), "Bad\n0 0 99\n");
    const run_result r = run({}, {{"NIDREL_SHOT", dir.file("last.png")}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Unrecoverable Error --- LEVELS - pallet corrupt\n");
    decoded_png png;
    ASSERT_TRUE(read_png(dir.file("last.png"), &png));
    const std::vector<uint8_t>& pixels = png.pixels;
    const std::vector<png_color>& entries = png.palette;
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    // With a palette and 8 bits, each pixel is one byte holding a colour number, which the scan
    // below relies on.
    EXPECT_EQ(png.bit_depth, 8);
    ASSERT_EQ(entries.size(), 16u);
    EXPECT_EQ(entries[15].red, 255);
    EXPECT_EQ(entries[1].blue, 170);  // 42 * 255 / 63
    // White text, centred on (320, 240), nothing else on the page.
    int left = 640, right = -1, top = 480, bottom = -1;
    // The bounds start inside out, so the first white pixel sets all four. A page without text
    // leaves right at -1, which is caught after the loop.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t c = pixels[static_cast<size_t>(y) * 640 + x];
            ASSERT_TRUE(c == 0 || c == 15) << x << "," << y;
            if (c == 15) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    ASSERT_GE(right, 0) << "no text";
    EXPECT_NEAR((left + right) / 2.0, 320, 3);
    EXPECT_NEAR((top + bottom) / 2.0, 240, 8);
    // The width rules out a few stray pixels near the centre, which would pass the two checks
    // above.
    EXPECT_GT(right - left, 150);
}

TEST_F(scenario, ScriptShotDuringAWaitShowsThePageThen) {
    write_minimal_round(dir.path, 0);
    const run_result r = run({}, {{"NIDREL_SCRIPT", script("wait 1\nshot during.png\nquit\n")},
                                  {"NIDREL_SHOT", dir.file("last.png")}});
    ASSERT_EQ(r.status, 0) << r.err;
    decoded_png during, last;
    ASSERT_TRUE(read_png(dir.file("during.png"), &during));
    EXPECT_EQ(during.palette[15].red, 255);  // the title room's palette
    // Row 470, column 5 of a page 640 pixels wide.
    EXPECT_EQ(during.pixels[470 * 640 + 5], 15);  // the status bar
    ASSERT_TRUE(read_png(dir.file("last.png"), &last));
    // The script quits straight after its shot, so the page at closing must still be the same,
    // pixel for pixel.
    EXPECT_EQ(during.pixels, last.pixels);
}

TEST_F(scenario, SameSeedAndScriptRepeatExactly) {
    write_minimal_round(dir.path, 0);
    const std::string s = script("wait 3.25\nkey x\nwait 1\nquit\n");
    const run_result a = run({}, {{"NIDREL_SEED", "77"}, {"NIDREL_SCRIPT", s},
                                  {"NIDREL_TRACE", dir.file("a")}});
    const run_result b = run({}, {{"NIDREL_SEED", "77"}, {"NIDREL_SCRIPT", s},
                                  {"NIDREL_TRACE", dir.file("b")}});
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(read_file(dir.file("a")), read_file(dir.file("b")));
    // Two equal traces could both be wrong, so the text is fixed too. The key comes at 3250 ms and
    // the goal is traced at 3301, yet the end is at 4250: the second wait runs from the key, not
    // from the goal.
    EXPECT_EQ(read_file(dir.file("a")), "0 round 0\n0 room 0\n0 screen title\n3301 goal 0\n4250 end 0\n");
}

// A round counts only when its title room opens: one the player may not read
// is no round to go on to, so the goal of the round before it is the last
// goal, as if the file were not there, and the score goes to the table.
TEST_F(scenario, ATitleRoomThatCannotBeOpenedIsNoNextRound) {
    write_minimal_round(dir.path, 0);
    write_minimal_round(dir.path, 1);
    const std::string s = script("wait 3.25\nkey x\nwait 1\nkey a\nwait 1\nkey a\nwait 1\nkey esc\n");
    for (const char* file : {"0.0", "image.0", "maze.0", "script.txt"})
        chmod(dir.file(file).c_str(), 0644);
    // The file still exists but its mode lets nobody read it, which is the case under test.
    chmod(dir.file("0.1").c_str(), 0);
    // The player is another user and must be able to create the trace and the table in this
    // folder.
    chmod(dir.path.c_str(), 0777);
    run_setup player;
    // Root may open a file whatever its mode, so under root the closed title room would still
    // open.
    player.as_nobody = true;
    const run_result r = run_nidrel_with(
        dir.path, {}, {{"NIDREL_SEED", "77"}, {"NIDREL_SCRIPT", s}, {"NIDREL_TRACE", dir.file("trace")}},
        player);
    chmod(dir.path.c_str(), 0700);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    // The times are dropped here, as the order of events is what matters: the scores screen must
    // follow the goal where "round 1" would otherwise stand.
    const std::vector<std::string> events = trace_events(read_file(dir.file("trace")));
    const std::vector<std::string> expected = {"round 0", "room 0", "screen title", "goal 0",
                                               "screen scores0"};
    // Stops the test when there are fewer than five events, since the next line reads up to
    // begin() + 5. Later events are not compared.
    ASSERT_GE(events.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 5), expected);
}
