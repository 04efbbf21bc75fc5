#include "letters.h"

#include <cmath>

namespace {

constexpr int STROKE = 20;
constexpr int CAP = 120;    // height of N, d, l
constexpr int XTOP = 40;    // first row of the x-height letters within a 120 box

bool in_ring(double u, double v, double cx, double cy, double r_out, double r_in) {
    const double d = std::hypot(u - cx, v - cy);
    return d <= r_out && d >= r_in;
}

// N: two stems and a diagonal from the top of the left stem to the foot of
// the right one.
bool letter_n(int u, int v) {
    if (u < 0 || v < 0 || u >= 100 || v >= CAP) return false;
    if (u < STROKE || u >= 100 - STROKE) return true;
    const double centre = STROKE / 2.0 + (100 - STROKE) * (v / double(CAP - 1));
    return std::fabs(u - centre) < STROKE * 0.72;
}

// i: a square dot over a stem of x-height.
bool letter_i(int u, int v) {
    if (u < 0 || u >= STROKE || v < 0 || v >= CAP) return false;
    return v < STROKE || v >= XTOP;
}

// d: a round bowl of x-height joined to a full stem on the right.
bool letter_d(int u, int v) {
    if (u < 0 || v < 0 || u >= 80 || v >= CAP) return false;
    if (u >= 80 - STROKE) return true;
    return in_ring(u + 0.5, v + 0.5, 40, 80, 40, 40 - STROKE) && u < 80 - STROKE / 2;
}

// r: a stem of x-height with an arm curving off to the upper right.
bool letter_r(int u, int v) {
    if (u < 0 || v < 0 || u >= 64 || v >= 80) return false;
    if (u < STROKE) return true;
    const double du = u + 0.5 - 42, dv = v + 0.5 - 42;
    if (!in_ring(u + 0.5, v + 0.5, 42, 42, 42, 42 - STROKE)) return false;
    const double angle = std::atan2(dv, du);  // 0 to the right, negative upwards
    return angle < -0.95 || angle > 3.0;
}

// e: a ring with a bar across its middle and an opening below the bar on
// the right.
bool letter_e(int u, int v) {
    if (u < 0 || v < 0 || u >= 80 || v >= 80) return false;
    const double du = u + 0.5 - 40, dv = v + 0.5 - 40;
    if (v >= 32 && v < 48 && std::hypot(du, dv) <= 39) return true;
    if (!in_ring(u + 0.5, v + 0.5, 40, 40, 40, 40 - STROKE)) return false;
    const double angle = std::atan2(dv, du);
    return !(angle > 0.2 && angle < 0.85);
}

// l: a plain stem.
bool letter_l(int u, int v) { return u >= 0 && u < STROKE && v >= 0 && v < CAP; }

const letter_shape letters[] = {
    {&art::LETTER_N, letter_n}, {&art::LETTER_I, letter_i}, {&art::LETTER_D, letter_d},
    {&art::LETTER_R, letter_r}, {&art::LETTER_E, letter_e}, {&art::LETTER_L, letter_l},
};

}  // namespace

const letter_shape* title_letters(int* count) {
    *count = static_cast<int>(sizeof letters / sizeof letters[0]);
    return letters;
}
