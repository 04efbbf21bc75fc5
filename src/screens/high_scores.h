// The high-score table: ten rows and a candidate row, kept in "hiscores.dat".
#pragma once

// The table's file, in the current directory.
constexpr char SCORE_FILE[] = "hiscores.dat";

constexpr int SCORE_ROWS = 11;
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
void save_high_scores();
void sort_high_scores();

// Offers a final score to the table: shows it and, when the score entered,
// runs the name entry. Yields the key that ended the screen.
int check_final_score(float final_score);
// Mode 0: the score did not enter; 1: it did (name entry follows, returns at
// once); 2: viewing from the title.
int show_high_scores(int mode);
