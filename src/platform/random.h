// The pseudo-random generator and the shared draw below n.
#pragma once
#include <cstdint>

namespace platform {
void srand(uint32_t seed);
int rand();
}  // namespace platform

// r * n / 32768 in signed 32-bit arithmetic: 0 to n - 1, and 0 for n = 0.
int random_below(int n);
