// nidrel-tool renumber: every file of a round takes the new number, or none
// does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support.h"

namespace {

// What a folder holds: each name with its contents, or "-> TARGET" for a
// link, "(folder)" for a folder.
std::map<std::string, std::string> folder_state(const std::string& folder) {
    std::map<std::string, std::string> state;
    for (const std::string& name : files_in(folder)) {
        const std::filesystem::path path = folder + "/" + name;
        if (std::filesystem::is_symlink(path))
            state[name] = "-> " + std::filesystem::read_symlink(path).string();
        else if (std::filesystem::is_directory(path))
            state[name] = "(folder)";
        else
            state[name] = read_file(path.string());
    }
    return state;
}

// Round 2 with rooms 0, 1, 2 and 10, its artwork as a link to a file
// elsewhere, its maze; beside it names that are no files of round 2.
void write_round_2(const scratch_dir& dir) {
    for (const char* name : {"0.2", "1.2", "2.2", "10.2", "maze.2"})
        write_file(dir.file(name), std::string("round 2 file ") + name + "\n");
    ASSERT_EQ(::mkdir(dir.file("art").c_str(), 0755), 0);
    write_file(dir.file("art/image"), "artwork\n");
    ASSERT_EQ(::symlink("art/image", dir.file("image.2").c_str()), 0);
    for (const char* name : {"0.1", "02.2", "1.20", "12.12", "x.2", "maze.22", "hiscores.dat"})
        write_file(dir.file(name), std::string("other ") + name + "\n");
}

std::string renamed_to_5(const std::string& name) { return name.substr(0, name.size() - 1) + "5"; }

}  // namespace

// The files of round 2 take the number 5, contents and links as they were;
// nothing else is touched, and the renamed shipped round passes the check.
TEST(RenumberTool, RenamesEveryFileOfTheRoundAndNothingElse) {
    scratch_dir dir;
    write_round_2(dir);
    std::map<std::string, std::string> expected;
    for (const auto& [name, contents] : folder_state(dir.path)) {
        const bool of_round_2 = name == "0.2" || name == "1.2" || name == "2.2" ||
                                name == "10.2" || name == "maze.2" || name == "image.2";
        expected[of_round_2 ? renamed_to_5(name) : name] = contents;
    }
    const run_result r = run_program(NIDREL_TOOL, dir.path, {"renumber", "2", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(folder_state(dir.path), expected);
    EXPECT_NE(r.out.find("round 2 is now round 5: 0.5 1.5 2.5 10.5 image.5 maze.5"),
              std::string::npos)
        << r.out;
    // Round 4 does not exist, so round 5 is not reached by playing on.
    EXPECT_NE(r.out.find("no round 4"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("-r5"), std::string::npos) << r.out;

    scratch_dir shipped;
    for (const auto& entry : std::filesystem::directory_iterator(NIDREL_SOURCE_DIR "/data")) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 2 && name.compare(name.size() - 2, 2, ".2") == 0)
            std::filesystem::copy_file(entry.path(), shipped.file(name));
    }
    ASSERT_EQ(run_program(NIDREL_TOOL, shipped.path, {"renumber", "2", "7"}).status, 0);
    const run_result check = run_program(NIDREL_TOOL, shipped.path, {"check", "7"});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

// Refusals: any entry at a name of round 5 (a room file that round 2 lacks
// too, a folder, a dangling link), a round without files, and arguments that
// are not two different round numbers. Nothing is renamed, and the message
// names the reason.
TEST(RenumberTool, RefusesAndRenamesNothing) {
    struct refusal {
        const char* what;
        std::string in_the_way;  // made before the run; "" for none
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::vector<refusal> refusals = {
        {"the title room of round 5", "0.5", {"renumber", "2", "5"}, 1, "0.5 exists"},
        {"a room round 2 lacks", "7.5", {"renumber", "2", "5"}, 1, "7.5 exists"},
        {"the maze as a folder", "maze.5/", {"renumber", "2", "5"}, 1, "maze.5 exists"},
        {"the artwork as a dangling link", "image.5@", {"renumber", "2", "5"}, 1, "image.5 exists"},
        {"no files of round 3", "", {"renumber", "3", "5"}, 1, "round 3 has no file"},
        {"no arguments", "", {"renumber"}, 2, "usage"},
        {"one argument", "", {"renumber", "2"}, 2, "usage"},
        {"three arguments", "", {"renumber", "2", "5", "6"}, 2, "usage"},
        {"a word", "", {"renumber", "two", "5"}, 2, "usage"},
        {"a sign", "", {"renumber", "2", "-5"}, 2, "usage"},
        {"a round -r cannot start", "", {"renumber", "2", "10001"}, 2, "usage"},
        {"a number past the rounds", "", {"renumber", "40000", "5"}, 2, "usage"},
        {"the same number", "", {"renumber", "2", "2"}, 2, "usage"},
    };
    for (const refusal& c : refusals) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        write_round_2(dir);
        const std::string& way = c.in_the_way;
        if (!way.empty() && way.back() == '/')
            ASSERT_EQ(::mkdir(dir.file(way.substr(0, way.size() - 1)).c_str(), 0755), 0);
        else if (!way.empty() && way.back() == '@')
            ASSERT_EQ(::symlink("nowhere", dir.file(way.substr(0, way.size() - 1)).c_str()), 0);
        else if (!way.empty())
            write_file(dir.file(way), "in the way\n");
        const std::map<std::string, std::string> before = folder_state(dir.path);
        const run_result r = run_program(NIDREL_TOOL, dir.path, c.args);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(folder_state(dir.path), before);
    }
}

// A rename that fails after others succeeded puts those back: a room name
// that grows past the longest name the file system takes, and (as root) a
// file in a shared folder that the user who runs the tool may not move.
TEST(RenumberTool, AFailureMidwayPutsBackWhatWasRenamed) {
    struct failure {
        const char* what;
        std::string failing;
    };
    const std::string long_room = std::string(250, '1') + ".2";
    const std::vector<failure> failures = {{"a name too long for round 10000", long_room},
                                           {"a file of someone else's", "maze.2"}};
    for (const failure& c : failures) {
        SCOPED_TRACE(c.what);
        const bool as_nobody = c.failing == "maze.2";
        if (as_nobody && geteuid() != 0) {
            std::printf("skipped: %s needs root to hand the files to another user\n", c.what);
            continue;
        }
        scratch_dir dir;
        write_round_2(dir);
        if (!as_nobody) write_file(dir.file(long_room), "a room with a long number\n");
        const std::map<std::string, std::string> before = folder_state(dir.path);
        run_setup setup;
        if (as_nobody) {
            // The folder is sticky and open to all, like /tmp: its users may
            // rename only their own entries. All but the maze are nobody's.
            ASSERT_EQ(::chmod(dir.path.c_str(), 01777), 0);
            for (const auto& [name, contents] : before) {
                if (name == "maze.2") continue;
                ASSERT_EQ(::lchown(dir.file(name).c_str(), 65534, 65534), 0) << name;
            }
            setup.as_nobody = true;
        }
        const std::string to = as_nobody ? "5" : "10000";
        const run_result r =
            run_program_with(NIDREL_TOOL, dir.path, {"renumber", "2", to}, {}, setup);
        ::chmod(dir.path.c_str(), 0700);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.err.find("cannot rename " + c.failing), std::string::npos) << r.err;
        // The entries renamed before the failing one (rooms 0, 1, 2 and 10,
        // then the artwork when the maze fails) are back.
        const std::size_t put_back = as_nobody ? 5 : 4;
        EXPECT_NE(r.err.find(std::to_string(put_back) + " renamed files put back"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(folder_state(dir.path), before);
    }
}
