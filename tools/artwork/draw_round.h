// Drawing of the default rounds' art pages.
#pragma once

constexpr int ART_ROUNDS = 3;

// Draws the art page of round `round` on the active page.
void draw_round_art(int round);

// Empty when the pieces of art_map.h keep clear of each other and of the
// fixed places and stay inside the page; otherwise the first fault.
const char* art_map_fault();
