/*
 * Turns a data file's bytes into text and takes lines and decimal numbers from it at one advancing
 * position. Opening comes first; after that, numbers go either straight into holders or all at
 * once into a list with their lines and spelling, which a cursor then deals out in groups. The
 * first thing that is not a number sets the reader's ended flag, which stops later number reads
 * but not read_line.
 */
#include "gamedata/text_reader.h"

#include "platform/files.h"

bool open_text_file(const char* name, std::size_t limit, text_reader& reader, bool data_file) {
    reader = text_reader{};
    std::string bytes, reason;
    const bool opened = data_file ? read_data_file(name, limit, bytes, reason)
                                  : read_regular_file(name, limit, bytes, reason);
    if (!opened) return false;
    open_text(bytes, reader);
    return true;
}

void open_text(const std::string& bytes, text_reader& reader) {
    reader = text_reader{};
    reader.text.reserve(bytes.size());
    for (const char c : bytes) {
        if (c == 26) break;
        if (c != '\r') reader.text.push_back(c);
    }
}

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f'; }

// One number; false at the end or at text that is not a number.
bool read_number(text_reader& r, int16_t& value) {
    if (r.ended) return false;
    while (r.pos < r.text.size() && is_space(r.text[r.pos])) ++r.pos;
    // p runs ahead while r.pos stays, so a failed read leaves the position on the offending text,
    // sign included: at "-x" it stands on the minus, where read_file_numbers picks up its end
    // text.
    std::size_t p = r.pos;
    bool negative = false;
    if (p < r.text.size() && (r.text[p] == '-' || r.text[p] == '+')) negative = r.text[p++] == '-';
    if (p >= r.text.size() || r.text[p] < '0' || r.text[p] > '9') {
        r.ended = true;
        return false;
    }
    long v = 0;
    while (p < r.text.size() && r.text[p] >= '0' && r.text[p] <= '9') {
        // Growth stops once v reaches 100000, so v cannot overflow, while p still passes the
        // remaining digits: 1234567 stops at 123456 and is clamped to 32767 below.
        if (v < 100000) v = v * 10 + (r.text[p] - '0');
        ++p;
    }
    if (negative) v = -v;
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    value = static_cast<int16_t>(v);
    r.pos = p;
    return true;
}

}  // namespace

int read_numbers(text_reader& reader, int count, int16_t* holders) {
    int converted = 0;
    while (converted < count && read_number(reader, holders[converted])) ++converted;
    return converted == 0 && count > 0 ? -1 : converted;
}

bool read_line(text_reader& reader, std::string& line) {
    line.clear();
    if (reader.pos >= reader.text.size()) return false;
    const std::size_t end = reader.text.find('\n', reader.pos);
    const std::size_t stop = end == std::string::npos ? reader.text.size() : end;
    line = reader.text.substr(reader.pos, stop - reader.pos);
    // The next number read skips this line feed as white space; a second read_line here would give
    // an empty line and not move.
    reader.pos = stop;
    return true;
}

namespace {

// counted and line carry over between calls, so the text is scanned only once, and pos must not go
// back from one call to the next.
int line_at(const std::string& text, std::size_t pos, std::size_t& counted, int& line) {
    for (; counted < pos && counted < text.size(); ++counted)
        if (text[counted] == '\n') ++line;
    return line;
}

}  // namespace

file_numbers read_file_numbers(text_reader& reader) {
    file_numbers numbers;
    std::size_t counted = 0;
    int line = 1;
    int16_t value = 0;
    for (;;) {
        const std::size_t before = reader.pos;
        if (!read_number(reader, value)) break;
        // The number as written: its sign and digits, before where it ended.
        std::size_t start = reader.pos;
        while (start > before && reader.text[start - 1] >= '0' && reader.text[start - 1] <= '9') --start;
        if (start > before && (reader.text[start - 1] == '-' || reader.text[start - 1] == '+')) --start;
        numbers.list.push_back(
            {value, line_at(reader.text, reader.pos, counted, line), reader.text.substr(start, reader.pos - start)});
    }
    if (!numbers.list.empty()) numbers.end_line = numbers.list.back().line;
    if (reader.pos < reader.text.size()) {
        numbers.ended_at_text = true;
        numbers.end_line = line_at(reader.text, reader.pos, counted, line);
        std::size_t end = reader.pos;
        while (end < reader.text.size() && !is_space(reader.text[end]) && end - reader.pos < 16) ++end;
        numbers.end_text = reader.text.substr(reader.pos, end - reader.pos);
    }
    return numbers;
}

int file_numbers::line_after(std::size_t used) const {
    if (used < list.size()) return list[used].line;
    return ended_at_text ? end_line : 0;
}

// With seven numbers and groups of three, the calls return 3, 3, 1 and -1; the third replaces
// holders[0] alone, and the other two keep the second call's values.
int take_numbers(number_cursor& cursor, int count, int16_t* holders, int* at) {
    int taken = 0;
    while (taken < count && cursor.next < cursor.numbers->list.size()) {
        holders[taken] = cursor.numbers->list[cursor.next].value;
        at[taken] = static_cast<int>(cursor.next);
        ++cursor.next;
        ++taken;
    }
    return taken == 0 && count > 0 ? -1 : taken;
}
