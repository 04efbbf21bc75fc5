/*
 * Checks the high score table by running the load, sort and save functions against a hiscores.dat
 * in a fresh scratch directory. Most tests write a file, load it, and then look at the shared
 * score_table or at the file a save leaves behind. That table outlives each test, so a test that
 * inspects it first loads it or fills every row itself. One test saves in a child process, where
 * the write can be made to fail without disturbing the test runner.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "platform/files.h"
#include "screens/high_scores.h"
#include "support.h"

namespace {

struct scores_fixture : testing::Test {
    scratch_dir dir;
    std::string names() const {
        std::string all;
        // The bar after each name keeps an empty name visible, as two bars in a row. The candidate
        // row is left out.
        for (int i = 0; i < SHOWN_ROWS; ++i) all += std::string(score_table[i].name) + "|";
        return all;
    }
};

const char* const DEFAULT_NAMES =
    "Corp Mudboots|The Professor|Agent Seven|The Governor|The Sculptor|The Jack of Clubs|"
    "The Badger|Nurse Grimsby|The Old Poet|The Lost Wagon|";

}  // namespace

TEST_F(scores_fixture, WithoutAFileTheDefaultsAreShownAndSavedBestFirst) {
    load_high_scores();
    EXPECT_EQ(names(), DEFAULT_NAMES);
    EXPECT_EQ(score_table[0].score, 31768.0f);
    EXPECT_EQ(score_table[9].score, 13.0f);
    EXPECT_STREQ(score_table[CANDIDATE_ROW].name, "");
    EXPECT_TRUE(save_high_scores());
    EXPECT_EQ(read_file("hiscores.dat"), default_score_file());
    // Nothing but the table itself may remain after a save.
    EXPECT_EQ(files_in(dir.path), std::vector<std::string>{"hiscores.dat"});
    // Read back, the same table.
    load_high_scores();
    EXPECT_EQ(names(), DEFAULT_NAMES);
}

TEST_F(scores_fixture, FileRowsReplaceTheDefaultsInOrderAndAreSortedWithThem) {
    // The defaults are not stored in the order shown: these entries displace Nurse Grimsby, The
    // Old Poet and The Lost Wagon, the three lowest. Al comes out before Ann although the file has
    // Ann first.
    write_file("hiscores.dat", "5000\nAnn\n5000\nAl\n20000\n   Bo Peep\n");
    load_high_scores();
    // Rows 1-3 took the file's entries; defaults 4-10 stay; equal scores in strcmp order.
    EXPECT_EQ(names(),
              "Corp Mudboots|Bo Peep|The Professor|Agent Seven|Al|Ann|The Governor|"
              "The Sculptor|The Jack of Clubs|The Badger|");
}

TEST_F(scores_fixture, ScoresOfZeroOrLessSortBelowTheEmptyRow) {
    write_file("hiscores.dat", "-5\nMinus\n");
    load_high_scores();
    // Minus takes the place of one default, leaving nine with positive scores at 0 to 8. The
    // unused row, with score 0, then outranks -5 and moves up to 9.
    EXPECT_STREQ(score_table[9].name, "");
    EXPECT_EQ(score_table[9].score, 0.0f);
    EXPECT_STREQ(score_table[CANDIDATE_ROW].name, "Minus");
    // The empty row is saved as "?".
    save_high_scores();
    const std::string saved = read_file("hiscores.dat");
    // Ending here also shows that the candidate row, now Minus, is not written.
    EXPECT_EQ(saved.substr(saved.size() - 4), "0\n?\n");
}

TEST_F(scores_fixture, DamagedFilesKeepEveryRowSoundAndSavedFilesReadBackExactly) {
    const std::string long_name(200, 'N');
    write_file("hiscores.dat",
               "40000\n" + long_name + "\n"   // name cut to 89 characters
               "nan\nNot A Number\n"          // not finite: the row keeps its default
               "25000\n\n"                     // empty name line: an empty name
               "24000\nAfter Empty\n"
               "inf\nForever\n"
               "23000\r\nCrlf\r\n"
               "garbage\n22000\nLost\n");     // not a number: the rest stay defaults
    load_high_scores();
    EXPECT_EQ(std::string(score_table[0].name), std::string(89, 'N'));
    EXPECT_STREQ(score_table[2].name, "");
    EXPECT_EQ(score_table[2].score, 25000.0f);
    EXPECT_STREQ(score_table[3].name, "After Empty");
    EXPECT_STREQ(score_table[4].name, "Crlf");
    EXPECT_STREQ(score_table[5].name, "The Professor");
    EXPECT_STREQ(score_table[6].name, "Agent Seven");
    // The Old Poet is the default in the second row, kept because that row's score was nan.
    EXPECT_STREQ(score_table[9].name, "The Old Poet");
    // With 22000 points Lost would rank above The Professor if it had been read.
    for (int i = 0; i < SHOWN_ROWS; ++i) EXPECT_STRNE(score_table[i].name, "Lost");
    // Whatever was read, the file written reads back to the same table.
    save_high_scores();
    const std::string first = read_file("hiscores.dat");
    load_high_scores();
    save_high_scores();
    EXPECT_EQ(read_file("hiscores.dat"), first);
}

TEST_F(scores_fixture, ALeadingBlankOfANameIsLostOnReading) {
    write_file("hiscores.dat", "40000\n  Spacey\n");
    load_high_scores();
    EXPECT_STREQ(score_table[0].name, "Spacey");
}

namespace {

// Saves the default table in a child process with a file-size limit, so the
// write fails midway; returns whether the save reported its failure.
bool save_with_size_limit(rlim_t limit) {
    const pid_t pid = fork();
    if (pid == 0) {
        // The default action of SIGXFSZ ends the process; ignored, it lets the write return an
        // error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
        load_high_scores();
        // _exit skips the exit handlers and buffered output inherited from the test runner. Status
        // 0 stands for a save that returned false.
        _exit(save_high_scores() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST_F(scores_fixture, AWriteThatFailsLeavesTheOldTableWhole) {
    const std::string old_table = "99999\nKeep Me\n";
    write_file("hiscores.dat", old_table);
    // The ten names alone need more than 40 bytes. If the save succeeded, the checks below would
    // prove nothing, hence the assert.
    ASSERT_TRUE(save_with_size_limit(40));
    EXPECT_EQ(read_file("hiscores.dat"), old_table);
    EXPECT_EQ(files_in(dir.path), std::vector<std::string>{"hiscores.dat"});
}

TEST_F(scores_fixture, SortPutsAllElevenRowsInTableOrder) {
    const struct {
        const char* name;
        float score;
    } rows[SCORE_ROWS] = {{"b", 5}, {"a", 5}, {"", 5}, {"z", 100}, {"m", -1}, {"c", 7},
                          {"d", 0}, {"e", 3}, {"f", 3}, {"g", 1e9f}, {"h", 2}};
    for (int i = 0; i < SCORE_ROWS; ++i) {
        std::strcpy(score_table[i].name, rows[i].name);
        score_table[i].score = rows[i].score;
    }
    sort_high_scores();
    std::string order;
    for (const score_entry& e : score_table) order += std::string(e.name) + ",";
    // Scores fall from 1e9 to -1. Among the three rows with 5 points the empty name sorts first,
    // giving the double comma before a and b.
    EXPECT_EQ(order, "g,z,c,,a,b,e,f,h,d,m,");
}
