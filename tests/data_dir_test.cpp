// Where the game plays: the user's data folder and its links to the shipped
// files, and the game installed beside its shipped rounds choosing its folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/data_dir.h"
#include "platform/snapshot.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

// Uses the error code form so that a missing path or a regular file gives an empty string instead
// of throwing. The target is returned as stored in the link, without following it further.
std::string link_target(const std::string& path) {
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    return error ? std::string() : target.string();
}

// An environment variable set for one test and put back afterwards.
struct scoped_env {
    // A null value unsets the variable, which is different from setting it to an empty string. The
    // old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned.
    scoped_env(const char* name, const char* value) : name(name) {
        const char* old = std::getenv(name);
        had = old != nullptr;
        if (had) previous = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Restores an unset variable by unsetting it, so that it does not come back as an empty one.
    ~scoped_env() {
        if (had)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }
    // Only the pointer is kept, and the destructor reads it, so the name must outlive this object;
    // string literals do.
    const char* name;
    bool had;
    std::string previous;
};

}  // namespace

TEST(DataFolder, XdgDataHomeCountsOnlyWhenAbsolute) {
    const struct {
        const char* xdg;
        const char* expected;
    } cases[] = {
        {"/srv/data", "/srv/data/nidrel"},
        {nullptr, "/home/player/.local/share/nidrel"},
        {"", "/home/player/.local/share/nidrel"},
        {"relative/data", "/home/player/.local/share/nidrel"},
    };
    const scoped_env home("HOME", "/home/player");
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so each case starts from the original value, while HOME
        // stays set for the whole test.
        const scoped_env xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(user_data_folder("nidrel"), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(DataFolder, MakesMissingFoldersPrivateAndRefusesAFileInTheWay) {
    scratch_dir dir;
    std::string reason;
    const std::string folder = dir.file("a/b/nidrel");
    ASSERT_TRUE(make_folders(folder, reason)) << reason;
    EXPECT_TRUE(make_folders(folder, reason)) << "an existing folder is fine";
    // The folders made on the way must be private as well, not just the last one.
    for (const std::string& made : {dir.file("a"), dir.file("a/b"), folder}) {
        struct stat found;
        ASSERT_EQ(stat(made.c_str(), &found), 0);
        EXPECT_EQ(found.st_mode & 0777, 0700u) << made;
    }
    write_file(dir.file("file"), "x");
    // Here a regular file stands where a parent folder is needed; the next call names the file
    // itself as the folder. Both must fail and give a reason.
    EXPECT_FALSE(make_folders(dir.file("file/nidrel"), reason));
    EXPECT_NE(reason.find(dir.file("file/nidrel")), std::string::npos) << reason;
    EXPECT_FALSE(make_folders(dir.file("file"), reason));
    EXPECT_NE(reason.find("not a directory"), std::string::npos) << reason;
}

TEST(DataFolder, LinksTheShippedFilesTheUserHasNoneOf) {
    scratch_dir dir;
    const std::string shipped = dir.file("shipped"), own = dir.file("own");
    fs::create_directories(shipped + "/folder");
    fs::create_directories(own);
    for (const char* name : {"0.0", "image.0", "instr.dat"}) write_file(shipped + "/" + name, name);
    fs::create_symlink(shipped + "/0.0", shipped + "/link-in-shipped");
    // Has the name of a shipped file, so the linking must leave it alone.
    write_file(own + "/instr.dat", "the user's own");
    write_file(own + "/0.2", "a round of the user's");
    // Left by an older version that shipped round 1; and a link of the user's.
    fs::create_symlink(shipped + "/0.1", own + "/0.1");
    // Both links dangle, and their targets decide: 0.1 points into the shipped folder and is
    // removed, while this one points elsewhere and is kept.
    fs::create_symlink(dir.file("gone"), own + "/mine");

    std::string reason;
    ASSERT_TRUE(link_shipped_files(shipped, own, reason)) << reason;
    EXPECT_EQ(link_target(own + "/0.0"), shipped + "/0.0");
    EXPECT_EQ(link_target(own + "/image.0"), shipped + "/image.0");
    EXPECT_EQ(link_target(own + "/link-in-shipped"), shipped + "/link-in-shipped")
        << "a link to a regular file counts as one";
    EXPECT_EQ(read_file(own + "/instr.dat"), "the user's own");
    EXPECT_EQ(read_file(own + "/0.2"), "a round of the user's");
    EXPECT_EQ(link_target(own + "/mine"), dir.file("gone"));
    // The shipped subfolder is missing from the list because only files are linked, and 0.1 is
    // gone.
    EXPECT_EQ(files_in(own), (std::vector<std::string>{"0.0", "0.2", "image.0", "instr.dat",
                                                       "link-in-shipped", "mine"}));

    // Again after an update that ships round 1 anew and drops image.0.
    write_file(shipped + "/0.1", "0.1");
    fs::remove(shipped + "/image.0");
    ASSERT_TRUE(link_shipped_files(shipped, own, reason)) << reason;
    EXPECT_EQ(link_target(own + "/0.1"), shipped + "/0.1");
    // is_symlink looks at the link itself. An existence check would follow it and report a
    // dangling link as absent, hiding one left behind.
    EXPECT_FALSE(fs::is_symlink(own + "/image.0"));
    EXPECT_EQ(files_in(own), (std::vector<std::string>{"0.0", "0.1", "0.2", "instr.dat",
                                                       "link-in-shipped", "mine"}));

    EXPECT_FALSE(link_shipped_files(dir.file("missing"), own, reason));
    EXPECT_FALSE(link_shipped_files(shipped, dir.file("missing"), reason));
}

TEST(DataFolder, ProgramFolderIsTheResolvedFolderOfTheProgram) {
    EXPECT_EQ(program_folder(), fs::canonical("/proc/self/exe").parent_path().string());
}

namespace {

// The game copied into an installed layout under a scratch folder: the
// program among the private programs, round 0 among the shipped rounds.
struct installed_game : testing::Test {
    // Must stay the first member: the paths below are built from it, and members are initialised
    // in the order they are declared.
    scratch_dir dir;
    std::string program = dir.file("usr/" NIDREL_GAME_DIR "/nidrel");
    std::string shipped = dir.file("usr/" NIDREL_ROUNDS_DIR);
    std::string home = dir.file("home");
    std::string start = dir.file("start");
    std::string data = home + "/.local/share/nidrel";

    void SetUp() override {
        fs::create_directories(fs::path(program).parent_path());
        // Copied, not linked, because program_folder() resolves links and would otherwise give the
        // build's folder.
        fs::copy_file(NIDREL_BINARY, program);
        fs::create_directories(shipped);
        write_minimal_round(shipped, 0);
        write_file(shipped + "/instr.dat", "*Instructions\n");
        fs::create_directories(home);
        fs::create_directories(start);
        write_file(dir.file("quit.script"), "quit\n");
    }
    // Runs whatever `program` names, from the start folder, with a script that quits at once. The
    // trace path is the same for each run unless a test passes its own, so read the trace before
    // running again.
    run_result run(const std::vector<std::string>& args,
                   std::map<std::string, std::string> env = {}) {
        // emplace leaves a key that is already there, so a test's own values win over these
        // defaults. The empty XDG_DATA_HOME makes the game fall back on HOME.
        env.emplace("HOME", home);
        env.emplace("XDG_DATA_HOME", "");
        env.emplace("NIDREL_SCRIPT", dir.file("quit.script"));
        env.emplace("NIDREL_TRACE", dir.file("trace"));
        return run_program(program.c_str(), start, args, env);
    }
};

}  // namespace

TEST_F(installed_game, StartedOutsideARoundFolderPlaysInTheDataFolder) {
    const run_result r = run({});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(files_in(data),
              (std::vector<std::string>{"0.0", "hiscores.dat", "image.0", "instr.dat", "maze.0"}));
    // The expected path is made canonical because the game finds the shipped rounds from its own
    // resolved folder, and the scratch path may itself contain links.
    EXPECT_EQ(link_target(data + "/0.0"), fs::canonical(shipped).string() + "/0.0");
    EXPECT_EQ(read_file(data + "/hiscores.dat"), default_score_file());
    EXPECT_TRUE(files_in(start).empty());
    EXPECT_EQ(trace_events(read_file(dir.file("trace"))).front(), "round 0");

    // XDG_DATA_HOME, when absolute, is where the folder goes instead.
    const run_result again = run({}, {{"XDG_DATA_HOME", dir.file("xdg")}});
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_TRUE(file_exists(dir.file("xdg/nidrel/hiscores.dat")));
}

TEST_F(installed_game, AUsersRoundInTheDataFolderIsPlayed) {
    // The first run creates the data folder, which the user's round is then written into.
    ASSERT_EQ(run({}).status, 0);
    write_minimal_round(data, 2);
    // Neither round present, 0 or 2, has the number 7; the trace shows that the game settles on
    // round 2.
    const run_result r = run({"-r7"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(trace_events(read_file(dir.file("trace"))).front(), "round 2");
}

// Round 0 in the starting folder takes precedence: the scores are written there and nothing is
// made under HOME.
TEST_F(installed_game, AFolderWithRoundZeroIsPlayedWhereItIs) {
    write_minimal_round(start, 0);
    const run_result r = run({});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(file_exists(start + "/hiscores.dat"));
    EXPECT_FALSE(fs::exists(home + "/.local"));
}

// The usage text ends the run with status 0 before any data folder is made.
TEST_F(installed_game, TheUsageTextMakesNoFolder) {
    const run_result r = run({"-x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(fs::exists(home + "/.local"));
}

TEST_F(installed_game, ADataFolderThatCannotBeMadeIsAnUnrecoverableError) {
    // remove works on the folder only because it is still empty at this point.
    fs::remove(home);
    write_file(home, "a file where the home folder should be");
    const run_result r = run({});
    EXPECT_EQ(r.status, 1);
    // The message names .local, the first folder that had to be made, and not the full data path.
    EXPECT_EQ(r.out, "Unrecoverable Error --- " + home + "/.local: Not a directory\n");
    EXPECT_EQ(read_file(home), "a file where the home folder should be");
}

TEST_F(installed_game, AProgramOutsideTheGamesFolderPlaysWhereItIsStarted) {
    // A build tree deep under the prefix: the shipped rounds lie as far above
    // it as above the installed game, but it is not the installed game.
    const std::string built = dir.file("usr/src/nidrel/build/nidrel");
    fs::create_directories(fs::path(built).parent_path());
    fs::copy_file(program, built);
    // run() reads this member, so from here on it starts the copy in the build tree.
    program = built;
    const run_result r = run({});
    EXPECT_EQ(r.status, 1);
    // The start folder is empty, so failing to open the image file shows that the game stayed
    // there and did not turn to the shipped rounds.
    EXPECT_EQ(r.out, "Unrecoverable Error --- CALLER - unable to open image file\n");
    EXPECT_FALSE(fs::exists(home + "/.local"));
}

// Playing in the data folder, the game still takes every path the user gives
// relative to the folder it was started in: the shot at the end, a script's
// shots, the trace, the recording, and a replay's recording and its shots.
TEST_F(installed_game, PathsTheUserGivesAreInTheFolderTheGameWasStartedIn) {
    write_file(start + "/shots.script", "wait 1\nshot s1.png\nwait 1\nshot sub/s2.png\nquit\n");
    fs::create_directories(start + "/sub");
    const run_result r = run({}, {{"NIDREL_SCRIPT", "shots.script"},
                                  {"NIDREL_SHOT", "rel.png"},
                                  {"NIDREL_TRACE", "run.trace"},
                                  {"NIDREL_RECORD", "run.rec"},
                                  {"NIDREL_SEED", "3"}});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(files_in(start), (std::vector<std::string>{"rel.png", "run.rec", "run.trace", "s1.png",
                                                         "shots.script", "sub"}));
    EXPECT_EQ(files_in(start + "/sub"), std::vector<std::string>{"s2.png"});
    EXPECT_EQ(files_in(data), (std::vector<std::string>{"0.0", "hiscores.dat", "image.0", "instr.dat", "maze.0"}));

    // The replay, started in the same folder, finds its recording there and
    // writes the script's shots again into the folder NIDREL_REPLAY_SHOTS
    // names, also taken from there.
    for (const char* shot : {"s1.png", "sub/s2.png", "rel.png"}) fs::remove(start + "/" + shot);
    fs::create_directories(start + "/again");
    const run_result replayed = run({}, {{"NIDREL_REPLAY", "run.rec"},
                                         {"NIDREL_SCRIPT", ""},
                                         {"NIDREL_SHOT", "rel.png"},
                                         {"NIDREL_REPLAY_SHOTS", "again"},
                                         {"NIDREL_TRACE", "replay.trace"}});
    ASSERT_EQ(replayed.status, 0) << replayed.out << replayed.err;
    EXPECT_EQ(read_file(start + "/replay.trace"), read_file(start + "/run.trace"));
    EXPECT_TRUE(file_exists(start + "/rel.png"));
    EXPECT_EQ(files_in(start + "/again"), (std::vector<std::string>{"s1.png", "s2.png"}));
    EXPECT_EQ(files_in(data), (std::vector<std::string>{"0.0", "hiscores.dat", "image.0", "instr.dat", "maze.0"}));
}

// F12's dated snapshot goes to the start folder too.
TEST(DataFolder, ADatedSnapshotIsWrittenInTheStartFolder) {
    scratch_dir dir;
    fs::create_directories(dir.file("start"));
    fs::create_directories(dir.file("plays"));
    start_headless_graphics();
    const fs::path before = fs::current_path();
    fs::current_path(dir.file("start"));
    note_start_folder();
    fs::current_path(dir.file("plays"));
    std::string name;
    const bool written = write_dated_snapshot(&name);
    fs::current_path(before);
    note_start_folder();
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::path(name).parent_path(), fs::path(dir.file("start")));
    EXPECT_EQ(files_in(dir.file("start")).size(), 1u);
    EXPECT_TRUE(files_in(dir.file("plays")).empty());
}

// The data folder must be the user's alone: one of another user's, or one
// others may write to, is refused with a clear message (a link planted in
// it could make a save overwrite a file of the user's); so is a folder on the
// way that is a link leading nowhere, named with where it leads.
TEST_F(installed_game, ADataFolderNotTheUsersAloneIsRefused) {
    fs::create_directories(data);
    struct folder_case {
        const char* name;
        std::function<bool()> make;  // false: the case cannot be made here
        std::string message;
    };
    const folder_case cases[] = {
        {"writable by others", [&] { return chmod(data.c_str(), 0777) == 0; },
         data + " can be written by others (mode 0777): make it yours alone, with chmod go-w " + data},
        {"writable by the group", [&] { return chmod(data.c_str(), 0770) == 0; },
         data + " can be written by others (mode 0770): make it yours alone, with chmod go-w " + data},
        {"another user's", [&] { return chmod(data.c_str(), 0755) == 0 && geteuid() == 0 && chown(data.c_str(), 65534, 65534) == 0; },
         data + " belongs to another user (65534): the game keeps its table and saves only in a folder of yours"},
    };
    for (const folder_case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.make()) continue;
        const run_result r = run({});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "Unrecoverable Error --- " + c.message + "\n");
        EXPECT_TRUE(files_in(data).empty());
    }
    fs::remove_all(home + "/.local");
    fs::create_directories(home + "/.local");
    fs::create_symlink(dir.file("nowhere"), home + "/.local/share");
    const run_result r = run({});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Unrecoverable Error --- " + home + "/.local/share is a link to " + dir.file("nowhere") +
                         ", which does not exist\n");
}
