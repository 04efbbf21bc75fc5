// Play under the headless driver on fixture rounds built by the tests.
#include <gtest/gtest.h>

#include <sstream>

#include "support.h"

namespace {

struct play_scenario : testing::Test {
    scratch_dir dir;
    void SetUp() override { start_headless_graphics(); }
    run_result run(const std::vector<std::string>& args, const std::string& script_text,
                   const std::string& seed = "1") {
        write_file(dir.file("script.txt"), script_text);
        return run_nidrel(dir.path, args,
                          {{"NIDREL_SCRIPT", dir.file("script.txt")},
                           {"NIDREL_TRACE", dir.file("trace")},
                           {"NIDREL_SEED", seed}});
    }
    std::string trace() { return read_file(dir.file("trace")); }
    // The trace's events without their times.
    std::vector<std::string> events() { return trace_events(trace()); }
    static bool has(const std::vector<std::string>& events, const std::string& prefix,
                    std::size_t from = 0) {
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i].rfind(prefix, 0) == 0) return true;
        return false;
    }
    static std::size_t find(const std::vector<std::string>& events, const std::string& prefix,
                            std::size_t from = 0) {
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i].rfind(prefix, 0) == 0) return i;
        return events.size();
    }
};

// Keys that keep the player rocking three pixels up and down against the top
// door frame, one key every four ticks.
std::string rock_at_top_door(int seconds) {
    std::string s = "key 8\nwait 1\n";
    for (int i = 0; i < seconds * 1000 / 32; ++i) s += "key 2\nwait 0.016\nkey 8\nwait 0.016\n";
    return s;
}

}  // namespace

TEST_F(play_scenario, AMazeWhoseGoalIsRoomOneEndsTheAttemptAtOnce) {
    write_fixture_round(dir.path, {0, 2, false, "1\n0 1 1 1 1\n"});
    const run_result r = run({}, "wait 1\nkey 8\nwait 1\nkey x\nwait 1\nkey esc\n");
    EXPECT_EQ(r.status, 0);
    // The key that left the title answers the goal message; the real key is
    // discarded by the high-score screen, whose wait Escape ends.
    // Escape there ends the program after the round is prepared again.
    EXPECT_EQ(events(), (std::vector<std::string>{"round 0", "room 0", "screen title", "goal 0",
                                                  "screen scores0", "round 0", "end 0"}));
}

TEST_F(play_scenario, APlayerHeldAgainstAnOpenEdgeDoorwayLeavesThroughIt) {
    write_fixture_round(dir.path, {0, 3, true, "3\n0 1 1 1 1\n1 2 1 1 1\n2 1 1 1 1\n"});
    const run_result r = run({"-d1"}, "wait 1\nkey x\nwait 0.1\nkey 8\nwait 3\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> e = events();
    const std::size_t exit = find(e, "exit ");
    ASSERT_LT(exit, e.size()) << trace();
    EXPECT_EQ(e[exit], "exit 0 2");
    EXPECT_EQ(e[exit + 1], "room 2");
}

TEST_F(play_scenario, AStandingPlayerIsWornDownThenTheNextAttemptStartsAfresh) {
    write_fixture_round(dir.path, {});
    std::string script = "wait 1\nkey x\n";
    for (int i = 0; i < 40; ++i) script += "wait 30\nkey x\n";
    script += "quit\n";
    const run_result r = run({"-d5"}, script);
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> e = events();
    const std::size_t dead = find(e, "dead ");
    ASSERT_LT(dead, e.size()) << trace();
    EXPECT_EQ(e[dead], "dead 0");
    EXPECT_EQ(e[dead + 1], "screen scores0");
    EXPECT_EQ(e[dead + 2], "room 0");
    EXPECT_EQ(e[dead + 3], "screen title");
    EXPECT_EQ(e[dead + 4], "room 1");
}

TEST_F(play_scenario, ItemsAppearAndExpireAtDifficultyOne) {
    fixture_round spec;
    spec.pockets = true;
    write_fixture_round(dir.path, spec);
    const run_result r = run({"-d1"}, "wait 1\nkey x\nwait 40\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> e = events();
    const std::size_t item = find(e, "item ");
    ASSERT_LT(item, e.size()) << trace();
    EXPECT_EQ(e[item + 1], "expire " + e[item].substr(5, 1)) << trace();
    EXPECT_FALSE(has(e, "take "));
}

// The player rocks against the closed top doorway until an item is placed in
// it (the seed decides when), takes it at once and leaves through it; in the
// next room it runs into a wall until its energy is gone, and the next attempt
// finds every door closed again.
TEST_F(play_scenario, ADoorItemTakenOpensItsDoorwayAndScoresNearly50000) {
    fixture_round spec;
    spec.pockets = true;
    write_fixture_round(dir.path, spec);
    const run_result r = run({"-d1"}, "wait 1\nkey x\nwait 0.1\n" + rock_at_top_door(41) +
                                          "shot open.png\nkey 8\nwait 0.5\nkey 8\nwait 3\n"
                                          "key x\nwait 1\ntype Ab\nkey enter\nwait 1\nkey x\n"
                                          "wait 1\nkey x\nwait 1\nshot fresh.png\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> e = events();
    const std::size_t take = find(e, "take 1 door ");
    ASSERT_LT(take, e.size()) << trace();
    EXPECT_GT(std::stoi(e[take].substr(12)), 49000) << trace();
    // Through the opened doorway into the room behind the top exit.
    const std::size_t exit = find(e, "exit ", take);
    ASSERT_LT(exit, e.size()) << trace();
    EXPECT_EQ(e[exit], "exit 0 2");
    const std::size_t dead = find(e, "dead ", exit);
    ASSERT_LT(dead, e.size()) << trace();
    EXPECT_EQ(e[dead + 1], "screen scores1");
    EXPECT_EQ(e[dead + 2], "name 0 Ab");
    EXPECT_EQ(e[dead + 5], "room 1") << trace();
    // The top doorway of room 1: black while open, its frame again afterwards.
    decoded_png open, fresh;
    ASSERT_TRUE(read_png(dir.file("open.png"), &open));
    ASSERT_TRUE(read_png(dir.file("fresh.png"), &fresh));
    EXPECT_EQ(open.pixels[8 * 640 + 319], 0);
    EXPECT_EQ(fresh.pixels[8 * 640 + 319], 2);
}

TEST_F(play_scenario, EscapeMidRoundEndsWithStatusZero) {
    write_fixture_round(dir.path, {});
    const run_result r = run({}, "wait 1\nkey x\nwait 0.5\nkey 6\nwait 0.5\nkey esc\nwait 5\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> e = events();
    EXPECT_EQ(e.back(), "end 0");
    EXPECT_EQ(e[e.size() - 2], "room 1");
    EXPECT_EQ(read_file(dir.file("hiscores.dat")), default_score_file());
    // Read at the first tick after 2 s, acted on at the next: within two ticks.
    const std::string t = trace();
    const int end_ms = std::stoi(t.substr(t.rfind('\n', t.size() - 2) + 1));
    EXPECT_GE(end_ms, 2000);
    EXPECT_LE(end_ms, 2009);
}
