// Reading the game's text data files as the old runtime's text mode did:
// carriage returns dropped wherever they stand, a byte 26 ends the file; then
// formatted reads of decimal numbers.
#pragma once
#include <cstdint>
#include <string>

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
