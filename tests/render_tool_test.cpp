// nidrel-tool render, run in a round directory.
#include <gtest/gtest.h>

#include "support.h"

namespace {

// Runs the nidrel-tool program on a small fixture round in a scratch folder and checks its exit
// status, its output and the files it leaves. The round is written anew before each test, so a
// test may overwrite a room file.
struct render_tool : testing::Test {
    scratch_dir dir;
    void SetUp() override {
        start_headless_graphics();
        write_fixture_round(dir.path, {});
    }
    run_result render(const std::vector<std::string>& args) {
        return run_program(NIDREL_TOOL, dir.path, args);
    }
};

}  // namespace

TEST_F(render_tool, WritesASnapshotOfTheLastRoomShown) {
    // Room 2 keeps room 1's palette when its file ends after the title.
    write_file(dir.file("2.0"), "Bare\n");
    const run_result r = render({"render", "0", "1", "2", dir.file("out.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(file_exists(dir.file("out.png")));
    // Rendering must not create a score table in the round directory.
    EXPECT_FALSE(file_exists(dir.file("hiscores.dat")));
}

TEST_F(render_tool, FileFaultsUseTheGamesMessages) {
    // Status 1 is a file fault, reported on standard output in the game's words; status 2 is a bad
    // command line, with usage on standard error.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"render", "0", "9", "x.png"}, 1,
         "Unrecoverable Error --- LEVELS - can't open input file 9.0\n"},
        {{"render", "4", "1", "x.png"}, 1,
         "Unrecoverable Error --- CALLER - unable to open image file\n"},
        {{"render", "0", "50", "x.png"}, 2, ""},
        {{"render", "0", "x.png"}, 2, ""},
        {{"draw", "0", "1", "x.png"}, 2, ""},
    };
    for (const auto& c : cases) {
        const run_result r = render(c.args);
        // Every case has at least three arguments, so args[2] exists.
        EXPECT_EQ(r.status, c.status) << c.args[2];
        EXPECT_EQ(r.out, c.out);
        if (c.status == 2) {
            EXPECT_NE(r.err.find("usage"), std::string::npos);
        }
        EXPECT_FALSE(file_exists(dir.file("x.png")));
    }
}
