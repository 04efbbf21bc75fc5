// The instructions screen, read from "instr.dat".
#pragma once

constexpr int INSTRUCTION_LINE_LENGTH = 1023;

// Draws the screen and yields the key that ends it (KEY_TIMEOUT after 180 s).
int show_instructions();
