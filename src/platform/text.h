// Stroked text: font 2 (small) and font 3 (sans-serif), drawn with one-pixel
// line strokes in the current colour on the active page.
#pragma once

void settextstyle(int font, int direction, int size);
void settextjustify(int horizontal, int vertical);
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);
