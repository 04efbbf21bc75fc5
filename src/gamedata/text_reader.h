// Reading the game's text data files as the old runtime's text mode did:
// carriage returns dropped wherever they stand, a byte 26 ends the file; then
// formatted reads of decimal numbers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct text_reader {
    std::string text;
    std::size_t pos = 0;
    bool ended = false;  // the end, or text that is not a number, was reached
};

// Reads the file, at most `limit` bytes of it (the rest counts as not there);
// false when it cannot be opened: missing, or not a regular file. It is read
// as one of the run's data files (read_data_file) unless `data_file` is false
// (the high-score table, which a recording keeps apart).
bool open_text_file(const char* name, std::size_t limit, text_reader& reader, bool data_file = true);
// The same for a file's bytes already read.
void open_text(const std::string& bytes, text_reader& reader);

// Reads up to `count` numbers into holders, skipping white space before each.
// Returns how many were converted, or -1 when the read is exhausted (the end
// comes before the first number). Text that is not a number ends the reading
// as the end of the file would. Numbers beyond 16 bits are clamped.
// Holders that are not converted keep their values.
int read_numbers(text_reader& reader, int count, int16_t* holders);

// Reads the characters up to the first line feed (left unread). Returns false
// when the end of the text comes first with nothing read.
bool read_line(text_reader& reader, std::string& line);

// A number of a data file as the game reads it: its value (clamped to 16
// bits), its text as written, and its line (from 1), for messages.
struct file_number {
    int16_t value;
    int line;
    std::string text;
};

// The numbers of a text from where its reader stands to where the game's
// reading ends: the end of the text, or text that is not a number.
struct file_numbers {
    std::vector<file_number> list;
    bool ended_at_text = false;  // else at the end of the text
    int end_line = 1;            // the line of that text; else of the last number (1: none)
    std::string end_text;        // that text, up to 16 characters
    // The line of the first thing after the first `used` numbers: a number,
    // or text that is not one; 0 when only white space follows.
    int line_after(std::size_t used) const;
};
file_numbers read_file_numbers(text_reader& reader);

// The game's formatted reads over numbers already read: up to `count` numbers
// into holders, as read_numbers does. Holders that get no number keep their
// values, and `at` (one per holder) the index of the number each holds (-1
// for none yet). Returns how many were read, or -1 when the numbers had
// ended before the first.
struct number_cursor {
    const file_numbers* numbers;
    std::size_t next = 0;
};
int take_numbers(number_cursor& cursor, int count, int16_t* holders, int* at);
