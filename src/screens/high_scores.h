// The high-score table: ten rows and a candidate row, kept in "hiscores.dat".
#pragma once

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
