// The command line: the options that fill the program-wide settings.
#pragma once
#include <cstdint>

#include "core/settings.h"

// Fills the settings from the arguments; prints the usage text and ends the
// program with status 0 on an unknown option.
void parse_options(int argc, char** argv);
// The largest number an option takes; -r can name no round above it.
constexpr int16_t OPTION_NUMBER_LIMIT = 10000;

// The decimal number right after the option letter at `text`: 0 when no digit
// follows, -1 once the value passes OPTION_NUMBER_LIMIT.
int16_t parse_number(const char* text);
void print_usage();
