#include "door_leaf.h"

#include "paint.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "play/doors.h"

void draw_door_leaf(int x, int y, int w, int h, const screen_rect& panel, bool across_x,
                    const jamb_colours& c) {
    fill_rect(x, y, w, h, 2);
    // In the leaf's own coordinates: `a` along the doorway, `b` across it.
    const int len = across_x ? w : h, depth = across_x ? h : w;
    const int pa1 = across_x ? panel.x1 - x : panel.y1 - y, pa2 = across_x ? panel.x2 - x : panel.y2 - y;
    const int pb1 = across_x ? panel.y1 - y : panel.x1 - x, pb2 = across_x ? panel.y2 - y : panel.x2 - x;
    auto at = [&](int a, int b, int colour) {
        if (across_x)
            plot(x + a, y + b, colour);
        else
            plot(x + b, y + a, colour);
    };
    for (int a = 0; a < len; ++a)
        for (int b = 0; b < depth; ++b) {
            if (a >= pa1 - 1 && a <= pa2 + 1) continue;  // plain beside the panel
            // Planks 6 wide with dark seams and a lit edge; the grain of each
            // plank broken now and then by a knot.
            const int m = a % 6;
            int colour = m == 0 ? 1 : m == 1 ? c.light : 2;
            if (m > 1 && hash_below(a, b / 4, 57, 9) == 0) colour = c.shade;
            at(a, b, colour);
        }
    // Two iron straps across the planks beside the panel, studded.
    for (int strap : {pa1 - 7, pa2 + 3})
        for (int s = strap; s < strap + 5; ++s)
            for (int b = 0; b < depth; ++b) {
                int colour = s == strap ? c.light : s == strap + 4 ? 1 : c.shade;
                if ((s == strap + 2) && b % 4 == 2) colour = 11;
                if ((s == strap + 2) && b % 4 == 3) colour = 1;
                at(s, b, colour);
            }
    // The panel sits below the leaf: shadow on the far sides of its rim, a
    // lit lip on the near ones, plain colour 2 inside.
    for (int a = pa1 - 1; a <= pa2 + 1; ++a) {
        at(a, pb1 - 1, 1);
        at(a, pb2 + 1, c.light);
    }
    for (int b = pb1 - 1; b <= pb2 + 1; ++b) {
        at(pa1 - 1, b, 1);
        at(pa2 + 1, b, c.light);
    }
}

namespace {

// A keycap: a raised square with its label in the dark outline colour.
int keycap(int x, int y, int h, const char* label) {
    const int w = textwidth(label) + 8;
    fill_rect(x, y, w, h, 5);
    fill_rect(x, y, w, 1, 6);
    fill_rect(x, y, 1, h, 6);
    fill_rect(x, y + h - 1, w, 1, 1);
    fill_rect(x + w - 1, y, 1, h, 1);
    fill_rect(x + 1, y + h - 2, w - 2, 1, 3);
    setcolor(1);
    outtextxy(x + 4, y + 2, label);
    return w;
}

void meaning(int x, int y, const char* text) {
    setcolor(1);
    outtextxy(x + 1, y + 1, text);
    setcolor(11);
    outtextxy(x, y, text);
}

}  // namespace

void draw_key_legend(const art_piece& p) {
    // The plaque: a dark inset face in a lit frame.
    fill_piece(p, 1);
    fill_rect(p.x + 1, p.y + 1, p.w - 2, p.h - 2, 4);
    fill_rect(p.x + 1, p.y + 1, p.w - 2, 1, 6);
    fill_rect(p.x + 1, p.y + 1, 1, p.h - 2, 6);
    fill_rect(p.x + 3, p.y + 3, p.w - 6, p.h - 6, 1);
    fill_rect(p.x + 4, p.y + 4, p.w - 7, p.h - 7, 3);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    struct entry {
        const char* key;
        const char* what;
    };
    const entry rows[2][2] = {{{"any key", "play"}, {"S", "scores"}}, {{"I", "instructions"}, {"Esc", "quit"}}};
    const int cap_h = textheight("Ay") + 4;
    const int column = p.w / 2;
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 2; ++k) {
            const int cx = p.x + 10 + k * column, cy = p.y + 7 + r * (cap_h + 3);
            const int w = keycap(cx, cy, cap_h, rows[r][k].key);
            meaning(cx + w + 6, cy + 2, rows[r][k].what);
        }
}

void quiet_edge(const art_piece& edge) {
    const int right_copy = doorway_rects[DOOR_BOTTOM].x2 + 1;
    const int spans[2][2] = {{PROMPT_X1, edge.w - 1}, {0, PROMPT_X2 - right_copy}};
    for (const auto& s : spans) {
        const int x = edge.x + s[0], w = s[1] - s[0] + 1;
        fill_rect(x, edge.y, w, edge.h, 3);
        fill_rect(x, edge.y + edge.h - 1, w, 1, 1);
        fill_rect(x, edge.y, 1, edge.h, 1);
        fill_rect(x + w - 1, edge.y, 1, edge.h, 1);
    }
}
