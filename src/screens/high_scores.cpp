#include "screens/high_scores.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gamedata/room_fade.h"
#include "gamedata/text_reader.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/observer.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "screens/messages.h"
#include "screens/name_entry.h"

score_entry score_table[SCORE_ROWS];

const default_score default_scores[SHOWN_ROWS] = {
    {"The Lost Wagon", 13},     {"The Old Poet", 501},     {"Nurse Grimsby", 911},
    {"The Badger", 944},        {"The Jack of Clubs", 1155}, {"The Sculptor", 1847},
    {"The Governor", 1984},     {"Agent Seven", 7007},     {"The Professor", 8086},
    {"Corp Mudboots", 31768},
};

namespace {

bool in_memory_only = false;
// The rows this game added, as they were entered, not yet in the file.
std::vector<score_entry> entered;

// The name, cut to the field, the rest of the field cleared.
void set_name(score_entry& entry, const char* name) {
    std::memset(entry.name, 0, NAME_FIELD);
    std::memcpy(entry.name, name, strnlen(name, NAME_FIELD - 1));
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// One row as the format "%f %[^\n]" takes it: a number after any white space,
// then the name after the blanks that follow it. Unlike the plain format, an
// empty name line gives an empty name instead of taking the next line, so the
// rows stay paired with their lines. Returns false when no number could be
// read, which ends the reading.
bool read_row(const std::string& text, std::size_t& pos, score_entry& entry) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos >= text.size()) return false;
    const std::size_t line_end = std::min(text.find('\n', pos), text.size());
    const std::string number = text.substr(pos, line_end - pos);
    char* stop = nullptr;
    const float value = std::strtof(number.c_str(), &stop);
    if (stop == number.c_str()) return false;
    pos += static_cast<std::size_t>(stop - number.c_str());
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    if (pos < text.size() && text[pos] == '\n') {
        ++pos;
        while (pos < text.size() && is_blank(text[pos])) ++pos;
    }
    const std::size_t name_end = std::min(text.find('\n', pos), text.size());
    const bool name_read = pos < text.size();
    const std::string name = text.substr(pos, name_end - pos);
    pos = name_end;
    // A score that is not finite counts as not read: the row keeps its default.
    if (!std::isfinite(value)) return true;
    entry.score = value;
    if (name_read) set_name(entry, name.c_str());
    return true;
}

bool precedes(const score_entry& a, const score_entry& b) {
    return a.score < b.score || (a.score == b.score && std::strcmp(a.name, b.name) > 0);
}

// The table's selection sort, on any table of SCORE_ROWS rows.
void sort_table(score_entry* table) {
    for (int k = SCORE_ROWS - 1; k >= 0; --k) {
        int m = k;
        for (int j = k; j >= 0; --j)
            if (precedes(table[j], table[m])) m = j;
        std::swap(table[m], table[k]);
    }
}

// A final score offered to a table: the candidate row, nameless, sorted in;
// the row it takes, or SHOWN_ROWS when it did not enter.
int place_candidate(score_entry* table, float final_score) {
    table[CANDIDATE_ROW].name[0] = '\0';
    table[CANDIDATE_ROW].score = final_score;
    sort_table(table);
    int row = 0;
    while (row < SHOWN_ROWS && table[row].score > final_score) ++row;
    return row;
}

// An empty row, then the default rows.
void fill_defaults(score_entry* table) {
    table[0] = score_entry{};
    for (int row = 1; row < SCORE_ROWS; ++row) {
        set_name(table[row], default_scores[row - 1].name);
        table[row].score = default_scores[row - 1].score;
    }
}

// The defaults, then the rows of the table's text as far as they read.
void read_table(const std::string& text, score_entry* table) {
    fill_defaults(table);
    std::size_t pos = 0;
    for (int row = 1; row < SCORE_ROWS; ++row)
        if (!read_row(text, pos, table[row])) break;
    sort_table(table);
}

std::string table_text(const score_entry* table) {
    std::string text;
    for (int row = 0; row < SHOWN_ROWS; ++row) {
        const score_entry& entry = table[row];
        // Each row as "%.0f\n%s\n"; an empty name is written as "?".
        char number[64];
        std::snprintf(number, sizeof number, "%.0f\n", static_cast<double>(entry.score));
        text += number;
        text += entry.name[0] ? entry.name : "?";
        text += '\n';
    }
    return text;
}

// What the file should hold now: the table as the file has it (another
// game's names included), with this game's names placed into it as they
// were placed into this game's table.
std::string merged_text() {
    score_entry table[SCORE_ROWS];
    text_reader reader;
    read_table(open_text_file(SCORE_FILE, SCORE_FILE_LIMIT, reader, false) ? reader.text : std::string(), table);
    for (const score_entry& e : entered) {
        const int row = place_candidate(table, e.score);
        if (row < SHOWN_ROWS) set_name(table[row], e.name);
    }
    return table_text(table);
}

// The whole table exactly, one row a line, "SCORE NAME": what a recording
// keeps of it.
std::string exact_rows() {
    std::string rows;
    for (const score_entry& entry : score_table) {
        char number[64];
        std::snprintf(number, sizeof number, "%.9g ", static_cast<double>(entry.score));
        rows += number;
        rows += entry.name;
        rows += '\n';
    }
    return rows;
}

// A replay starts from the recording's table, row by row.
void take_rows(const std::string& rows) {
    std::size_t at = 0;
    for (score_entry& entry : score_table) {
        if (at >= rows.size()) break;
        const std::size_t newline = std::min(rows.find('\n', at), rows.size());
        const std::string row = rows.substr(at, newline - at);
        at = newline + 1;
        const std::size_t blank = row.find(' ');
        entry.score = std::strtof(row.substr(0, blank).c_str(), nullptr);
        set_name(entry, blank == std::string::npos ? "" : row.c_str() + blank + 1);
    }
}

}  // namespace

void load_high_scores() {
    text_reader reader;
    std::string replayed;
    const bool replay = table_from_replay(replayed);
    const bool opened =
        !in_memory_only && !replay && open_text_file(SCORE_FILE, SCORE_FILE_LIMIT, reader, false);
    entered.clear();
    if (replay) {
        fill_defaults(score_table);
        take_rows(replayed);
        return;
    }
    read_table(opened ? reader.text : std::string(), score_table);
    tell_table_started(exact_rows());
}

void sort_high_scores() { sort_table(score_table); }

void keep_entered_row(int16_t row) { entered.push_back(score_table[row]); }

void keep_high_scores_in_memory() { in_memory_only = true; }

bool save_high_scores() {
    tell_table_saving(exact_rows());
    bool saved = true;
    std::string reason;
    // A replay never touches the directory's table: it gives the recorded
    // run's outcome, so that it ends as that run did.
    if (table_save_from_replay(saved, reason)) {
        if (!saved)
            std::fprintf(stderr, "nidrel: %s: not saved in the recorded run: %s\n", SCORE_FILE,
                         reason.c_str());
        return saved;
    }
    if (in_memory_only) return true;
    // Under the folder's lock the file is read again and this game's names
    // placed into it, so that two games sharing one table keep both theirs.
    const int lock = lock_folder_of(SCORE_FILE);
    saved = save_file(SCORE_FILE, merged_text(), reason);
    unlock_folder(lock);
    if (saved) entered.clear();
    tell_table_saved(saved, reason);
    if (!saved) std::fprintf(stderr, "nidrel: %s: not saved: %s\n", SCORE_FILE, reason.c_str());
    return saved;
}

int check_final_score(float final_score) {
    const int row = place_candidate(score_table, final_score);
    if (row == SHOWN_ROWS) return show_high_scores(SCORES_NOT_ENTERED);
    show_high_scores(SCORES_ENTERED);
    enter_name(static_cast<int16_t>(row));
    // A page can be closed at any time: the name is kept now, not only at
    // the end.
    if (closes_without_notice()) save_high_scores();
    return show_continue_prompt(1) & 0xFF;
}

int table_name_x() {
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
    return 22 + textwidth("1. ");
}

int show_high_scores(int mode) {
    discard_waiting_keys();
    room_fade(0);
    setcolor(15);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
    outtextxy(320, 30, "High Scores");
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    if (mode == SCORES_ENTERED) outtextxy(320, 70, "Congratulations... add your name to the list.");
    if (mode == SCORES_NOT_ENTERED) outtextxy(320, 70, "Sorry no high score this time.");
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    for (int i = 0; i < SHOWN_ROWS; ++i) {
        // "%d. %-18s": the number, then the name padded to 18 characters.
        std::string row_text = std::to_string(i + 1) + ". " + score_table[i].name;
        row_text.resize(std::max<std::size_t>(row_text.size(), std::to_string(i + 1).size() + 2 + 18), ' ');
        char score_text[64];
        std::snprintf(score_text, sizeof score_text, "%.0f",
                      static_cast<double>(score_table[i].score));
        const int y = 92 + 32 * i;
        outtextxy(i < 9 ? 22 : 0, y, row_text.c_str());
        outtextxy(634 - 22 * static_cast<int>(std::strlen(score_text)), y, score_text);
    }
    room_fade(1);
    trace_event("screen scores%d", mode);
    if (mode == SCORES_ENTERED) return 0;
    return show_continue_prompt(1) & 0xFF;
}
