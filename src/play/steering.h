// The three ways a creature picks a new heading.
#pragma once
#include <cstdint>

constexpr float steep_ratio = 3.0f;
constexpr double shallow_ratio = 0.333;

int16_t random_heading();
int16_t quadrant_heading(int i);
int16_t slope_heading(int i);
