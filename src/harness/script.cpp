/*
 * Turns the text of an input script into a list of timed commands. parse_script walks the lines
 * with a running script time that "wait" lines advance, and stamps each command with the time
 * reached so far, so due times never fall within one script. parse_key resolves the argument of a
 * "key" line and parse_seconds that of a "wait". Parsing stops at the first malformed line, whose
 * number and reason go back to the caller.
 */
#include "harness/script.h"

#include <algorithm>
#include <cstring>

#include "platform/keyboard.h"

namespace {

struct key_name {
    const char* name;
    bool extended;
    unsigned char code;
};

// The flag picks the operation: a plain entry holds a character, an extended one a scan code. The
// function keys count up from SCAN_F1, so "f4" is SCAN_F1 + 3.
constexpr key_name key_names[] = {
    {"space", false, 32},        {"esc", false, 27},          {"enter", false, 13},
    {"backspace", false, 8},     {"tab", false, 9},           {"up", true, SCAN_UP},
    {"down", true, SCAN_DOWN},   {"left", true, SCAN_LEFT},   {"right", true, SCAN_RIGHT},
    {"home", true, SCAN_HOME},   {"end", true, SCAN_END},     {"pgup", true, SCAN_PGUP},
    {"pgdn", true, SCAN_PGDN},   {"ins", true, SCAN_INS},     {"del", true, SCAN_DEL},
    {"f1", true, SCAN_F1},       {"f2", true, SCAN_F1 + 1},   {"f3", true, SCAN_F1 + 2},
    {"f4", true, SCAN_F1 + 3},   {"f5", true, SCAN_F1 + 4},   {"f6", true, SCAN_F1 + 5},
    {"f7", true, SCAN_F1 + 6},   {"f8", true, SCAN_F1 + 7},   {"f9", true, SCAN_F1 + 8},
    {"f10", true, SCAN_F1 + 9},
};

// Script times beyond any run; the sum of waits stops here, and adding the
// time of a run to it cannot overflow.
constexpr uint64_t BEYOND_ANY_RUN_US = UINT64_MAX / 2;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// An empty string fails, which is how parse_seconds rejects ".5" and "5.".
bool all_digits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Splits on runs of blanks.
std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Tries a single printable character first, then "#" with a decimal code, then the names. So "5"
// is the character 5, "#5" is code 5, and a lone "#" is the character itself. The command is
// changed only on success.
bool parse_key(const std::string& word, script_command& command) {
    if (word.size() == 1 && word[0] > 32 && word[0] < 127) {
        command.op = script_op::key;
        command.code = static_cast<unsigned char>(word[0]);
        return true;
    }
    if (word.size() > 1 && word[0] == '#') {
        const std::string digits = word.substr(1);
        // Three digits at most keep std::stoi within range; a value such as 300 still has to be
        // refused below.
        if (!all_digits(digits) || digits.size() > 3) return false;
        const int value = std::stoi(digits);
        if (value > 255) return false;
        command.op = script_op::key;
        command.code = static_cast<unsigned char>(value);
        return true;
    }
    for (const key_name& k : key_names) {
        if (word == k.name) {
            command.op = k.extended ? script_op::extended_key : script_op::key;
            command.code = k.code;
            return true;
        }
    }
    return false;
}

}  // namespace

// The output is written only on success. "2.5" gives 2 * 1000000 + 5 * 100000 = 2500000.
bool parse_seconds(const std::string& text, uint64_t& microseconds) {
    const std::size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (!all_digits(whole) || (dot != std::string::npos && !all_digits(fraction))) return false;
    // Far beyond any run; saturate rather than overflow.
    if (whole.size() > 12) {
        microseconds = BEYOND_ANY_RUN_US;
        return true;
    }
    // Twelve digits at most get here, so the product stays below 10^18 and fits in 64 bits.
    uint64_t us = std::stoull(whole) * 1000000ull;
    uint64_t scale = 100000;
    // The scale drops from 100000 to 0 after six digits, which ends the loop: "0.1234567" gives
    // 123456.
    for (std::size_t i = 0; i < fraction.size() && scale > 0; ++i, scale /= 10)
        us += static_cast<uint64_t>(fraction[i] - '0') * scale;
    microseconds = us;
    return true;
}

bool parse_script(const std::string& text, std::vector<script_command>& commands, int& bad_line,
                  std::string& reason) {
    commands.clear();
    uint64_t script_time = 0;
    std::size_t pos = 0;
    int number = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // The last line may lack its newline.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t first = 0;
        while (first < line.size() && is_blank(line[first])) ++first;
        line.erase(0, first);

        // Returns false so that a caller can report the fault and leave in one statement.
        auto fail = [&](const char* why) {
            bad_line = number;
            reason = why;
            return false;
        };

        // Handled before trailing blanks are cut and words are split, because blanks belong to the
        // typed text. One blank after the verb separates; further ones are typed, so "type" with
        // two blanks and "a" types a blank and then "a".
        if (line.compare(0, 4, "type") == 0 && (line.size() == 4 || is_blank(line[4]))) {
            if (line.size() <= 5) return fail("type needs text");
            script_command command{script_time, script_op::type, 0, line.substr(5)};
            commands.push_back(command);
            continue;
        }
        while (!line.empty() && is_blank(line.back())) line.pop_back();
        // Past this point the line holds a non-blank character, so words[0] exists.
        if (line.empty() || line[0] == '#') continue;

        const std::vector<std::string> words = words_of(line);
        const std::string& verb = words[0];
        if (verb == "wait") {
            uint64_t us = 0;
            if (words.size() != 2 || !parse_seconds(words[1], us))
                return fail("wait needs seconds such as 1 or 0.5");
            // Both terms are at most half the 64-bit range, so the sum cannot wrap before it is
            // capped.
            script_time =
                std::min(script_time + std::min(us, BEYOND_ANY_RUN_US), BEYOND_ANY_RUN_US);
        } else if (verb == "key") {
            script_command command{script_time, script_op::key, 0, {}};
            if (words.size() != 2 || !parse_key(words[1], command))
                return fail("key needs one key name");
            commands.push_back(command);
        } else if (verb == "shot") {
            if (words.size() < 2) return fail("shot needs a file");
            // The search starts just behind the verb and finds something, as there are at least
            // two words. The rest of the line is taken whole, so a file name may contain blanks.
            const std::size_t at = line.find_first_not_of(" \t", 4);
            commands.push_back({script_time, script_op::shot, 0, line.substr(at)});
        } else if (verb == "quit") {
            if (words.size() != 1) return fail("quit takes nothing");
            commands.push_back({script_time, script_op::quit, 0, {}});
        } else {
            return fail("unknown command");
        }
    }
    return true;
}
