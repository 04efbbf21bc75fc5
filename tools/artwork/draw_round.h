// Drawing of the default rounds' art pages.
#pragma once

constexpr int ART_ROUNDS = 1;

// Draws the art page of round `round` on the active page.
void draw_round_art(int round);
