// Recording runs of the real binary and replaying them: the replay gives the
// recorded trace and status, takes nothing from the directory but the data
// files it checks, ends in order where a recording was cut, and verify tells
// a reproduced run from one that went another way.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "harness/record.h"
#include "support.h"

namespace {

const std::string DEMO_SCRIPT = std::string(NIDREL_SOURCE_DIR) + "/tests/demo/demo.script";

void copy_default_rounds(const std::string& folder) {
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(std::string(NIDREL_SOURCE_DIR) + "/data"))
        if (entry.path().filename() != "hiscores.dat")
            std::filesystem::copy(entry.path(), folder + "/" + entry.path().filename().string());
}

// A path's last part, for files kept side by side.
std::string fs_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct record_replay : testing::Test {
    scratch_dir dir;
    std::string rounds() const { return dir.file("rounds"); }
    void SetUp() override { copy_default_rounds(rounds()); }

    // The demo's script played headless with seed 5 and -d1, recorded.
    run_result record(const std::string& script = DEMO_SCRIPT, const std::vector<std::string>& args = {"-d1"},
                      std::map<std::string, std::string> env = {}, run_setup setup = {}) {
        env.emplace("NIDREL_SEED", "5");
        env.emplace("NIDREL_SCRIPT", script);
        env.emplace("NIDREL_TRACE", dir.file("recorded.trace"));
        env.emplace("NIDREL_RECORD", dir.file("run.rec"));
        return run_nidrel_with(rounds(), args, env, setup);
    }
    run_result replay(const std::string& recording, std::map<std::string, std::string> env = {},
                      const std::vector<std::string>& args = {}) {
        env.emplace("NIDREL_REPLAY", recording);
        env.emplace("NIDREL_TRACE", dir.file("replayed.trace"));
        return run_nidrel(rounds(), args, env);
    }
    run_result verify(const std::string& recording) {
        return run_program(NIDREL_TOOL, rounds(), {"verify", recording});
    }
    std::string recorded_trace() { return read_file(dir.file("recorded.trace")); }
    std::string replayed_trace() { return read_file(dir.file("replayed.trace")); }
    // The room the recorded run entered after room 1, as in the trace's "room N".
    std::string second_room() {
        for (const std::string& line : lines_of(recorded_trace())) {
            const std::size_t at = line.find(" room ");
            if (at == std::string::npos) continue;
            const std::string room = line.substr(at + 6);
            if (room != "0" && room != "1") return room;
        }
        return "";
    }
};

TEST_F(record_replay, AHeadlessReplayGivesTheRecordedTraceAndStatusWithoutTheTableFile) {
    // The run starts from a table of its own; the replay's directory has
    // another, which it neither reads nor writes.
    write_file(rounds() + "/hiscores.dat", "50000\nAbove The Demo\n");
    const run_result recorded = record();
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::string recording = read_file(dir.file("run.rec"));
    EXPECT_EQ(recording.substr(0, recording.find('\n')), RECORDING_FIRST_LINE);
    EXPECT_NE(recording.find("\ntable 50000 Above The Demo\n"), std::string::npos);

    const std::string other_table = "1\nSomeone Else\n";
    write_file(rounds() + "/hiscores.dat", other_table);
    const run_result replayed = replay(dir.file("run.rec"));
    EXPECT_EQ(replayed.status, recorded.status) << replayed.err;
    EXPECT_EQ(replayed.err, "");
    EXPECT_EQ(replayed_trace(), recorded_trace());
    EXPECT_NE(recorded_trace().find(" goal "), std::string::npos);
    EXPECT_EQ(read_file(rounds() + "/hiscores.dat"), other_table);

    const run_result verified = verify(dir.file("run.rec"));
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    // verify names the goal of round 0 with the score the trace shows.
    const std::string trace = recorded_trace();
    const std::size_t goal = trace.find(" goal ");
    const std::string score = trace.substr(goal + 6, trace.find('\n', goal) - goal - 6);
    EXPECT_EQ(verified.out, "goal 0 " + score + "\nreproduced\n");
}

TEST_F(record_replay, ARunEndedByATimeLimitOrASignalReplaysToTheSameEnd) {
    write_file(dir.file("idle.script"), "wait 0.3\nkey x\n");
    struct end_case {
        const char* name;
        std::map<std::string, std::string> env;
        run_setup setup;
    };
    run_setup signalled;
    signalled.signal = SIGTERM;
    signalled.signal_after_ms = 400;
    const end_case cases[] = {
        {"time limit", {{"NIDREL_TIME_LIMIT", "200"}}, {}},
        {"SIGTERM", {{"NIDREL_TIME_LIMIT", "86400"}}, signalled},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.name);
        const run_result recorded = record(dir.file("idle.script"), {}, c.env, c.setup);
        ASSERT_EQ(recorded.status, 0) << recorded.err;
        const run_result replayed = replay(dir.file("run.rec"));
        EXPECT_EQ(replayed.status, 0) << replayed.err;
        EXPECT_EQ(replayed_trace(), recorded_trace());
        EXPECT_EQ(verify(dir.file("run.rec")).status, 0);
    }
}

// A table the recorded run could not save ended it with status 1: the replay
// and verify give that end again, though a replay never writes the table.
TEST_F(record_replay, ARunWhoseTableCouldNotBeSavedReplaysToTheSameEnd) {
    std::filesystem::create_directory(rounds() + "/hiscores.dat");
    const run_result recorded = record();
    ASSERT_EQ(recorded.status, 1) << recorded.err;
    EXPECT_EQ(recorded.err.rfind("nidrel: hiscores.dat: not saved: ", 0), 0u) << recorded.err;
    EXPECT_EQ(recorded_trace().substr(recorded_trace().size() - 6), "end 1\n");

    std::filesystem::remove(rounds() + "/hiscores.dat");
    const run_result replayed = replay(dir.file("run.rec"));
    EXPECT_EQ(replayed.status, 1);
    EXPECT_EQ(replayed.err.find("diverged"), std::string::npos) << replayed.err;
    EXPECT_NE(replayed.err.find("hiscores.dat"), std::string::npos) << replayed.err;
    EXPECT_EQ(replayed_trace(), recorded_trace());
    EXPECT_FALSE(file_exists(rounds() + "/hiscores.dat"));
    const run_result verified = verify(dir.file("run.rec"));
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    EXPECT_EQ(lines_of(verified.out).back(), "reproduced");

    // A run that saved replays to status 0, whatever the replay's folder
    // holds where the table would go.
    ASSERT_EQ(record().status, 0);
    std::filesystem::remove(rounds() + "/hiscores.dat");
    std::filesystem::create_directory(rounds() + "/hiscores.dat");
    EXPECT_EQ(replay(dir.file("run.rec")).status, 0);
    EXPECT_EQ(verify(dir.file("run.rec")).status, 0);
}

TEST_F(record_replay, EveryStartOrderFaultEndsWithStatusTwoBeforeTheGame) {
    ASSERT_EQ(record().status, 0);
    std::remove((rounds() + "/hiscores.dat").c_str());
    const std::string good = read_file(dir.file("run.rec"));
    write_file(dir.file("bad-first.rec"), "nidrel-record 2\n");
    write_file(dir.file("bad-token.rec"), good.substr(0, good.find("\n= room 0\n") + 10) + ". banana .\n");
    write_file(dir.file("bad-repeat.rec"), "nidrel-record 1\ndriver headless\n*3\n");
    const int bad_token_line = static_cast<int>(lines_of(read_file(dir.file("bad-token.rec"))).size());
    struct fault_case {
        const char* name;
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        std::string message;
    };
    const std::string rec = dir.file("run.rec");
    const fault_case cases[] = {
        {"arguments", {{"NIDREL_REPLAY", rec}}, {"-d2"}, "nidrel: NIDREL_REPLAY:0: "},
        {"seed", {{"NIDREL_REPLAY", rec}, {"NIDREL_SEED", "5"}}, {}, "nidrel: NIDREL_REPLAY:0: "},
        {"script", {{"NIDREL_REPLAY", rec}, {"NIDREL_SCRIPT", DEMO_SCRIPT}}, {}, "nidrel: NIDREL_REPLAY:0: "},
        {"record too", {{"NIDREL_REPLAY", rec}, {"NIDREL_RECORD", dir.file("again.rec")}}, {},
         "nidrel: NIDREL_REPLAY:0: "},
        {"missing", {{"NIDREL_REPLAY", dir.file("none.rec")}}, {}, "nidrel: " + dir.file("none.rec") + ":0: "},
        {"first line", {{"NIDREL_REPLAY", dir.file("bad-first.rec")}}, {},
         "nidrel: " + dir.file("bad-first.rec") + ":1: "},
        {"bad token", {{"NIDREL_REPLAY", dir.file("bad-token.rec")}}, {},
         "nidrel: " + dir.file("bad-token.rec") + ":" + std::to_string(bad_token_line) + ": "},
        {"repeat of nothing", {{"NIDREL_REPLAY", dir.file("bad-repeat.rec")}}, {},
         "nidrel: " + dir.file("bad-repeat.rec") + ":3: "},
        {"uncreatable recording", {{"NIDREL_RECORD", dir.file("no-such-folder/run.rec")}}, {},
         "nidrel: " + dir.file("no-such-folder/run.rec") + ":0: cannot create recording"},
    };
    for (const fault_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> env = c.env;
        env.emplace("NIDREL_TRACE", dir.file("fault.trace"));
        const run_result r = run_nidrel(rounds(), c.args, env);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << r.err;
        EXPECT_EQ(read_file(dir.file("fault.trace")), "0 end 2\n");
        EXPECT_FALSE(file_exists(rounds() + "/hiscores.dat"));
    }
}

// Sizes come from the game, never from the recording: a file line must give
// the game's own bound for its file, and name a data file of the game; a
// file named again must say the same, and is read and digested once.
TEST_F(record_replay, ARecordingsFileLinesAreTheGamesOwn) {
    ASSERT_EQ(record().status, 0);
    const std::string good = read_file(dir.file("run.rec"));
    const std::size_t line_start = good.find("\nfile 1.0 ") + 1;
    const std::string line = good.substr(line_start, good.find('\n', line_start) + 1 - line_start);
    const std::string digest = line.substr(line.rfind(' ') + 1);
    const auto with = [&](const std::string& added) {
        return good.substr(0, line_start) + added + good.substr(line_start);
    };
    struct line_case {
        const char* name;
        std::string added;
        std::string message;
    };
    const line_case cases[] = {
        {"a limit of the recording's own", "file 1.0 999999999999999999 " + digest,
         "bad file line: the game reads 1.0 up to 1048576 bytes, not 999999999999999999"},
        {"no data file of the game", "file ..%2F..%2Fetc%2Fpasswd 1048576 " + digest + "\n",
         "bad file line: ../../etc/passwd is no data file of the game"},
        {"the same file as another", "file 1.0 1048576 " + std::string(64, '0') + "\n",
         "bad file line: 1.0 named again as another file"},
    };
    // The room file is made far larger than the game reads.
    std::filesystem::resize_file(rounds() + "/1.0", 3ull << 30);
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string added = c.added.back() == '\n' ? c.added : c.added + "\n";
        write_file(dir.file("doctored.rec"), with(added));
        const run_result r = replay(dir.file("doctored.rec"));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        const run_result v = verify(dir.file("doctored.rec"));
        EXPECT_EQ(v.status, 2);
    }
    // The same line twenty thousand times: one file, read once.
    std::string many;
    for (int i = 0; i < 20000; ++i) many += line;
    write_file(dir.file("many.rec"), with(many));
    std::filesystem::resize_file(rounds() + "/1.0", 0);
    write_file(rounds() + "/1.0", read_file(std::string(NIDREL_SOURCE_DIR) + "/data/1.0"));
    const run_result v = verify(dir.file("many.rec"));
    EXPECT_EQ(v.status, 0) << v.out << v.err;
}

// A replay shows the script's snapshots again at the same moments: with
// NIDREL_REPLAY_SHOTS it writes them into that folder under their names
// alone; without it, it writes none, though it checks each shows what the
// recorded one did.
TEST_F(record_replay, TheReplayTakesTheScriptsSnapshotsAgain) {
    write_file(dir.file("shots.script"),
               "wait 0.1\nshot title.png\nwait 0.2\nkey x\nwait 0.002\nshot fading.png\n"
               "wait 0.05\nshot sub/fading2.png\nwait 0.5\nkey 6\nshot play.png\nwait 1\nshot last.png\nquit\n");
    std::filesystem::create_directory(rounds() + "/sub");
    ASSERT_EQ(record(dir.file("shots.script"), {"-d1"}).status, 0);
    const char* shots[] = {"title.png", "fading.png", "sub/fading2.png", "play.png", "last.png"};
    std::filesystem::create_directory(dir.file("recorded"));
    for (const char* shot : shots) {
        ASSERT_TRUE(file_exists(rounds() + "/" + shot)) << shot;
        std::filesystem::rename(rounds() + "/" + shot, dir.file("recorded/") + fs_name(shot));
    }
    EXPECT_EQ(replay(dir.file("run.rec")).status, 0);
    EXPECT_EQ(replayed_trace(), recorded_trace());
    for (const char* shot : shots) EXPECT_FALSE(file_exists(rounds() + "/" + shot)) << shot;

    std::filesystem::create_directory(dir.file("again"));
    const run_result r = replay(dir.file("run.rec"), {{"NIDREL_REPLAY_SHOTS", dir.file("again")}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(replayed_trace(), recorded_trace());
    for (const char* shot : shots) {
        SCOPED_TRACE(shot);
        EXPECT_FALSE(file_exists(rounds() + "/" + shot));
        EXPECT_TRUE(read_file(dir.file("again/") + fs_name(shot)) == read_file(dir.file("recorded/") + fs_name(shot)));
    }
    EXPECT_FALSE(read_file(dir.file("recorded/title.png")) == read_file(dir.file("recorded/play.png")));
    const run_result verified = verify(dir.file("run.rec"));
    EXPECT_EQ(verified.status, 0) << verified.out;
}

// A recording comes from anyone: the snapshots it names are never written
// where it names them, by a replay or by verify, and a snapshot whose
// picture differs from the recorded one is a replay gone another way.
TEST_F(record_replay, ARecordingsSnapshotsNeverWriteTheFilesItNames) {
    ASSERT_EQ(record().status, 0);
    const std::string good = read_file(dir.file("run.rec"));
    write_file(rounds() + "/hiscores.dat", "1\nKeep Me\n");
    write_file(dir.file("unrelated"), "untouched\n");
    // Two lines added after the first event: an old-style shot at the table,
    // and one with a digest at a path outside the folder.
    const std::size_t first_event = good.find("\n= ") + 1;
    const std::string hostile = good.substr(0, first_event) + "shot 0 hiscores.dat\nshot 0 " +
                                std::string(64, 'a') + " " + dir.file("unrelated") + "\n" +
                                good.substr(first_event);
    write_file(dir.file("hostile.rec"), hostile);
    const run_result replayed = replay(dir.file("hostile.rec"));
    const run_result verified = verify(dir.file("hostile.rec"));
    EXPECT_EQ(read_file(rounds() + "/hiscores.dat"), "1\nKeep Me\n");
    EXPECT_EQ(read_file(dir.file("unrelated")), "untouched\n");
    // The second shot's digest is no picture the page showed.
    EXPECT_NE(replayed.err.find("diverged"), std::string::npos) << replayed.err;
    EXPECT_EQ(verified.status, 1) << verified.out;
    EXPECT_NE(verified.out.find("the snapshot " + dir.file("unrelated") + " shows another picture"),
              std::string::npos)
        << verified.out;
    // Into NIDREL_REPLAY_SHOTS a snapshot goes by its name alone.
    std::filesystem::create_directory(dir.file("shots"));
    replay(dir.file("hostile.rec"), {{"NIDREL_REPLAY_SHOTS", dir.file("shots")}});
    EXPECT_EQ(files_in(dir.file("shots")), (std::vector<std::string>{"hiscores.dat", "unrelated"}));
    EXPECT_EQ(read_file(dir.file("unrelated")), "untouched\n");
    EXPECT_EQ(read_file(rounds() + "/hiscores.dat"), "1\nKeep Me\n");
    // The folder must be one, and only a replay takes it.
    EXPECT_EQ(replay(dir.file("run.rec"), {{"NIDREL_REPLAY_SHOTS", dir.file("unrelated")}}).status, 2);
    EXPECT_EQ(run_nidrel(rounds(), {}, {{"NIDREL_REPLAY_SHOTS", dir.file("shots")}}).status, 2);
}

// Every recorded data file is checked before anything is drawn: one changed
// byte of the maze, a missing room file, a round that has appeared since.
TEST_F(record_replay, ADataFileThatDiffersFromTheRecordedOneIsRefusedByName) {
    ASSERT_EQ(record().status, 0);
    const std::string maze = read_file(rounds() + "/maze.0");
    // A room the run played besides the first.
    const std::string room_file = second_room() + ".0";
    ASSERT_NE(room_file, ".0");
    const std::string room = read_file(rounds() + "/" + room_file);
    struct change {
        const char* file;
        std::function<void()> make;
        std::function<void()> undo;
    };
    const change changes[] = {
        {"maze.0",
         [&] {
             std::string changed = maze;
             changed[changed.find_first_of("0123456789", changed.size() / 2)] ^= 1;
             write_file(rounds() + "/maze.0", changed);
         },
         [&] { write_file(rounds() + "/maze.0", maze); }},
        {room_file.c_str(), [&] { std::remove((rounds() + "/" + room_file).c_str()); },
         [&] { write_file(rounds() + "/" + room_file, room); }},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.file);
        c.make();
        const run_result r = replay(dir.file("run.rec"));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind(std::string("nidrel: ") + c.file + ":0: ", 0), 0u) << r.err;
        EXPECT_EQ(replayed_trace(), "0 end 2\n");
        const run_result verified = verify(dir.file("run.rec"));
        EXPECT_EQ(verified.status, 2);
        EXPECT_EQ(verified.err.rfind(std::string("nidrel: ") + c.file + ":0: ", 0), 0u) << verified.err;
        c.undo();
    }
    EXPECT_EQ(replay(dir.file("run.rec")).status, 0);
    // -r5 looks for rounds 5 down to 2 before it settles on round 1.
    write_file(dir.file("idle.script"), "wait 0.3\nkey x\nwait 1\nquit\n");
    ASSERT_EQ(record(dir.file("idle.script"), {"-r5"}).status, 0);
    EXPECT_NE(read_file(dir.file("run.rec")).find("\nfile 0.3 absent\n"), std::string::npos);
    write_file(rounds() + "/0.3", room);
    const run_result r = replay(dir.file("run.rec"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("nidrel: 0.3:0: ", 0), 0u) << r.err;
}

// The recording is never written through a planted link or into anything
// but a regular file, and a FIFO does not hold the start up.
// Nor over a read-only file (the superuser's run too), nor over a file of
// the game: a room, the maze, the artwork, the instructions, the table.
TEST_F(record_replay, TheRecordingIsWrittenOnlyAsARegularFile) {
    write_file(dir.file("victim"), "keep me\n");
    ASSERT_EQ(symlink(dir.file("victim").c_str(), dir.file("link.rec").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.file("fifo.rec").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.rec"));
    write_file(dir.file("kept.rec"), "keep me\n");
    chmod(dir.file("kept.rec").c_str(), 0444);
    const std::string shipped_room = read_file(rounds() + "/1.0");
    write_file(rounds() + "/hiscores.dat", "5\nMine\n");
    const struct {
        std::string path, reason;
    } cases[] = {
        {dir.file("link.rec"), "is a link"},
        {dir.file("fifo.rec"), "is not a regular file"},
        {dir.file("folder.rec"), "is not a regular file"},
        {dir.file("kept.rec"), "is read-only"},
        {"1.0", "is the name of a data file of the game"},
        {"maze.0", "is the name of a data file of the game"},
        {rounds() + "/image.2", "is the name of a data file of the game"},
        {"instr.dat", "is the name of a data file of the game"},
        {"hiscores.dat", "is the name of a data file of the game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const run_result r = run_nidrel(rounds(), {}, {{"NIDREL_RECORD", c.path}});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(":0: cannot create recording: " + c.reason), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_file(dir.file("victim")), "keep me\n");
    EXPECT_EQ(read_file(dir.file("kept.rec")), "keep me\n");
    EXPECT_EQ(read_file(rounds() + "/1.0"), shipped_room);
    EXPECT_EQ(read_file(rounds() + "/hiscores.dat"), "5\nMine\n");
}

// Every option that changes play is bound, the pace too: a recording whose
// -w is changed or deleted no longer verifies, at the first tick that shows
// it; slower ticks than the options' where a headless run keeps them exactly,
// faster ones anywhere. On a real clock a tick may end late, but a run most
// of whose ticks did is the pace of other options: a -w100 game relabelled
// -w0 as though played in the window diverges at its end.
TEST_F(record_replay, ARelabelledPaceDiverges) {
    write_file(dir.file("short.script"), "wait 0.5\nkey x\nwait 3\nkey 6\nwait 3\nquit\n");
    struct pace_case {
        const char* recorded;
        const char* relabelled;  // "" deletes the option
        const char* says;
        bool as_window = false;  // relabelled as played in the window too
    };
    const pace_case cases[] = {
        {"-w100", "-w0", "after its deadline"},
        {"-w100", "", "after its deadline"},
        {"-w20", "-w19", "after its deadline"},
        {"-w0", "-w100", "before its deadline"},
        {"-w100", "-w0", ": the ticks end after their deadlines, ", true},
    };
    for (const pace_case& c : cases) {
        SCOPED_TRACE(std::string(c.recorded) + " as " + c.relabelled + (c.as_window ? " in the window" : ""));
        ASSERT_EQ(record(dir.file("short.script"), {"-d1", c.recorded}).status, 0);
        const std::string good = read_file(dir.file("run.rec"));
        const run_result honest = verify(dir.file("run.rec"));
        EXPECT_EQ(honest.status, 0) << honest.out;
        const std::string from = std::string("\narg ") + c.recorded + "\n";
        const std::size_t at = good.find(from);
        ASSERT_NE(at, std::string::npos);
        const std::string to = *c.relabelled ? std::string("\narg ") + c.relabelled + "\n" : "\n";
        std::string relabelled = good.substr(0, at) + to + good.substr(at + from.size());
        if (c.as_window) {
            const std::string headless = "\ndriver headless\n";
            const std::size_t driver = relabelled.find(headless);
            ASSERT_NE(driver, std::string::npos);
            relabelled.replace(driver, headless.size(), "\ndriver window\n");
        }
        write_file(dir.file("relabelled.rec"), relabelled);
        const run_result v = verify(dir.file("relabelled.rec"));
        EXPECT_EQ(v.status, 1) << v.out;
        EXPECT_NE(v.out.find(c.says), std::string::npos) << v.out;
        const std::vector<std::string> out = lines_of(v.out);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back().rfind("diverged at ", 0), 0u) << v.out;
    }
}

// A recording that cannot be written whole (here past a file-size limit)
// is reported, and the run ends with status 1, as it does when the table is
// lost; the table is still saved.
TEST_F(record_replay, ARecordingNotWrittenWholeEndsTheRunWithStatusOne) {
    run_setup limited;
    limited.file_size_limit = 1500;  // past the header, short of the end
    const run_result r = record(DEMO_SCRIPT, {"-d1"}, {}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir.file("run.rec") + ": recording not written: "), std::string::npos) << r.err;
    EXPECT_EQ(recorded_trace().substr(recorded_trace().size() - 6), "end 1\n");
    EXPECT_TRUE(file_exists(rounds() + "/hiscores.dat"));
}

// A recording cut anywhere, even inside a line, replays up to its cut: the
// replay's trace is the recorded one up to there, and then ends in order.
TEST_F(record_replay, ARecordingCutAnywhereReplaysToItsCutAndEndsInOrder) {
    ASSERT_EQ(record().status, 0);
    const std::string full = read_file(dir.file("run.rec"));
    const std::vector<std::string> recorded = lines_of(recorded_trace());
    for (const double fraction : {0.05, 0.3, 0.5, 0.77, 0.95}) {
        SCOPED_TRACE(fraction);
        const auto cut_at = static_cast<std::size_t>(static_cast<double>(full.size()) * fraction);
        write_file(dir.file("cut.rec"), full.substr(0, cut_at));
        const run_result r = replay(dir.file("cut.rec"));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::vector<std::string> replayed = lines_of(replayed_trace());
        ASSERT_FALSE(replayed.empty());
        EXPECT_NE(replayed.back().find(" end 0"), std::string::npos);
        replayed.pop_back();
        ASSERT_LE(replayed.size(), recorded.size());
        EXPECT_TRUE(std::equal(replayed.begin(), replayed.end(), recorded.begin()));
        // Every event that the cut recording holds came again.
        const std::string kept = full.substr(0, cut_at);
        std::size_t events_kept = 0;
        for (std::size_t at = kept.find("\n= "); at != std::string::npos; at = kept.find("\n= ", at + 1))
            ++events_kept;
        EXPECT_GE(replayed.size() + 1, events_kept);
        // verify knows it was cut, and says so.
        const run_result verified = verify(dir.file("cut.rec"));
        EXPECT_EQ(verified.status, 1);
        EXPECT_NE(verified.out.find(": the recording was cut short here, before the run's end\n"),
                  std::string::npos)
            << verified.out;
    }
}

// Killed with no chance to finish its recording, in the first room of play
// (its trace, read from a FIFO, shows the room begun), a run leaves a
// recording that replays to where it was flushed: every room start at least.
TEST_F(record_replay, ARecordingKilledMidRoomReplaysToItsCut) {
    write_file(dir.file("long.script"), "wait 0.3\nkey x\n");
    ASSERT_EQ(mkfifo(dir.file("live.trace").c_str(), 0600), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(rounds().c_str()) != 0) _exit(126);
        setenv("NIDREL_VIDEO", "headless", 1);
        setenv("NIDREL_SEED", "5", 1);
        setenv("NIDREL_SCRIPT", dir.file("long.script").c_str(), 1);
        setenv("NIDREL_TRACE", dir.file("live.trace").c_str(), 1);
        setenv("NIDREL_RECORD", dir.file("run.rec").c_str(), 1);
        unsetenv("NIDREL_TIME_LIMIT");
        execl(NIDREL_BINARY, NIDREL_BINARY, "-a", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::vector<std::string> killed_trace;
    {
        FILE* live = std::fopen(dir.file("live.trace").c_str(), "r");
        ASSERT_NE(live, nullptr);
        char line[256];
        while (std::fgets(line, sizeof line, live)) {
            killed_trace.emplace_back(line, std::strcspn(line, "\n"));
            if (killed_trace.back().find(" room 1") != std::string::npos) break;
        }
        kill(pid, SIGKILL);
        std::fclose(live);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_FALSE(killed_trace.empty());
    ASSERT_EQ(killed_trace.back(), "301 room 1");
    EXPECT_EQ(read_file(dir.file("run.rec")).find("\nend "), std::string::npos);

    const run_result replayed = replay(dir.file("run.rec"));
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "");
    std::vector<std::string> lines = lines_of(replayed_trace());
    ASSERT_GT(lines.size(), killed_trace.size());
    EXPECT_EQ(lines.back().substr(lines.back().find(' ')), " end 0");
    EXPECT_TRUE(std::equal(killed_trace.begin(), killed_trace.end(), lines.begin()));
    // What came after the room's start in the replay is what the same run,
    // not killed, does.
    ASSERT_EQ(record(dir.file("long.script"), {"-a"}, {{"NIDREL_TIME_LIMIT", "100"}}).status, 0);
    const std::vector<std::string> whole = lines_of(recorded_trace());
    lines.pop_back();
    ASSERT_LE(lines.size(), whole.size());
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), whole.begin()));
}

// One key moved by one kbhit makes another game, and verify says where it
// first went another way.
TEST_F(record_replay, VerifyOfADoctoredRecordingSaysDiverged) {
    ASSERT_EQ(record().status, 0);
    const std::string good = read_file(dir.file("run.rec"));
    // The first steering key in the second room played whose next kbhit is
    // not repeated: it moves to after that kbhit.
    std::size_t from = good.find("\n= room " + second_room() + "\n");
    ASSERT_NE(from, std::string::npos);
    std::string doctored;
    bool moved = false;
    std::istringstream lines(good);
    std::size_t offset = 0;
    for (std::string line; std::getline(lines, line); offset += line.size() + 1) {
        if (moved || offset < from || line.empty() || line[0] == '=' || line.find(" k5") == std::string::npos) {
            doctored += line + "\n";
            continue;
        }
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string w; in >> w;) words.push_back(w);
        for (std::size_t i = 0; i + 2 < words.size() && !moved; ++i) {
            if (words[i].size() != 3 || words[i][0] != 'k') continue;
            std::size_t poll = i + 1;
            while (poll < words.size() && words[poll] != ".") ++poll;
            if (poll + 1 >= words.size() || words[poll + 1][0] == '*') continue;
            const std::string key = words[i];
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(poll), key);
            moved = true;
        }
        std::string joined;
        for (const std::string& w : words) joined += (joined.empty() ? "" : " ") + w;
        doctored += joined + "\n";
    }
    ASSERT_TRUE(moved);
    write_file(dir.file("doctored.rec"), doctored);
    const run_result verified = verify(dir.file("doctored.rec"));
    EXPECT_EQ(verified.status, 1) << verified.out;
    const std::vector<std::string> out = lines_of(verified.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().rfind("diverged at ", 0), 0u) << verified.out;
    // The untouched recording still verifies.
    EXPECT_EQ(verify(dir.file("run.rec")).status, 0);
    // Played as a replay, the doctored recording says so too and ends in order.
    const run_result replayed = replay(dir.file("doctored.rec"));
    EXPECT_EQ(replayed.status, 0);
    EXPECT_NE(replayed.err.find("nidrel: NIDREL_REPLAY: diverged at "), std::string::npos) << replayed.err;
}

}  // namespace
