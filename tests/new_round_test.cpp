// nidrel-tool new: a starting round that the game plays at once, written
// only where no file of it stands yet.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "support.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> round_4_files = {"0.4", "1.4", "2.4", "image.4", "maze.4"};
const std::string data_dir = std::string(NIDREL_SOURCE_DIR) + "/data";

// The names of round 0's files in a folder of rounds.
std::vector<std::string> round_zero_of(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& name : files_in(folder))
        if (fs::path(name).extension() == ".0") names.push_back(name);
    return names;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The options of the line "play it with: nidrel OPTIONS" that new prints.
std::vector<std::string> hint_options(const std::string& out) {
    const std::string hint = "\nplay it with: nidrel";
    const std::size_t at = out.find(hint);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no hint in: " << out;
        return {};
    }
    std::istringstream words(out.substr(at + hint.size(), out.find('\n', at + 1) - at - hint.size()));
    std::vector<std::string> options;
    for (std::string word; words >> word;) options.push_back(word);
    return options;
}

// Whether path is a symbolic link that leads to the file target.
bool links_to(const std::string& path, const std::string& target) {
    std::error_code error;
    return fs::is_symlink(path) && fs::read_symlink(path, error).is_absolute() &&
           fs::canonical(path, error) == fs::canonical(target, error);
}

}  // namespace

// The autopilot finds its way to the goal, and the game given the keys it
// pressed plays the new round through to its goal and ends in order.
TEST(NewRound, TheGamePlaysTheNewRoundToItsGoal) {
    scratch_dir dir;
    run_result r = run_program(NIDREL_TOOL, dir.path, {"new", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> present = round_zero_of(data_dir);
    present.insert(present.end(), round_4_files.begin(), round_4_files.end());
    present.push_back("instr.dat");
    EXPECT_EQ(files_in(dir.path), sorted(present));
    EXPECT_EQ(read_file(dir.file("image.4")),
              read_file(std::string(NIDREL_SOURCE_DIR) + "/data/image.0"));
    // The round checker finds nothing to mend.
    r = run_program(NIDREL_TOOL, dir.path, {"check", "4"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("no problems"), std::string::npos) << r.out;

    r = run_program(NIDREL_TOOL, dir.path, {"route", "5", "1", "route.script", "-r4", "-d1"});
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
    // Round 0 of the folder given is linked; it has no instr.dat to link.
    std::vector<std::string> expected = round_4_files;
    expected.insert(expected.end(), {"0.0", "1.0", "image.0"});
    EXPECT_EQ(files_in(dir.file("work")), sorted(expected));
    EXPECT_EQ(read_file(dir.file("work/0.4")), read_file(dir.file("shipped/0.0")));
    for (const char* name : {"0.0", "1.0", "image.0"})
        EXPECT_TRUE(links_to(dir.file("work/") + name, dir.file("shipped/") + name)) << name;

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

// The round made in an empty folder plays there at once, started as the hint
// says. What else the folder needs for that (round 0, by which the game knows
// a folder of rounds, and instr.dat) is linked to the shipped files; a new
// round 0 brings none of the shipped round's rooms.
TEST(NewRound, TheHintPlaysTheNewRoundInItsFolder) {
    for (const std::string round : {"3", "0"}) {
        SCOPED_TRACE("round " + round);
        scratch_dir dir;
        const run_result made = run_program(NIDREL_TOOL, dir.path, {"new", round});
        ASSERT_EQ(made.status, 0) << made.err;
        const std::vector<std::string> options = hint_options(made.out);
        EXPECT_EQ(options, std::vector<std::string>{"-r" + round});
        write_file(dir.file("quit.script"), "wait 1\nquit\n");
        const run_result played = run_nidrel(
            dir.path, options,
            {{"NIDREL_SCRIPT", dir.file("quit.script")}, {"NIDREL_TRACE", dir.file("trace")}});
        EXPECT_EQ(played.status, 0) << played.out << played.err;
        EXPECT_EQ(trace_events(read_file(dir.file("trace"))).front(), "round " + round);

        std::vector<std::string> made_here;
        for (const char* stem : {"0.", "1.", "2.", "image.", "maze."}) made_here.push_back(stem + round);
        std::vector<std::string> linked = {"instr.dat"};
        if (round != "0") linked = round_zero_of(data_dir), linked.push_back("instr.dat");
        for (const std::string& name : made_here)
            EXPECT_FALSE(fs::is_symlink(dir.file(name))) << name;
        for (const std::string& name : linked)
            EXPECT_TRUE(links_to(dir.file(name), data_dir + "/" + name)) << name;
        std::vector<std::string> all = made_here;
        all.insert(all.end(), linked.begin(), linked.end());
        all.insert(all.end(), {"hiscores.dat", "quit.script", "trace"});
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        EXPECT_EQ(files_in(dir.path), all);

        const run_result checked = run_program(NIDREL_TOOL, dir.path, {"check", round});
        EXPECT_EQ(checked.status, 0) << checked.out;
    }
}

namespace {

// The tool and the game installed beside their shipped rounds (round 0 and
// instr.dat of data/) under a scratch folder, a home, and a folder to work in.
struct installed_tool : testing::Test {
    scratch_dir dir;
    std::string tool = dir.file("usr/" NIDREL_BIN_DIR "/nidrel-tool");
    std::string game = dir.file("usr/" NIDREL_GAME_DIR "/nidrel");
    std::string shipped = dir.file("usr/" NIDREL_ROUNDS_DIR);
    std::string home = dir.file("home");
    std::string start = dir.file("start");

    void SetUp() override {
        fs::create_directories(fs::path(tool).parent_path());
        fs::create_directories(fs::path(game).parent_path());
        fs::copy_file(NIDREL_TOOL, tool);
        fs::copy_file(NIDREL_BINARY, game);
        fs::create_directories(shipped);
        for (const std::string& name : round_zero_of(data_dir))
            fs::copy_file(data_dir + "/" + name, shipped + "/" + name);
        fs::copy_file(data_dir + "/instr.dat", shipped + "/instr.dat");
        fs::create_directories(home);
        fs::create_directories(start);
        write_file(dir.file("quit.script"), "wait 1\nquit\n");
    }
    std::map<std::string, std::string> env() const {
        return {{"HOME", home}, {"XDG_DATA_HOME", ""}, {"NIDREL_SCRIPT", dir.file("quit.script")},
                {"NIDREL_TRACE", dir.file("trace")}};
    }
    // new ROUND with the installed tool, then the installed game as its hint says.
    void make_and_play(const std::string& round) {
        const run_result made = run_program(tool.c_str(), start, {"new", round}, env());
        ASSERT_EQ(made.status, 0) << made.out << made.err;
        const run_result played = run_program(game.c_str(), start, hint_options(made.out), env());
        ASSERT_EQ(played.status, 0) << played.out << played.err;
        EXPECT_EQ(trace_events(read_file(dir.file("trace"))).front(), "round " + round);
        EXPECT_TRUE(file_exists(start + "/hiscores.dat"));
        EXPECT_FALSE(fs::exists(home + "/.local")) << "the game played in the data folder";
    }
};

}  // namespace

TEST_F(installed_tool, TheHintPlaysTheNewRoundInItsFolder) {
    make_and_play("3");
    for (const std::string& name : round_zero_of(shipped))
        EXPECT_TRUE(links_to(start + "/" + name, shipped + "/" + name)) << name;
    EXPECT_TRUE(links_to(start + "/instr.dat", shipped + "/instr.dat"));
}

// A round 0 of the user's own stays as it is and no shipped room joins it;
// an instr.dat of the user's, even a dangling link, stays too.
TEST_F(installed_tool, NeverReplacesTheUsersFiles) {
    write_minimal_round(start, 0);
    fs::create_symlink(dir.file("nowhere"), start + "/instr.dat");
    std::map<std::string, std::string> before;
    for (const char* name : {"0.0", "image.0", "maze.0"})
        before[name] = read_file(start + "/" + name);
    make_and_play("3");
    for (const auto& [name, contents] : before) {
        EXPECT_FALSE(fs::is_symlink(start + "/" + name)) << name;
        EXPECT_EQ(read_file(start + "/" + name), contents) << name;
    }
    EXPECT_EQ(fs::read_symlink(start + "/instr.dat"), dir.file("nowhere"));
    EXPECT_EQ(files_in(start), (std::vector<std::string>{"0.0", "0.3", "1.3", "2.3", "hiscores.dat",
                                                        "image.0", "image.3", "instr.dat", "maze.0",
                                                        "maze.3"}));
}

// The data folder shows the shipped rounds by links: a save there (the
// editor's, convert's) replaces the link with a file of the user's own, and
// the shipped file stays as it was, whoever saves.
TEST_F(installed_tool, SavesInTheDataFolderNeverWriteThroughItsLinks) {
    const run_result played = run_program(game.c_str(), start, {}, env());
    ASSERT_EQ(played.status, 0) << played.out << played.err;
    const std::string data = home + "/.local/share/nidrel";
    ASSERT_TRUE(fs::is_symlink(data + "/1.0"));
    const std::string shipped_room = read_file(shipped + "/1.0"), shipped_art = read_file(shipped + "/image.0");

    // The editor: a new title, saved.
    write_file(dir.file("edit.script"), "wait 0.5\nkey t\ntype Mine\nkey enter\nkey #19\nwait 0.5\nquit\n");
    std::map<std::string, std::string> editing = env();
    editing["NIDREL_VIDEO"] = "headless";
    editing["NIDREL_SCRIPT"] = dir.file("edit.script");
    const run_result edited = run_program(tool.c_str(), data, {"edit", "0", "1"}, editing);
    EXPECT_EQ(edited.status, 0) << edited.out << edited.err;
    // convert: the art page out and back in.
    EXPECT_EQ(run_program(tool.c_str(), data, {"convert", "image.0", dir.file("art.png")}, env()).status, 0);
    const run_result converted = run_program(tool.c_str(), data, {"convert", dir.file("art.png"), "image.0"}, env());
    EXPECT_EQ(converted.status, 0) << converted.out << converted.err;

    EXPECT_EQ(read_file(shipped + "/1.0"), shipped_room);
    EXPECT_EQ(read_file(shipped + "/image.0"), shipped_art);
    for (const char* name : {"1.0", "image.0"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs::is_symlink(data + "/" + name));
        EXPECT_TRUE(fs::is_regular_file(data + "/" + name));
    }
    EXPECT_EQ(read_file(data + "/1.0").substr(0, 5), "Mine\n");
    EXPECT_EQ(read_file(data + "/image.0"), shipped_art);
    // The other links still lead to the shipped files.
    EXPECT_TRUE(fs::is_symlink(data + "/0.0"));
}
