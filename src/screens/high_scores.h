// The high-score table: ten rows and a candidate row, kept in "hiscores.dat".
#pragma once
#include <cstddef>
#include <cstdint>

// The table's file, in the current directory.
constexpr char SCORE_FILE[] = "hiscores.dat";

constexpr int SCORE_ROWS = 11;
// The table file is read up to 64 KiB, far above any real table.
constexpr std::size_t SCORE_FILE_LIMIT = 64u << 10;
constexpr int SHOWN_ROWS = 10;
constexpr int CANDIDATE_ROW = 10;
constexpr int NAME_FIELD = 90;  // 89 characters and the terminator

struct score_entry {
    char name[NAME_FIELD];
    float score;
};

extern score_entry score_table[SCORE_ROWS];

struct default_score {
    const char* name;
    float score;
};
extern const default_score default_scores[SHOWN_ROWS];

void load_high_scores();
// Writes the table; on failure says so on standard error ("nidrel:
// hiscores.dat: not saved: REASON"), leaves the old file whole and returns
// false.
bool save_high_scores();
// For tools that play the game: the table starts from the defaults and is
// never read from or written to the directory.
void keep_high_scores_in_memory();
void sort_high_scores();

// Offers a final score to the table: shows it and, when the score entered,
// runs the name entry. Yields the key that ended the screen.
int check_final_score(float final_score);
// The name of that row is final: it is one this game adds to the table,
// placed again into the file's table when it is saved (another game may have
// saved its own meanwhile).
void keep_entered_row(int16_t row);
// Mode 0: the score did not enter; 1: it did (name entry follows, returns at
// once); 2: viewing from the title.
int show_high_scores(int mode);
// The three modes of show_high_scores.
constexpr int SCORES_NOT_ENTERED = 0;
constexpr int SCORES_ENTERED = 1;
constexpr int SCORES_VIEWED = 2;

// Where the names of the table's rows start: after "1. " drawn from x 22 in
// the table's font (font 3, size 4, which this sets).
int table_name_x();
