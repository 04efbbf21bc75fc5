// The committed demo of the default rounds: its script, replayed with its
// seed and options, gives exactly its trace, so any change to the game's
// behaviour shows here.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support.h"

namespace {

void copy_default_rounds(const scratch_dir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(NIDREL_SOURCE_DIR) + "/data"))
        if (entry.path().filename() != "hiscores.dat")
            std::filesystem::copy(entry.path(), dir.file(entry.path().filename().string()));
}

}  // namespace

TEST(Demo, ReplayGivesTheCommittedTrace) {
    const std::string demo = std::string(NIDREL_SOURCE_DIR) + "/tests/demo/";
    const std::string script = read_file(demo + "demo.script");
    ASSERT_FALSE(script.empty());
    // "# Made by nidrel-tool route: seed N, options -d1 ..."
    const std::string header = script.substr(0, script.find('\n'));
    const std::size_t seed_at = header.find("seed ") + 5;
    const std::string seed = header.substr(seed_at, header.find(',', seed_at) - seed_at);
    std::vector<std::string> options;
    std::istringstream words(header.substr(header.find("options") + 7));
    for (std::string word; words >> word;)
        if (word != "none") options.push_back(word);

    scratch_dir dir;
    copy_default_rounds(dir);
    const run_result r = run_nidrel(dir.path, options,
                                    {{"NIDREL_SEED", seed},
                                     {"NIDREL_SCRIPT", demo + "demo.script"},
                                     {"NIDREL_TRACE", dir.file("trace")}});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string trace = read_file(dir.file("trace"));
    EXPECT_EQ(trace, read_file(demo + "demo.trace"));
    EXPECT_NE(trace.find(" round 1\n"), std::string::npos);
}

// The autopilot plays with the table kept in memory: a table in the round
// directory neither changes its route nor gets its score. With the demo's
// seed and options it finds the demo's route again, as nidrel-tool route and
// as nidrel-route of the build tree alike.
TEST(Demo, TheRouteFinderNeverReadsOrWritesTheTable) {
    const struct {
        const char* program;
        std::vector<std::string> args;
    } ways[] = {
        {NIDREL_TOOL, {"route", "5", "1", "route.script", "-d1"}},
        {NIDREL_ROUTE, {"5", "1", "route.script", "-d1"}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.program);
        scratch_dir dir;
        copy_default_rounds(dir);
        const std::string table = "1\nLowest Of All\n";
        write_file(dir.file("hiscores.dat"), table);
        const run_result r = run_program(way.program, dir.path, way.args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("goals reached: 1,"), std::string::npos) << r.out;
        EXPECT_EQ(read_file(dir.file("hiscores.dat")), table);
        EXPECT_EQ(read_file(dir.file("route.script")),
                  read_file(std::string(NIDREL_SOURCE_DIR) + "/tests/demo/demo.script"));
    }
}

// The committed recordings replay headless to their committed traces: one
// made by the route finder, one played in a real window under Xvfb with real
// key events (tests/record_window_test.sh --make-demo makes it again), so the
// window's path is proved exact on every run. verify says reproduced.
TEST(Demo, TheCommittedRecordingsReplayToTheirTraces) {
    const std::string demo = std::string(NIDREL_SOURCE_DIR) + "/tests/demo/";
    for (const char* name : {"demo", "window"}) {
        SCOPED_TRACE(name);
        scratch_dir dir;
        copy_default_rounds(dir);
        const std::string recording = demo + name + ".rec";
        ASSERT_TRUE(file_exists(recording));
        const run_result r = run_nidrel(dir.path, {}, {{"NIDREL_REPLAY", recording}, {"NIDREL_TRACE", dir.file("trace")}});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(read_file(dir.file("trace")), read_file(demo + name + ".trace"));
        EXPECT_FALSE(file_exists(dir.file("hiscores.dat")));
        const run_result verified = run_program(NIDREL_TOOL, dir.path, {"verify", recording});
        EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
        EXPECT_NE(verified.out.find("\nreproduced\n"), std::string::npos) << verified.out;
    }
}
