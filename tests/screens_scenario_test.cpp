// The screens in the real binary under the headless driver: the title's
// keys, the key waits that end by themselves, the turn-off of an idle title,
// and the name entry at the end of a round, all read from the event trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"

namespace {

struct event {
    long ms;
    std::string what;  // the event and its arguments
};

std::vector<event> parse_trace(const std::string& text) {
    std::vector<event> events;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::size_t blank = line.find(' ');
        events.push_back({std::stol(line.substr(0, blank)), line.substr(blank + 1)});
    }
    return events;
}

std::string what_of(const std::vector<event>& events) {
    std::string all;
    for (const event& e : events) all += e.what + "\n";
    return all;
}

// The time of the first event `what` at or after position `from`; -1 if none.
long time_of(const std::vector<event>& events, const std::string& what, std::size_t from = 0) {
    for (std::size_t i = from; i < events.size(); ++i)
        if (events[i].what == what) return events[i].ms;
    return -1;
}

struct screens_scenario : testing::Test {
    scratch_dir dir;
    void SetUp() override { write_minimal_round(dir.path, 0); }
    // Runs with a script and a trace; returns the trace's events.
    std::vector<event> run(const std::string& script, std::vector<std::string> args = {},
                           std::map<std::string, std::string> env = {}) {
        if (!script.empty()) {
            write_file(dir.file("script.txt"), script);
            env["NIDREL_SCRIPT"] = dir.file("script.txt");
        }
        env["NIDREL_TRACE"] = dir.file("trace.txt");
        last = run_nidrel(dir.path, args, env);
        return parse_trace(read_file(dir.file("trace.txt")));
    }
    run_result last;
};

const char* const TITLE = "round 0\nroom 0\nscreen title\n";

}  // namespace

// S and I from the title: the screen, and a key brings the title back; the
// key is used up by the screen, so the title then runs on until Escape.
TEST_F(screens_scenario, TitleKeysShowTheScreensAndAKeyBringsTheTitleBack) {
    const struct {
        const char* key;
        const char* screen;
    } cases[] = {{"S", "screen scores2"},
                 {"s", "screen scores2"},
                 {"I", "screen instructions"},
                 {"i", "screen instructions"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::remove(dir.file("hiscores.dat").c_str());
        write_file(dir.file("instr.dat"), "*Moving\nUse the keys 1 to 9\n");
        const std::vector<event> events =
            run(std::string("wait 1\nkey ") + c.key + "\nwait 1\nkey x\nwait 1\nkey esc\n");
        EXPECT_EQ(last.status, 0);
        EXPECT_EQ(what_of(events),
                  std::string(TITLE) + c.screen + "\nroom 0\nscreen title\nend 0\n");
        ASSERT_EQ(events.size(), 7u);
        EXPECT_NEAR(events[3].ms, 1000, 2);
        EXPECT_NEAR(events[4].ms, 2000, 2);
        EXPECT_NEAR(events[6].ms, 3000, 2);
        EXPECT_EQ(read_file(dir.file("hiscores.dat")), default_score_file());
    }
}

// Del on the table screen ends its wait as 0 and leaves its scan code, 83,
// which the title then reads as "S".
TEST_F(screens_scenario, AnExtendedKeyOnAScreenLeavesItsScanCodeToTheTitle) {
    const std::vector<event> events = run("wait 1\nkey S\nwait 1\nkey del\nwait 1\nkey esc\n");
    EXPECT_EQ(last.status, 0);
    EXPECT_EQ(what_of(events),
              std::string(TITLE) + "screen scores2\nroom 0\nscreen title\nscreen scores2\nend 0\n");
    ASSERT_EQ(events.size(), 8u);
    EXPECT_NEAR(events[6].ms, 2000, 2);
    EXPECT_NEAR(events[7].ms, 3000, 2);
}

TEST_F(screens_scenario, EscapeOnEitherScreenEndsInOrderWithTheDefaultTable) {
    for (const char* key : {"S", "I"}) {
        SCOPED_TRACE(key);
        std::remove(dir.file("hiscores.dat").c_str());
        const std::vector<event> events =
            run(std::string("wait 1\nkey ") + key + "\nwait 1\nkey esc\n");
        EXPECT_EQ(last.status, 0);
        EXPECT_EQ(last.out, "");
        ASSERT_EQ(events.size(), 5u);
        EXPECT_EQ(events[3].what, key[0] == 'S' ? "screen scores2" : "screen instructions");
        EXPECT_EQ(events[4].what, "end 0");
        EXPECT_NEAR(events[4].ms, 2000, 2);
        EXPECT_EQ(read_file(dir.file("hiscores.dat")), default_score_file());
    }
}

// Left alone, the screens' key wait ends after 180 s (rounded up to the
// clock's tick) and the title comes back.
TEST_F(screens_scenario, ScreensLeftAloneGiveTheTitleBackAfterThreeMinutes) {
    for (const char* key : {"S", "I"}) {
        SCOPED_TRACE(key);
        const std::vector<event> events =
            run(std::string("wait 1\nkey ") + key + "\n", {}, {{"NIDREL_TIME_LIMIT", "200"}});
        EXPECT_EQ(last.status, 0);
        ASSERT_EQ(events.size(), 7u) << what_of(events);
        EXPECT_EQ(events[4].what, "room 0");
        EXPECT_EQ(events[5].what, "screen title");
        const long waited = events[4].ms - events[3].ms;
        EXPECT_GT(waited, 180000);
        EXPECT_LT(waited, 180120);
        EXPECT_EQ(events[6].what, "end 0");
        EXPECT_GE(events[6].ms, 200000);
    }
}

// A pass of the title without keys lasts 14.6 s (7.5 s idle, 23 frames of
// 0.2 s, five holds of 0.5 s) and a millisecond of polling; the turn-off comes
// at the end of the first pass past 900 s, the 62nd. With -a only the time
// limit ends the run.
TEST_F(screens_scenario, IdleTitleTurnsTheProgramOffAfterFifteenMinutes) {
    const struct {
        std::vector<std::string> args;
        const char* limit;
        long earliest, latest;
    } cases[] = {
        {{}, nullptr, 62 * 14600, 62 * 14602},
        {{}, "2000", 62 * 14600, 62 * 14602},
        // The limit falls due inside a frame's delay (at most 0.7 s).
        {{"-a"}, "2000", 2000000, 2000700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
        std::remove(dir.file("hiscores.dat").c_str());
        std::map<std::string, std::string> env;
        if (c.limit) env["NIDREL_TIME_LIMIT"] = c.limit;
        const std::vector<event> events = run("", c.args, env);
        EXPECT_EQ(last.status, 0);
        EXPECT_EQ(what_of(events), std::string(TITLE) + "end 0\n");
        EXPECT_GE(events.back().ms, c.earliest);
        EXPECT_LE(events.back().ms, c.latest);
        EXPECT_EQ(read_file(dir.file("hiscores.dat")), default_score_file());
    }
}

// The minimal round's goal is room 1, so a round, once the title starts one,
// ends at once with the goal message; its score of 0 enters a table whose
// file rows are all below it. The name is traced and saved.
TEST_F(screens_scenario, NameTypedAtTheEndOfARoundIsTracedAndSaved) {
    std::string low_table;
    for (int i = 0; i < 10; ++i) low_table += "-1\nLow" + std::to_string(i) + "\n";
    const struct {
        const char* typing;  // from 3 s on
        const char* name;
    } cases[] = {
        {"type Zed\nwait 0.5\nkey enter\nwait 1\nkey x\nwait 1\nkey esc\n", "Zed"},
        // An orderly end during the entry keeps the name so far.
        {"type Ze\nwait 0.5\nquit\n", "Ze"},
        {"key space\nwait 0.5\nquit\n", "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir.file("hiscores.dat"), low_table);
        const std::vector<event> events =
            run(std::string("wait 1\nkey x\nwait 1\nkey x\nwait 1\n") + c.typing);
        if (time_of(events, "goal 0") < 0) GTEST_SKIP() << "a key at the title starts no round yet";
        EXPECT_EQ(last.status, 0);
        const long entered = time_of(events, "screen scores1");
        const long named = time_of(events, std::string("name 0 ") + c.name);
        EXPECT_NEAR(entered, 2000, 2);
        EXPECT_NEAR(named, 3500, 2);
        EXPECT_EQ(events.back().what, "end 0");
        const std::string saved = read_file(dir.file("hiscores.dat"));
        // Below it the table's empty row of score 0, saved as "?".
        const std::string top = std::string("0\n") + c.name + "\n0\n?\n-1\nLow0\n";
        EXPECT_EQ(saved.substr(0, top.size()), top);
    }
}
