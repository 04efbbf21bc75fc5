/*
 * A linear congruential generator modulo 2^32; a draw is bits 16 to 30 of the state, which starts
 * at 1.
 */
#include "platform/random.h"

namespace {
uint32_t state = 1;
}

namespace platform {

void srand(uint32_t seed) { state = seed; }

int rand() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

}  // namespace platform

int random_below(int n) {
    const int32_t r = platform::rand();
    return static_cast<int>(r * static_cast<int32_t>(n) / 32768);
}
