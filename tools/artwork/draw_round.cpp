#include "draw_round.h"

#include "platform/graphics.h"

// Map of the art page (x1,y1)-(x2,y2):
//   title frames   (286, 23k)-(302, 23k+21), k = 0..7
//   door items     horizontal (379,199)-(415,208), vertical (431,7)-(440,43)
//   energy items   horizontal (338,199)-(375,208), vertical (449,64)-(458,101)
//   door frames    bottom (378,225)-(449,241), top (378,243)-(449,259),
//                  left (430,137)-(446,208), right (430,64)-(446,135)
//   energy gauge   (0,300)-(199,311)

namespace {

void fill(int x1, int y1, int x2, int y2, int colour) {
    setfillstyle(SOLID_FILL, colour);
    bar(x1, y1, x2, y2);
}

void frame_outline(int x1, int y1, int x2, int y2, int colour) {
    setcolor(colour);
    rectangle(x1, y1, x2, y2);
}

// A horizontal door frame 72x17 whose inner doorway (columns 7..64) is colour 2.
void horizontal_door_frame(int x, int y) {
    fill(x, y, x + 71, y + 16, 7);
    fill(x + 7, y, x + 64, y + 16, 2);
    frame_outline(x, y, x + 71, y + 16, 8);
}

void vertical_door_frame(int x, int y) {
    fill(x, y, x + 16, y + 71, 7);
    fill(x, y + 7, x + 16, y + 64, 2);
    frame_outline(x, y, x + 16, y + 71, 8);
}

void title_frame(int k) {
    const int y = 23 * k;
    fill(286, y, 302, y + 21, 0);
    // A bar that turns through eight positions.
    const int dx[8] = {0, 3, 6, 6, 6, 3, 0, -3};
    const int dy[8] = {-8, -7, -4, 0, 4, 7, 8, 7};
    setcolor(15);
    line(294 - dx[k], y + 11 - dy[k], 294 + dx[k], y + 11 + dy[k]);
    circle(294, y + 11, 2);
}

}  // namespace

void draw_round_art(int /*round*/) {
    cleardevice();
    for (int k = 0; k < 8; ++k) title_frame(k);
    // Door items: a bright block with a dark core; energy items: stripes.
    fill(379, 199, 415, 208, 14);
    fill(383, 202, 411, 205, 1);
    fill(431, 7, 440, 43, 14);
    fill(434, 11, 437, 39, 1);
    for (int x = 338; x <= 375; x += 2) fill(x, 199, x, 208, 13);
    for (int y = 64; y <= 101; y += 2) fill(449, y, 458, y, 13);
    horizontal_door_frame(378, 225);
    horizontal_door_frame(378, 243);
    vertical_door_frame(430, 137);
    vertical_door_frame(430, 64);
    for (int x = 0; x < 200; ++x) fill(x, 300, x, 311, x < 50 ? 12 : x < 120 ? 14 : 10);
}
