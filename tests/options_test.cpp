/*
 * Runs argument lists through parse_options and compares the four global settings it leaves
 * behind. The helper parse builds the argv, and exit_status_of tells a normal return, -1, from an
 * unknown option, which prints the usage and ends with 0. The settings outlive a call, so each
 * case sets them again first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "frame/options.h"
#include "support.h"

namespace {

// The expected settings after parsing; difficulty is an index from zero, so -d1 gives 0 and the
// default 3 gives 2.
struct options_case {
    std::vector<std::string> args;
    int difficulty;
    int speed;
    int round;
    int auto_off;
};

// The argv entries point into args, so they hold only while args lives. The count takes in the
// program name but not the closing null.
void parse(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("nidrel"));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    parse_options(static_cast<int>(args.size() + 1), argv.data());
}

}  // namespace

TEST(Options, SettingsFromTheCommandLine) {
    // A difficulty outside 1 to 5 falls back to index 2, and a speed of 150 is cut to 100. Numbers
    // above 10000 come through as -1 for speed and round. A value must be joined to its letter,
    // and the last of two equal options wins.
    const options_case cases[] = {
        {{}, 2, 0, 0, 1},
        {{"-d"}, 2, 0, 0, 1},
        {{"-d0"}, 2, 0, 0, 1},
        {{"-d6"}, 2, 0, 0, 1},
        {{"-d99999"}, 2, 0, 0, 1},
        {{"-d1"}, 0, 0, 0, 1},
        {{"-D5"}, 4, 0, 0, 1},
        {{"-w150"}, 2, 100, 0, 1},
        {{"-w"}, 2, 0, 0, 1},
        {{"-w20000"}, 2, -1, 0, 1},
        {{"-W-5"}, 2, 0, 0, 1},
        {{"-r"}, 2, 0, 0, 1},
        {{"-r20000"}, 2, 0, -1, 1},
        {{"-R7"}, 2, 0, 7, 1},
        {{"-r007"}, 2, 0, 7, 1},
        {{"-d3w50"}, 2, 0, 0, 1},
        {{"x", "-d5"}, 2, 0, 0, 1},
        {{"-d", "3"}, 2, 0, 0, 1},
        {{"-d1", "-d4"}, 3, 0, 0, 1},
        {{"-a5"}, 2, 0, 0, 0},
        {{"-A"}, 2, 0, 0, 0},
        {{"-", "-d1"}, 0, 0, 0, 1},
        {{"-d2", "-w40", "-r3", "-a"}, 1, 40, 3, 0},
    };
    for (const options_case& c : cases) {
        speed_delay = 0;
        auto_turn_off = 1;
        // The 9s are no defaults: even an empty command line must replace them with 2 and 0.
        difficulty_index = 9;
        round_number = 9;
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(exit_status_of([&] { parse(c.args); }), -1) << shown;
        EXPECT_EQ(difficulty_index, c.difficulty) << shown;
        EXPECT_EQ(speed_delay, c.speed) << shown;
        EXPECT_EQ(round_number, c.round) << shown;
        EXPECT_EQ(auto_turn_off, c.auto_off) << shown;
    }
}

// The first character is the option letter and is passed over unread, so "w-5" stops at the minus
// sign with no digits and gives 0.
TEST(Options, ParseNumberStopsAtTheFirstNonDigitAndCapsAt10000) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"d", 0},     {"d5", 5},        {"d05", 5},    {"w10000", 10000},
                 {"w10001", -1}, {"w99999999", -1}, {"d3w50", 3}, {"w-5", 0},
                 {"r12x4", 12}};
    for (const auto& c : cases) EXPECT_EQ(parse_number(c.text), c.value) << c.text;
}

TEST(Options, UnknownOptionPrintsTheUsageAndEndsWithStatusZero) {
    const std::string usage =
        "\n\"Nidrel\" Command line arguments:\n\n"
        "    argument    option        range     meaning         default\n"
        "    --------    ------        -----     -------         -------\n"
        "    -d or -D    difficulty    (1..5)    (easy..hard)    3\n"
        "    -w or -W    speed         (0..100)  (hare..snail)   0\n"
        "    -r or -R    round number  (0..n)    (first..last)   0\n"
        "    -a or -A    auto turn-off override\n"
        "\nExample: \"nidrel.exe -d3 -w0 -r0\"\n"
        "See the file \"nidrel.doc\" for help.\n\n";
    // A second dash counts as an unknown letter, while the lone dash in the table above is passed
    // over.
    for (const char* option : {"-x", "--", "-?"}) {
        std::string out;
        EXPECT_EQ(exit_status_of([&] { parse({"-d1", option}); }, &out), 0) << option;
        EXPECT_EQ(out, usage) << option;
    }
}
