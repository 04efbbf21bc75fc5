// Command lines: any arguments (split at blanks and NUL bytes) give settings
// in their ranges, or the usage text and the end with status 0.
#include <string>
#include <vector>

#include "core/settings.h"
#include "frame/options.h"
#include "fuzz_support.h"

namespace {

// Counts the program name too, so at most 63 arguments come from the input and the rest is
// dropped.
constexpr std::size_t ARGUMENT_LIMIT = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz_start();
    std::vector<std::string> words{"nidrel"};
    std::string word;
    // The index runs one past the data, where a blank stands in, so a last word with no separator
    // after it is still stored.
    for (std::size_t i = 0; i <= size && words.size() < ARGUMENT_LIMIT; ++i) {
        const char c = i < size ? static_cast<char>(data[i]) : ' ';
        if (c == ' ' || c == '\t' || c == '\n' || c == '\0') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not grow or change from here until
    // parse_options is done.
    for (std::string& w : words) {
        const int16_t number = parse_number(w.c_str());
        require(number >= -1 && number <= 10000, "an option number lies in -1..10000", w);
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    // The closing null is left out of the count: two arguments make argv four long and argc 3.
    const int status =
        exit_status_of([&argv] { parse_options(static_cast<int>(argv.size()) - 1, argv.data()); });
    require(status == -1 || status == 0, "options are taken or end after the usage text");
    require(difficulty_index >= 0 && difficulty_index < DIFFICULTY_ROWS, "a difficulty row");
    require(speed_delay >= -1 && speed_delay <= 100, "a speed from -1 to 100");
    require(round_number >= -1 && round_number <= 10000, "a round number from -1 to 10000");
    require(auto_turn_off == 0 || auto_turn_off == 1, "auto turn-off is 0 or 1");
    return 0;
}
