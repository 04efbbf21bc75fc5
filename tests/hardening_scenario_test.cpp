// The real binary against what a new or a hostile user may leave in its way:
// files of the wrong kind or size, links, devices, full disks, closed pipes
// and signals. Each run is headless, in a folder of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "gamedata/room.h"
#include "platform/files.h"
#include "harness/script.h"
#include "support.h"

namespace {

struct hardening : testing::Test {
    scratch_dir dir;
    void SetUp() override { start_headless_graphics(); }

    run_result run(const std::vector<std::string>& args, const std::string& script_text,
                   std::map<std::string, std::string> env = {}, run_setup setup = {}) {
        write_file(dir.file("script.txt"), script_text);
        env.emplace("NIDREL_SCRIPT", dir.file("script.txt"));
        env.emplace("NIDREL_TRACE", dir.file("trace"));
        env.emplace("NIDREL_SEED", "1");
        return run_nidrel_with(dir.path, args, env, setup);
    }
    std::string trace() { return read_file(dir.file("trace")); }
    std::vector<std::string> events() { return trace_events(trace()); }
    std::string last_event() {
        const std::vector<std::string> e = events();
        return e.empty() ? "" : e.back();
    }
    bool traced(const std::string& event) {
        for (const std::string& e : events())
            if (e == event) return true;
        return false;
    }
    mode_t mode_of(const std::string& name) {
        struct stat st;
        return lstat(dir.file(name).c_str(), &st) == 0 ? st.st_mode : 0;
    }
    // A device node of the test's own, as root can make one; false otherwise.
    bool make_device(const std::string& name, unsigned major_number, unsigned minor_number) {
        return mknod(dir.file(name).c_str(), S_IFCHR | 0666,
                     makedev(major_number, minor_number)) == 0;
    }
};

// The files the game leaves beside what a test put there.
std::vector<std::string> temporaries_in(const std::string& folder) {
    std::vector<std::string> found;
    for (const std::string& name : files_in(folder))
        if (name.find(".tmp") != std::string::npos) found.push_back(name);
    return found;
}

const std::string OLD_TABLE = "99999\nKeep Me\n";

// Starts the game in `folder` on its script.txt, its trace going to standard
// output, which is the write end of the pipe (closed here afterwards), and
// standard error into err_path.
pid_t start_with_trace_into(const int pipe_ends[2], const std::string& folder,
                            const std::string& err_path) {
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_ends[1], 1);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        for (const int number : {SIGPIPE, SIGTERM}) std::signal(number, SIG_DFL);
        if (chdir(folder.c_str()) != 0) _exit(126);
        setenv("NIDREL_VIDEO", "headless", 1);
        setenv("NIDREL_SEED", "1", 1);
        setenv("NIDREL_SCRIPT", "script.txt", 1);
        setenv("NIDREL_TRACE", "/dev/stdout", 1);
        execl(NIDREL_BINARY, NIDREL_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe_ends[1]);
    return pid;
}

}  // namespace

// ------------------------------------------------------ exits kept between rounds

// Round 0's goal is room 50; round 1's maze does not list room 1, which keeps
// round 0's exits and so leads to room 50, which round 1 cannot hold.
TEST_F(hardening, AnExitKeptFromTheRoundBeforeBeyondTheDoorTableIsAMazeFault) {
    write_fixture_round(dir.path, {0, 2, true, "50\n1 50 50 50 50\n"});
    write_fixture_round(dir.path, {1, 3, true, "5\n0 2 2 2 2\n2 1 1 1 1\n"});
    std::filesystem::copy_file(dir.file("1.1"), dir.file("50.1"));
    write_file(dir.file("hiscores.dat"), OLD_TABLE);
    const run_result r = run({"-d1"}, "wait 1\nkey x\nwait 0.1\nkey 8\nwait 3\nkey x\n"
                                      "wait 1\nkey x\nwait 0.1\nkey 8\nwait 3\nquit\n");
    EXPECT_EQ(r.status, 1) << trace();
    EXPECT_EQ(r.out, "Unrecoverable Error --- LEVELS - out of range data in maze.1\n");
    EXPECT_TRUE(traced("round 1")) << trace();
    EXPECT_TRUE(traced("exit 0 50")) << trace();
    EXPECT_FALSE(traced("room 50")) << trace();
    EXPECT_EQ(last_event(), "end 1");
    EXPECT_EQ(read_file(dir.file("hiscores.dat")), OLD_TABLE);
}

// ------------------------------------------------------------- files read

// What stands where a file should be: a directory, a FIFO or a device reads
// as a file that cannot be opened, with the game's own message, at once.
TEST_F(hardening, AFileThatIsNotRegularCannotBeOpened) {
    enum kind { directory, fifo, device, link_to_directory };
    const struct {
        const char* file;
        const char* script;
        const char* out;
        int status;
    } cases[] = {
        {"image.0", "quit\n", "Unrecoverable Error --- CALLER - unable to open image file\n", 1},
        {"maze.0", "quit\n", "Unrecoverable Error --- LEVELS - can't open input file maze.0\n", 1},
        {"0.0", "quit\n", "Unrecoverable Error --- LEVELS - can't open input file 0.0\n", 1},
        {"1.0", "wait 1\nkey x\nwait 1\nquit\n",
         "Unrecoverable Error --- LEVELS - can't open input file 1.0\n", 1},
    };
    for (const kind k : {directory, fifo, device, link_to_directory}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.file) + " kind " + std::to_string(k));
            write_fixture_round(dir.path, {});
            write_file(dir.file("hiscores.dat"), OLD_TABLE);
            std::filesystem::remove(dir.file(c.file));
            if (k == directory) {
                ASSERT_EQ(mkdir(dir.file(c.file).c_str(), 0755), 0);
            }
            if (k == fifo) {
                ASSERT_EQ(mkfifo(dir.file(c.file).c_str(), 0644), 0);
            }
            if (k == device && !make_device(c.file, 1, 5)) continue;  // mknod needs root
            if (k == link_to_directory) {
                mkdir(dir.file("folder").c_str(), 0755);
                symlink("folder", dir.file(c.file).c_str());
            }
            const run_result r = run({}, c.script, {}, run_setup{.timeout_ms = 20000});
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.out, c.out);
            EXPECT_EQ(read_file(dir.file("hiscores.dat")), OLD_TABLE);
            std::filesystem::remove_all(dir.file(c.file));
            std::filesystem::remove_all(dir.file("folder"));
        }
    }
}

// round_exists is true only for a regular file: a directory named 0.1 is no
// round, so the start settles on round 0.
TEST_F(hardening, ADirectoryNamedAsATitleRoomIsNoRound) {
    write_fixture_round(dir.path, {});
    ASSERT_EQ(mkdir(dir.file("0.1").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(dir.file("0.2").c_str(), 0644), 0);
    for (const char* option : {"-r1", "-r2"}) {
        const run_result r = run({option}, "quit\n", {}, run_setup{.timeout_ms = 20000});
        EXPECT_EQ(r.status, 0) << option;
        ASSERT_FALSE(events().empty()) << option;
        EXPECT_EQ(events().front(), "round 0") << option;
    }
}

// instr.dat and hiscores.dat that are not regular files: the instructions
// say they cannot be read; the table starts from the defaults, and a save
// that cannot replace it is reported.
TEST_F(hardening, InstructionsAndTableThatAreNotRegularFiles) {
    write_fixture_round(dir.path, {});
    // The screen when instr.dat is missing.
    run({}, "wait 1\nkey i\nwait 1\nshot missing.png\nkey a\nwait 1\nquit\n");
    std::filesystem::remove(dir.file("hiscores.dat"));
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "directory");
        for (const char* name : {"instr.dat", "hiscores.dat"}) {
            if (fifo)
                ASSERT_EQ(mkfifo(dir.file(name).c_str(), 0644), 0);
            else
                ASSERT_EQ(mkdir(dir.file(name).c_str(), 0755), 0);
        }
        const run_result r = run({}, "wait 1\nkey i\nwait 1\nshot shown.png\nkey a\nwait 1\n"
                                     "key s\nwait 1\nshot scores.png\nkey a\nwait 1\nquit\n",
                                 {}, run_setup{.timeout_ms = 20000});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "nidrel: hiscores.dat: not saved: not a regular file\n");
        EXPECT_EQ(last_event(), "end 1");
        EXPECT_EQ(read_file(dir.file("shown.png")), read_file(dir.file("missing.png")));
        EXPECT_TRUE(traced("screen scores2"));
        EXPECT_EQ(mode_of("hiscores.dat") & S_IFMT, fifo ? S_IFIFO : S_IFDIR);
        for (const char* name : {"instr.dat", "hiscores.dat"})
            std::filesystem::remove(dir.file(name));
    }
}

// Each reader stops at its bound: an endless device, a huge sparse file.
TEST_F(hardening, FilesOfAnySizeAreReadUpToABound) {
    write_fixture_round(dir.path, {});
    // A room file of 2 GiB: a valid room, then zero bytes, which end the
    // reading as text that is not a number.
    {
        const std::string room = read_file(dir.file("1.0"));
        write_file(dir.file("1.0"), room);
        ASSERT_EQ(truncate(dir.file("1.0").c_str(), 2LL << 30), 0);
    }
    write_file(dir.file("maze.0"), "3\n0 1 1 1 1\n1 2 2 2 2\n2 1 1 1 1\n" + std::string(3 << 20, ' '));
    write_file(dir.file("hiscores.dat"), OLD_TABLE + std::string(1 << 20, '\n'));
    const run_result r = run({}, "wait 1\nkey x\nwait 1\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(traced("room 1")) << trace();
    EXPECT_LT(r.peak_memory_kb, 400 * 1024);  // what a sanitized build may take; see the bench
    EXPECT_NE(read_file(dir.file("hiscores.dat")).find("Keep Me"), std::string::npos);

    // A room file that is a link to an endless device.
    if (make_device("zero", 1, 5)) {
        std::filesystem::remove(dir.file("1.0"));
        symlink("zero", dir.file("1.0").c_str());
        const run_result z = run({}, "wait 1\nkey x\nwait 1\nquit\n", {},
                                 run_setup{.timeout_ms = 20000});
        EXPECT_EQ(z.status, 1);
        EXPECT_EQ(z.out, "Unrecoverable Error --- LEVELS - can't open input file 1.0\n");
    }
}

TEST_F(hardening, AScriptThatIsNotARegularFileOrTooLongIsAStartFault) {
    write_fixture_round(dir.path, {});
    std::string longest = "quit\n";
    longest.resize(SCRIPT_FILE_LIMIT, '#');
    write_file(dir.file("too-long"), longest + "\n#");
    mkfifo(dir.file("fifo").c_str(), 0644);
    const bool device = make_device("zero", 1, 5);
    const struct {
        const char* script;
        const char* err;
    } cases[] = {
        {"too-long", "nidrel: too-long:0: longer than 1 MiB\n"},
        {"fifo", "nidrel: fifo:0: cannot read: not a regular file\n"},
        {"zero", "nidrel: zero:0: cannot read: not a regular file\n"},
        {"missing", "nidrel: missing:0: cannot read: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        if (std::string(c.script) == "zero" && !device) continue;
        SCOPED_TRACE(c.script);
        const run_result r = run_nidrel_with(
            dir.path, {}, {{"NIDREL_SCRIPT", c.script}, {"NIDREL_TRACE", dir.file("trace")}},
            run_setup{.timeout_ms = 20000});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(trace(), "0 end 2\n");
    }
    // Exactly at the bound, and shortened by a line end: accepted.
    write_file(dir.file("longest"), longest);
    const run_result r = run_nidrel_with(dir.path, {}, {{"NIDREL_SCRIPT", "longest"}}, {});
    EXPECT_EQ(r.status, 0) << r.err;
}

// -------------------------------------------------------------- files written

// NIDREL_SHOT naming a device, a FIFO, a directory or a link: nothing but a
// regular file is ever written, and a link is followed.
TEST_F(hardening, SnapshotsAreWrittenOnlyAsRegularFiles) {
    write_fixture_round(dir.path, {});
    const bool device = make_device("full", 1, 7);
    mkfifo(dir.file("fifo").c_str(), 0644);
    mkdir(dir.file("folder").c_str(), 0755);
    write_file(dir.file("target.png"), "old");
    symlink("target.png", dir.file("link.png").c_str());
    symlink("new.png", dir.file("dangling.png").c_str());
    const struct {
        const char* shot;
        mode_t kind_after;
        bool reported;
    } cases[] = {
        {"full", S_IFCHR, true},      {"fifo", S_IFIFO, true},
        {"folder", S_IFDIR, true},    {"link.png", S_IFLNK, false},
        {"dangling.png", S_IFLNK, false},
    };
    for (const auto& c : cases) {
        if (std::string(c.shot) == "full" && !device) continue;
        SCOPED_TRACE(c.shot);
        const run_result r = run({}, "quit\n", {{"NIDREL_SHOT", c.shot}},
                                 run_setup{.timeout_ms = 20000});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(mode_of(c.shot) & S_IFMT, c.kind_after);
        if (c.reported)
            EXPECT_EQ(r.err, "nidrel: snapshot " + std::string(c.shot) + ": not a regular file\n");
        else
            EXPECT_EQ(r.err, "");
    }
    decoded_png png;
    EXPECT_TRUE(read_png(dir.file("target.png"), &png));
    EXPECT_TRUE(read_png(dir.file("new.png"), &png));
    EXPECT_EQ(temporaries_in(dir.path), std::vector<std::string>{});
}

// The table is saved through a fresh temporary file: a link planted where a
// fixed temporary name would be is never written through; a link at the
// table is followed; a temporary file of a killed run is cleared, one that a
// live run holds is not.
TEST_F(hardening, TheTableIsNeverWrittenThroughAPlantedLink) {
    write_fixture_round(dir.path, {});
    write_file(dir.file("victim"), "victim");
    write_file(dir.file("hiscores.dat"), OLD_TABLE);
    symlink("victim", dir.file("hiscores.dat.tmp").c_str());
    const std::string prefix = temporary_prefix_for("hiscores.dat");
    write_file(dir.file(prefix + "Killed"), "left by a killed run");
    write_file(dir.file(prefix + "Living"), "held by a live run");
    const int held = open(dir.file(prefix + "Living").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    const run_result r = run({}, "quit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("victim")), "victim");
    EXPECT_EQ(mode_of("hiscores.dat") & S_IFMT, S_IFREG);
    EXPECT_NE(read_file(dir.file("hiscores.dat")).find("Keep Me"), std::string::npos);
    EXPECT_FALSE(file_exists(dir.file(prefix + "Killed")));
    EXPECT_TRUE(file_exists(dir.file(prefix + "Living")));
    close(held);

    // A link at the table: the link stays, its target gets the table.
    std::filesystem::remove(dir.file("hiscores.dat"));
    write_file(dir.file("real-table"), OLD_TABLE);
    symlink("real-table", dir.file("hiscores.dat").c_str());
    EXPECT_EQ(run({}, "quit\n").status, 0);
    EXPECT_EQ(mode_of("hiscores.dat") & S_IFMT, S_IFLNK);
    EXPECT_NE(read_file(dir.file("real-table")).find("Keep Me"), std::string::npos);
}

// A save that fails says so, ends with status 1 and leaves the old table
// whole: a directory or device at the path, a read-only table, a file-size
// limit (which must not kill the game), an immutable file.
TEST_F(hardening, AFailedSaveIsReportedAndKeepsTheOldTable) {
    write_fixture_round(dir.path, {});
    const auto expect_not_saved = [&](const run_result& r, const std::string& reason) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "nidrel: hiscores.dat: not saved: " + reason + "\n");
        EXPECT_EQ(last_event(), "end 1");
        EXPECT_EQ(temporaries_in(dir.path), std::vector<std::string>{});
    };
    {
        SCOPED_TRACE("read-only table");
        write_file(dir.file("hiscores.dat"), OLD_TABLE);
        chmod(dir.file("hiscores.dat").c_str(), 0444);
        expect_not_saved(run({}, "quit\n"), "the file is read-only");
        EXPECT_EQ(read_file(dir.file("hiscores.dat")), OLD_TABLE);
        std::filesystem::remove(dir.file("hiscores.dat"));
    }
    {
        SCOPED_TRACE("file-size limit");
        write_file(dir.file("hiscores.dat"), OLD_TABLE);
        run_setup limited;
        limited.file_size_limit = 100;  // the trace fits, the table does not
        expect_not_saved(run({}, "quit\n", {}, limited), "File too large");
        EXPECT_EQ(read_file(dir.file("hiscores.dat")), OLD_TABLE);
    }
    if (make_device("hiscores.dat.device", 1, 7)) {
        SCOPED_TRACE("device");
        std::filesystem::remove(dir.file("hiscores.dat"));
        std::filesystem::rename(dir.file("hiscores.dat.device"), dir.file("hiscores.dat"));
        expect_not_saved(run({}, "quit\n"), "not a regular file");
        EXPECT_EQ(mode_of("hiscores.dat") & S_IFMT, S_IFCHR);
        std::filesystem::remove(dir.file("hiscores.dat"));
    }
    write_file(dir.file("hiscores.dat"), OLD_TABLE);
    if (std::system(("chattr +i " + dir.file("hiscores.dat") + " 2>/dev/null").c_str()) == 0) {
        SCOPED_TRACE("immutable table");
        expect_not_saved(run({}, "quit\n"), "Operation not permitted");
        EXPECT_EQ(read_file(dir.file("hiscores.dat")), OLD_TABLE);
        std::system(("chattr -i " + dir.file("hiscores.dat")).c_str());
    }
}

// A replaced table keeps its mode; where the folder takes no new file but the
// table is writable, the table is rewritten in place.
TEST_F(hardening, TheTableKeepsItsModeAndIsRewrittenInPlaceWhereItMustBe) {
    write_fixture_round(dir.path, {});
    write_file(dir.file("hiscores.dat"), OLD_TABLE);
    chmod(dir.file("hiscores.dat").c_str(), 0604);
    EXPECT_EQ(run({}, "quit\n").status, 0);
    EXPECT_EQ(mode_of("hiscores.dat") & 07777, 0604u);
    const std::string saved = read_file(dir.file("hiscores.dat"));
    EXPECT_NE(saved.find("Keep Me"), std::string::npos);

    // A folder of someone else's that the player may not add to, with the
    // player's own table in it.
    write_file(dir.file("hiscores.dat"), OLD_TABLE);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir.file("hiscores.dat").c_str(), 65534, 65534), 0);
        chmod(dir.path.c_str(), 0755);
    } else {
        chmod(dir.path.c_str(), 0555);
    }
    chmod(dir.file("hiscores.dat").c_str(), 0644);
    run_setup player;
    player.as_nobody = true;
    const run_result r = run_nidrel_with(
        dir.path, {}, {{"NIDREL_SCRIPT", dir.file("script.txt")}, {"NIDREL_SEED", "1"}}, player);
    chmod(dir.path.c_str(), 0700);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("hiscores.dat")), saved);
    EXPECT_EQ(temporaries_in(dir.path), std::vector<std::string>{});
}

// ------------------------------------------------------------------ the trace

// A trace into a pipe whose reader stops after one line: the game goes on,
// says once that the trace could not be written, and saves the table.
TEST_F(hardening, ATraceIntoAClosedPipeIsReportedOnceAndTheGameGoesOn) {
    write_fixture_round(dir.path, {});
    // Enough title screens that the trace outgrows the pipe.
    std::string script;
    for (int i = 0; i < 200; ++i) script += "wait 0.5\nkey s\nwait 0.5\nkey a\n";
    script += "wait 1\nquit\n";
    write_file(dir.file("script.txt"), script);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    fcntl(pipe_ends[1], F_SETPIPE_SZ, 4096);
    const std::string err_path = dir.file("err");
    const pid_t pid = start_with_trace_into(pipe_ends, dir.path, err_path);
    std::string first;
    char c = 0;
    while (read(pipe_ends[0], &c, 1) == 1 && c != '\n') first += c;
    close(pipe_ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(first, "0 round 0");
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(err_path), "nidrel: /dev/stdout: trace not written: Broken pipe\n");
    EXPECT_EQ(read_file(dir.file("hiscores.dat")), default_score_file());
}

// A trace into a pipe that its reader holds open but never reads: the game
// waits for the reader, as a writer into a pipe does, until a signal asks for
// the end, which then comes in order within about a second.
TEST_F(hardening, ASignalEndsTheGameWhileItsTraceWaitsForAReader) {
    write_fixture_round(dir.path, {});
    write_file(dir.file("hiscores.dat"), OLD_TABLE);
    std::string script;
    for (int i = 0; i < 200; ++i) script += "wait 0.5\nkey s\nwait 0.5\nkey a\n";
    write_file(dir.file("script.txt"), script + "wait 1\nquit\n");
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    fcntl(pipe_ends[1], F_SETPIPE_SZ, 4096);
    const std::string err_path = dir.file("err");
    const pid_t pid = start_with_trace_into(pipe_ends, dir.path, err_path);
    usleep(500 * 1000);
    kill(pid, SIGTERM);
    int status = 0;
    for (int waited = 0; waited < 10000 && waitpid(pid, &status, WNOHANG) == 0; waited += 10)
        usleep(10 * 1000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "still waiting 10 s after SIGTERM";
    }
    close(pipe_ends[0]);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(err_path),
              "nidrel: /dev/stdout: trace not written: the reader takes nothing\n");
    EXPECT_NE(read_file(dir.file("hiscores.dat")).find("Corp Mudboots"), std::string::npos);
}

// A FIFO as the trace is written in place and stays a FIFO.
TEST_F(hardening, ATraceIntoAFifoIsWrittenInPlace) {
    write_fixture_round(dir.path, {});
    ASSERT_EQ(mkfifo(dir.file("trace.fifo").c_str(), 0644), 0);
    write_file(dir.file("script.txt"), "wait 1\nquit\n");
    const pid_t reader = fork();
    if (reader == 0) {
        const int in = open(dir.file("trace.fifo").c_str(), O_RDONLY);
        const int out = open(dir.file("received").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char buffer[4096];
        ssize_t n;
        while ((n = read(in, buffer, sizeof buffer)) > 0)
            if (write(out, buffer, static_cast<std::size_t>(n)) != n) break;
        _exit(0);
    }
    const run_result r = run_nidrel_with(dir.path, {},
                                         {{"NIDREL_SCRIPT", "script.txt"},
                                          {"NIDREL_TRACE", "trace.fifo"}},
                                         run_setup{.timeout_ms = 20000});
    waitpid(reader, nullptr, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("received")),
              "0 round 0\n0 room 0\n0 screen title\n1001 end 0\n");
    EXPECT_EQ(mode_of("trace.fifo") & S_IFMT, S_IFIFO);
}

// ------------------------------------------------------------------- signals

// SIGINT, SIGTERM and SIGHUP end the game in order, whatever it is doing:
// also while it waits for a reader of its trace FIFO, which may never come.
TEST_F(hardening, SignalsEndTheGameInOrderEvenWhileItWaits) {
    write_fixture_round(dir.path, {});
    ASSERT_EQ(mkfifo(dir.file("unread").c_str(), 0644), 0);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const bool waiting : {false, true}) {
            SCOPED_TRACE(std::to_string(signal) + (waiting ? " waiting for a reader" : ""));
            write_file(dir.file("hiscores.dat"), OLD_TABLE);
            run_setup setup;
            setup.signal = signal;
            setup.signal_after_ms = 500;
            setup.timeout_ms = 10000;
            const run_result r = run_nidrel_with(
                dir.path, {"-a"},
                {{"NIDREL_TIME_LIMIT", "100000000"},
                 {"NIDREL_TRACE", waiting ? "unread" : dir.file("trace")}},
                setup);
            EXPECT_EQ(r.status, 0);
            const std::string table = read_file(dir.file("hiscores.dat"));
            EXPECT_NE(table.find("Keep Me"), std::string::npos);
            EXPECT_NE(table.find("Corp Mudboots"), std::string::npos);
            if (waiting)
                EXPECT_EQ(r.err, "nidrel: unread: trace not written: interrupted\n");
            else
                EXPECT_EQ(last_event(), "end 0");
        }
    }
}

// ------------------------------------------------------------ smaller things

TEST_F(hardening, ASeedWithLeadingZerosIsItsValue) {
    write_fixture_round(dir.path, {});
    const struct {
        const char* seed;
        int status;
    } cases[] = {{"0000000001", 0}, {"00000", 0}, {"065535", 0}, {"000065536", 2}, {"-1", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        const run_result r = run({}, "wait 1\nkey x\nwait 2\nquit\n", {{"NIDREL_SEED", c.seed}});
        EXPECT_EQ(r.status, c.status) << r.err;
    }
    run({}, "wait 1\nkey x\nwait 2\nquit\n", {{"NIDREL_SEED", "1"}});
    const std::string plain = trace();
    run({}, "wait 1\nkey x\nwait 2\nquit\n", {{"NIDREL_SEED", "0000000001"}});
    EXPECT_EQ(trace(), plain);
}
