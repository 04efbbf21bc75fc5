// Typing a name into a row of the high-score screen.
#pragma once
#include <cstdint>

constexpr int NAME_COUNT_LIMIT = 88;
constexpr int NAME_WIDTH_LIMIT = 300;
// The typed name is drawn from (NAME_X, 92 + 32 * row): where the table's
// font puts the names of its rows.
constexpr int NAME_X = 68;

// Edits the row's name in place on the screen that show_high_scores(SCORES_ENTERED) drew;
// leaves a non-empty name in the row.
void enter_name(int16_t row);
