/*
 * Walks the arguments once, from left to right, and writes what each option says straight into the
 * program-wide settings. A number must stand in the same argument as its letter: "-d 3" reads as
 * -d without a number, and the bare "3" then ends the scan. When an option is given twice, the
 * later one wins.
 */
#include "frame/options.h"

#include "core/settings.h"

#include <cstdio>

#include "core/program_end.h"

void parse_options(int argc, char** argv) {
    round_number = 0;
    difficulty_index = 2;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-') break;
        // A lone dash is passed over and the scan goes on.
        if (arg[1] == '\0') continue;
        const char* letter = arg + 1;
        switch (*letter) {
            case 'a':
            case 'A': auto_turn_off = 0; break;
            case 'd':
            case 'D': {
                const int16_t v = parse_number(letter);
                // -d5 gives index 4; a missing number (0), -d9 and an overlong number (-1) all
                // give 2.
                difficulty_index = (v >= 1 && v <= 5) ? static_cast<int16_t>(v - 1) : 2;
                break;
            }
            case 'r':
            case 'R': round_number = parse_number(letter); break;
            case 'w':
            case 'W': {
                const int16_t v = parse_number(letter);
                speed_delay = v > 100 ? 100 : v;
                break;
            }
            default:
                print_usage();
                end_program(0);
        }
    }
}

int16_t parse_number(const char* text) {
    int value = 0;
    const char* p = text + 1;
    while (*p >= '0' && *p <= '9') {
        value += *p - '0';
        // Tested before the next multiplication, so value stays far inside an int and the cast
        // below gets at most 10000. "-r12" goes 1, 10, 12.
        if (value > OPTION_NUMBER_LIMIT) return -1;
        ++p;
        if (*p >= '0' && *p <= '9') value *= 10;
    }
    return static_cast<int16_t>(value);
}

void print_usage() {
    std::printf("\n\"Nidrel\" Command line arguments:\n\n");
    std::printf("    argument    option        range     meaning         default\n");
    std::printf("    --------    ------        -----     -------         -------\n");
    std::printf("    -d or -D    difficulty    (1..5)    (easy..hard)    3\n");
    std::printf("    -w or -W    speed         (0..100)  (hare..snail)   0\n");
    std::printf("    -r or -R    round number  (0..n)    (first..last)   0\n");
    std::printf("    -a or -A    auto turn-off override\n");
    std::printf("\nExample: \"nidrel.exe -d3 -w0 -r0\"\n");
    std::printf("See the file \"nidrel.doc\" for help.\n\n");
}
