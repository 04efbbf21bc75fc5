// The instructions screen, read from "instr.dat".
#pragma once
#include <cstddef>

constexpr int INSTRUCTION_LINE_LENGTH = 1023;
// instr.dat is read up to 64 KiB, far above what the screen can show.
constexpr std::size_t INSTRUCTION_FILE_LIMIT = 64u << 10;

// Draws the screen and yields the key that ends it (KEY_TIMEOUT after 180 s).
int show_instructions();
