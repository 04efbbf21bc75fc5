// Scripted input: a text file of timed commands that stand in for a player.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class script_op { key, extended_key, type, shot, quit };

struct script_command {
    uint64_t due_us;   // script time at which it applies
    script_op op;
    unsigned char code;  // key: the character; extended_key: the scan code
    std::string text;    // type: the characters; shot: the file
};

// A script is read up to 1 MiB; a longer one is refused.
constexpr std::size_t SCRIPT_FILE_LIMIT = 1u << 20;

// Parses a whole script. On a malformed line returns false with its number
// (from 1) and a reason.
bool parse_script(const std::string& text, std::vector<script_command>& commands, int& bad_line,
                  std::string& reason);

// Parses "[0-9]+(\.[0-9]+)?" seconds into microseconds (fractions beyond a
// microsecond are dropped); false when the text does not match.
bool parse_seconds(const std::string& text, uint64_t& microseconds);
