// The real binary killed at random moments around its save of the table: the
// table is always the whole old one or the whole new one, and a run that is
// let finish afterwards writes the new one and leaves nothing else behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "screens/high_scores.h"
#include "support.h"

extern char** environ;

namespace {

using steady = std::chrono::steady_clock;

// Folders played in at once, each by a thread of its own, and kills in all.
constexpr int RUNS_AT_ONCE = 8;
constexpr int KILLS = 304;
// A short table: the game loads it, fills the other rows with the defaults
// and writes all ten.
const char* const OLD_TABLE = "500\nFirst\n";

// Size and change time, for telling whether a run wrote a file.
struct file_stamp {
    off_t size;
    long long modified_ns;
    bool operator==(const file_stamp&) const = default;
};

std::map<std::string, file_stamp> stamped_files_in(const std::string& dir) {
    std::map<std::string, file_stamp> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        struct stat st {};
        if (lstat(entry.path().c_str(), &st) != 0) continue;
        const long long modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        files[entry.path().filename().string()] = {st.st_size, modified};
    }
    return files;
}

// Where the kills came, as the folder tells after each.
struct tally {
    int before = 0;    // the old table, nothing written beside it
    int during = 0;    // the old table, a file beside it written by this run
    int after = 0;     // the new table
    int finished = 0;  // of those, runs that had ended by themselves
};

// One folder the binary runs in, holding a round and the table.
struct stage {
    std::string path;
    std::set<std::string> placed;  // the files the test put there
    pid_t pid = 0;
    steady::time_point started;
    std::map<std::string, file_stamp> beside;  // other files at the start of a run
    tally kills;
};

std::map<std::string, file_stamp> others(const stage& s) {
    std::map<std::string, file_stamp> found = stamped_files_in(s.path);
    for (const std::string& name : s.placed) found.erase(name);
    return found;
}

// What a run is given: the test's environment without the game's switches,
// then the headless driver, a seed and the script that quits at once. The
// leak check at the end of a sanitized run is left to other tests.
std::vector<std::string> child_environment(const std::string& script) {
    std::vector<std::string> env;
    std::string asan = "ASAN_OPTIONS=detect_leaks=0";
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0)
            asan = std::string(*e) + ":detect_leaks=0";
        else if (std::strncmp(*e, "NIDREL_", 7) != 0)
            env.emplace_back(*e);
    }
    env.push_back(asan);
    env.push_back("NIDREL_VIDEO=headless");
    env.push_back("NIDREL_SEED=1");
    env.push_back("NIDREL_SCRIPT=" + script);
    return env;
}

// Puts the old table back and starts the binary in the folder. posix_spawn
// rather than fork: copying the sanitized test process hundreds of times
// would take longer than the runs.
void start(stage& s, const std::vector<std::string>& env) {
    write_file(s.path + "/" + SCORE_FILE, OLD_TABLE);
    s.beside = others(s);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(NIDREL_BINARY), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, s.path.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int error = posix_spawn(&s.pid, NIDREL_BINARY, &actions, nullptr, argv, envp.data());
    s.started = steady::now();  // the program has been exec'd
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) s.pid = 0;
    ASSERT_EQ(error, 0) << std::strerror(error);
}

int wait_for(stage& s) {
    int status = 0;
    while (waitpid(s.pid, &status, 0) < 0 && errno == EINTR) {
    }
    s.pid = 0;
    return status;
}

// One folder's share of the kills, at random moments from the start of a run
// to 1.2 times its length. That length, which the disk's flushes make vary,
// keeps being learnt from the kills: a run that had ended shortens it, a
// killed one lengthens it a fifth as much, so that about one kill in six
// comes after the end.
void kill_runs(stage& s, const std::vector<std::string>& env, int count, double run_us,
               unsigned seed, const std::string& new_table) {
    std::mt19937 generator(seed);
    for (int k = 0; k < count; ++k) {
        start(s, env);
        if (s.pid <= 0) return;
        const double delay = std::uniform_real_distribution<double>(0.0, 1.2 * run_us)(generator);
        std::this_thread::sleep_until(s.started +
                                      std::chrono::microseconds(static_cast<long long>(delay)));
        kill(s.pid, SIGKILL);
        const int status = wait_for(s);
        if (WIFEXITED(status)) {
            ++s.kills.finished;
            EXPECT_EQ(WEXITSTATUS(status), 0);
            run_us *= 0.95;
        } else {
            run_us *= 1.01;
        }
        const std::string table = read_file(s.path + "/" + SCORE_FILE);
        if (table == new_table)
            ++s.kills.after;
        else if (table == OLD_TABLE && others(s) != s.beside)
            ++s.kills.during;
        else if (table == OLD_TABLE)
            ++s.kills.before;
        else
            ADD_FAILURE() << "a kill " << delay
                          << " us into a run left a table of neither kind:\n" << table;
    }
}

struct save_kill : testing::Test {
    scratch_dir dir;
    std::vector<stage> stages;
    std::vector<std::string> env;

    void SetUp() override {
        write_file(dir.file("quit.script"), "quit\n");
        env = child_environment(dir.file("quit.script"));
        for (int i = 0; i < RUNS_AT_ONCE; ++i) {
            stage s;
            s.path = dir.file("stage" + std::to_string(i));
            std::filesystem::create_directory(s.path);
            write_minimal_round(s.path, 0);
            write_file(s.path + "/" + SCORE_FILE, OLD_TABLE);
            for (const auto& [name, stamp] : stamped_files_in(s.path)) s.placed.insert(name);
            stages.push_back(s);
        }
    }
};

}  // namespace

TEST_F(save_kill, TableIsWholeOldOrWholeNewWhereverTheRunIsKilled) {
    // Runs let finish, all at once: they give the new table and a first
    // figure for how long a run takes under that load.
    std::string new_table;
    std::vector<long long> run_us;
    for (stage& s : stages) start(s, env);
    for (stage& s : stages) {
        const int status = wait_for(s);
        const auto taken = steady::now() - s.started;
        run_us.push_back(std::chrono::duration_cast<std::chrono::microseconds>(taken).count());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        const std::string table = read_file(s.path + "/" + SCORE_FILE);
        if (new_table.empty()) new_table = table;
        ASSERT_EQ(table, new_table);
    }
    ASSERT_NE(new_table, OLD_TABLE);
    ASSERT_NE(new_table.find("First"), std::string::npos);
    std::sort(run_us.begin(), run_us.end());
    const double first_run_us = static_cast<double>(run_us[run_us.size() / 2]);

    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < stages.size(); ++i)
        threads.emplace_back(kill_runs, std::ref(stages[i]), std::cref(env), KILLS / RUNS_AT_ONCE,
                             first_run_us, static_cast<unsigned>(1000 + i), std::cref(new_table));
    for (std::thread& t : threads) t.join();
    tally all;
    int left = 0;
    for (const stage& s : stages) {
        all.before += s.kills.before;
        all.during += s.kills.during;
        all.after += s.kills.after;
        all.finished += s.kills.finished;
        left += static_cast<int>(others(s).size());
    }
    std::printf("%d kills: %d before the save, %d during it, %d after it (%d runs had ended); "
                "%d files left beside the tables\n",
                KILLS, all.before, all.during, all.after, all.finished, left);
    EXPECT_EQ(all.before + all.during + all.after, KILLS);

    // One more run let finish in each folder, over whatever the kills left.
    for (stage& s : stages) start(s, env);
    for (stage& s : stages) {
        const int status = wait_for(s);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(read_file(s.path + "/" + SCORE_FILE), new_table);
        std::set<std::string> names;
        for (const auto& [name, stamp] : stamped_files_in(s.path)) names.insert(name);
        EXPECT_EQ(names, s.placed) << "in " << s.path;
    }
}
