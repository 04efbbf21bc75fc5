// Scripts: any text parses, or is refused with the number of a line it has
// and a reason; times never go back.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "harness/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz_start();
    const std::string text = text_of(data, size);
    std::vector<script_command> commands;
    int line = 0;
    std::string reason;
    if (parse_script(text, commands, line, reason)) {
        for (std::size_t i = 1; i < commands.size(); ++i)
            require(commands[i - 1].due_us <= commands[i].due_us, "script times never go back");
        for (const script_command& c : commands)
            if (c.op == script_op::type || c.op == script_op::shot)
                require(!c.text.empty(), "typed text and shot files are not empty");
    } else {
        int lines = 1;
        for (const char c : text) lines += c == '\n';
        require(line >= 1 && line <= lines, "the refused line is a line of the script",
                std::to_string(line));
        require(!reason.empty(), "a refusal has a reason");
    }
    // Seconds: digits, optionally a full stop and more digits.
    uint64_t us = 0;
    if (parse_seconds(text, us)) {
        const std::size_t dot = text.find('.');
        const bool shaped =
            !text.empty() && dot != 0 && dot + 1 != text.size() &&
            text.find_first_not_of("0123456789.") == std::string::npos &&
            (dot == std::string::npos || text.find('.', dot + 1) == std::string::npos);
        require(shaped, "only [0-9]+(.[0-9]+)? is taken as seconds", text);
    }
    return 0;
}
