// nidrel-tool new: a starting round that the game plays at once, written
// only where no file of it stands yet.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support.h"

namespace {

const std::vector<std::string> round_4_files = {"0.4", "1.4", "2.4", "image.4", "maze.4"};

}  // namespace

// The autopilot finds its way to the goal, and the game given the keys it
// pressed plays the new round through to its goal and ends in order.
TEST(NewRound, TheGamePlaysTheNewRoundToItsGoal) {
    scratch_dir dir;
    run_result r = run_program(NIDREL_TOOL, dir.path, {"new", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_in(dir.path), round_4_files);
    EXPECT_EQ(read_file(dir.file("image.4")),
              read_file(std::string(NIDREL_SOURCE_DIR) + "/data/image.0"));
    // The round checker finds nothing to mend.
    r = run_program(NIDREL_TOOL, dir.path, {"check", "4"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("no problems"), std::string::npos) << r.out;

    r = run_program(NIDREL_ROUTE, dir.path, {"5", "1", "route.script", "-r4", "-d1"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    r = run_nidrel(dir.path, {"-r4", "-d1"},
                   {{"NIDREL_SEED", "5"},
                    {"NIDREL_SCRIPT", dir.file("route.script")},
                    {"NIDREL_TRACE", dir.file("trace")}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<std::string> events = trace_events(read_file(dir.file("trace")));
    const std::vector<std::string> expected = {"round 4", "room 1", "goal", "end 0"};
    std::size_t next = 0;
    for (const std::string& e : events)
        if (next < expected.size() && e.rfind(expected[next], 0) == 0) ++next;
    EXPECT_EQ(next, expected.size()) << read_file(dir.file("trace"));
}

// Any entry at one of the round's names, a file, a folder or a dangling
// link, stops it before a file is written; the entry is left as it was.
TEST(NewRound, RefusesWhenAnyNameIsTakenAndWritesNothing) {
    for (const std::string& name : round_4_files) {
        for (const char* kind : {"file", "folder", "link"}) {
            SCOPED_TRACE(name + " as a " + kind);
            scratch_dir dir;
            if (std::string(kind) == "file")
                write_file(dir.file(name), "keep\n");
            else if (std::string(kind) == "folder")
                ASSERT_EQ(::mkdir(dir.file(name).c_str(), 0755), 0);
            else
                ASSERT_EQ(::symlink("nowhere", dir.file(name).c_str()), 0);
            const run_result r = run_program(NIDREL_TOOL, dir.path, {"new", "4"});
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find(name + " exists"), std::string::npos) << r.err;
            EXPECT_EQ(files_in(dir.path), std::vector<std::string>{name});
            if (std::string(kind) == "file") {
                EXPECT_EQ(read_file(dir.file(name)), "keep\n");
            }
        }
    }
}

// The shipped rounds come from --from when given; a folder without them
// is reported and nothing is written. Bad arguments give the usage.
TEST(NewRound, TakesTheShippedRoundsFromTheFolderGiven) {
    scratch_dir dir;
    ASSERT_EQ(::mkdir(dir.file("shipped").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("work").c_str(), 0755), 0);
    const std::string data = std::string(NIDREL_SOURCE_DIR) + "/data/";
    run_result r = run_program(NIDREL_TOOL, dir.file("work"), {"new", "--from", "../shipped", "4"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("../shipped/image.0"), std::string::npos) << r.err;
    EXPECT_TRUE(files_in(dir.file("work")).empty());

    write_file(dir.file("shipped/image.0"), read_file(data + "image.0"));
    const std::string title_room = read_file(data + "0.0");
    write_file(dir.file("shipped/0.0"), "Made here" + title_room.substr(title_room.find('\n')));
    write_file(dir.file("shipped/1.0"), read_file(data + "1.0"));
    r = run_program(NIDREL_TOOL, dir.file("work"), {"new", "--from", "../shipped", "4"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_in(dir.file("work")), round_4_files);
    EXPECT_EQ(read_file(dir.file("work/0.4")), read_file(dir.file("shipped/0.0")));

    const std::vector<std::vector<std::string>> bad = {
        {"new"}, {"new", "x"}, {"new", "4", "5"}, {"new", "--from"}, {"new", "99999"}};
    for (const std::vector<std::string>& args : bad) {
        scratch_dir empty;
        r = run_program(NIDREL_TOOL, empty.path, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage"), std::string::npos);
        EXPECT_TRUE(files_in(empty.path).empty());
    }
}
