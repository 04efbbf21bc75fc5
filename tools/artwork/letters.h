// Outlines of the large letters of the title word, as shape tests in the
// coordinates of their art pieces (see art_map.h for the boxes).
#pragma once
#include "art_map.h"
#include "paint.h"

struct letter_shape {
    const art_piece* piece;
    shape_test inside;
};

// The six letters N, i, d, r, e, l in order. Strokes are 20 pixels wide;
// N, d, l and the dot of i reach the full 120 rows, the x-height is 80.
const letter_shape* title_letters(int* count);
