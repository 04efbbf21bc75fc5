// The art page of a default round: the fixed places the game copies from
// (title animation, bonus items, door frames, energy gauge; their places are
// the game's, gamedata/artwork.h) and the room pieces, whose places are
// listed in art_map.h.
#include "draw_round.h"

#include <cstdio>

#include "art_map.h"
#include "door_leaf.h"
#include "kit.h"
#include "paint.h"
#include "platform/graphics.h"
#include "play/doors.h"

const art_piece* const all_art_pieces[] = {
    &fixed::TITLE_FRAMES, &fixed::DOOR_ITEM_H, &fixed::DOOR_ITEM_V, &fixed::ENERGY_ITEM_H,
    &fixed::ENERGY_ITEM_V, &fixed::FRAME_BOTTOM, &fixed::FRAME_TOP, &fixed::FRAME_LEFT,
    &fixed::FRAME_RIGHT, &fixed::GAUGE,
    &art::EDGE_H, &art::EDGE_V, &art::CORNER,
    &art::H32, &art::H64, &art::H96, &art::H128, &art::H192,
    &art::V32, &art::V64, &art::V96, &art::V128, &art::V192, &art::CAP16,
    &art::PIL24, &art::PIL32, &art::COL48, &art::BLK48, &art::BLK64,
    &art::SET80, &art::SET96, &art::POOL, &art::STATUE, &art::TREE,
    &art::CHAN_H, &art::CHAN_V, &art::BRIDGE_NS, &art::BRIDGE_EW,
    &art::DIAG_DOWN, &art::DIAG_UP,
    &art::GRATE, &art::RUNE, &art::PEBBLES, &art::LAMP,
    &art::NICHE, &art::FRIEZE, &art::GATE,
    &art::LETTER_N, &art::LETTER_I, &art::LETTER_D, &art::LETTER_R, &art::LETTER_E,
    &art::LETTER_L, &art::KEYS, &art::KEY_SIGN,
    &art::ARCADE_H, &art::ARCADE_V, &art::MOON_POOL, &art::GREAT_KILN, &art::TOPIARY, &art::YEW,
};
const int all_art_piece_count = static_cast<int>(sizeof all_art_pieces / sizeof all_art_pieces[0]);

const char* art_map_fault() {
    static char fault[160];
    for (int i = 0; i < all_art_piece_count; ++i) {
        const art_piece& a = *all_art_pieces[i];
        if (a.x < 0 || a.y < 0 || a.x2() >= SCREEN_WIDTH || a.y2() >= SCREEN_HEIGHT) {
            std::snprintf(fault, sizeof fault, "%s leaves the page", a.name);
            return fault;
        }
        if (imagesize(a.x, a.y, a.x2(), a.y2()) == 0) {
            std::snprintf(fault, sizeof fault, "%s is too large for one block", a.name);
            return fault;
        }
        for (int j = 0; j < i; ++j) {
            const art_piece& b = *all_art_pieces[j];
            if ((a.rounds & b.rounds) != 0 && a.x <= b.x2() && b.x <= a.x2() && a.y <= b.y2() &&
                b.y <= a.y2()) {
                std::snprintf(fault, sizeof fault, "%s overlaps %s", a.name, b.name);
                return fault;
            }
        }
    }
    return "";
}

namespace {

// Two cat's eyes opening in the dark, looking left and right, closing again.
// The game plays 0..7, back to 3, on to 7, and down to 0, holding 3 and 7,
// so frame 3 looks left and 7 right and the slits sweep between them.
void title_frame(int k) {
    const screen_rect place = title_frame_place(k);
    const int top = place.y1, left = place.x1;
    fill_rect(left, top, place.x2 - place.x1 + 1, place.y2 - place.y1 + 1, 0);
    if (k == 0) return;
    static const char* open_eye[4] = {".XXXXX.", "XXXXXXX", "XXXXXXX", ".XXXXX."};
    static const char* half_eye[2] = {"XXXXXXX", ".XXXXX."};
    for (int eye = 0; eye < 2; ++eye) {
        const int ex = left + 1 + eye * 8, ey = top + 9;  // each eye 7 x 4
        if (k == 1) {
            fill_rect(ex + 1, ey + 2, 5, 1, 14);
            continue;
        }
        const bool half = k == 2;
        const int rows = half ? 2 : 4;
        const int first = half ? ey + 1 : ey;
        const int slit = half ? 1 : k - 2;  // column 1 (left) to 5 (right)
        for (int r = 0; r < rows; ++r)
            for (int u = 0; u < 7; ++u) {
                if ((half ? half_eye : open_eye)[r][u] != 'X') continue;
                plot(ex + u, first + r, u == slit ? 0 : 14);
            }
        // A glint on the side away from the slit.
        plot(ex + (slit <= 3 ? 5 : 1), first + (half ? 0 : 1), 15);
    }
}

// Door item: a key lying in the doorway, bow to the left (or to the top).
void draw_key(int x, int y, bool vertical) {
    auto at = [&](int along, int across, int colour) {
        if (vertical)
            plot(x + across, y + along, colour);
        else
            plot(x + along, y + across, colour);
    };
    const int len = 37;
    for (int a = 0; a < len; ++a)
        for (int c = 0; c < 10; ++c) at(a, c, 2);
    // Bow: a ring around a hole.
    for (int a = 0; a < 10; ++a)
        for (int c = 0; c < 10; ++c) {
            const double du = a - 4.5, dc = c - 4.5;
            const double d2 = du * du + dc * dc;
            if (d2 <= 4.9 * 4.9 && d2 >= 1.6 * 1.6) at(a, c, d2 <= 3.4 * 3.4 && du + dc < 0 ? 15 : 11);
            if (d2 <= 4.9 * 4.9 && d2 > 4.0 * 4.0 && du + dc > 2) at(a, c, 1);
        }
    // Shaft, with a light top and a dark underside.
    for (int a = 10; a < 35; ++a) {
        at(a, 4, 15);
        at(a, 5, 11);
        at(a, 6, 1);
    }
    // Bit: two teeth and the tip.
    for (int c = 6; c <= 8; ++c) {
        at(26, c, 11);
        at(27, c, 11);
        at(31, c, 11);
        at(32, c, 11);
        at(33, c, 11);
    }
    at(28, 7, 1);
    at(34, 7, 1);
    at(27, 9, 1);
    at(33, 9, 1);
    for (int c = 3; c <= 6; ++c) at(35, c, 11);
    at(35, 3, 15);
    at(36, 5, 1);
}

// Energy item: three hearts in the doorway.
void draw_hearts(int x, int y, bool vertical) {
    static const char* heart[8] = {
        ".XX...XX.", "XXXX.XXXX", "XXXXXXXXX", "XXXXXXXXX",
        ".XXXXXXX.", "..XXXXX..", "...XXX...", "....X....",
    };
    if (vertical)
        fill_rect(x, y, 10, 38, 2);
    else
        fill_rect(x, y, 38, 10, 2);
    for (int h = 0; h < 3; ++h) {
        const int hx = vertical ? x : x + 1 + 13 * h;
        const int hy = vertical ? y + 1 + 13 * h : y + 1;
        for (int r = 0; r < 8; ++r)
            for (int u = 0; u < 9; ++u) {
                if (heart[r][u] != 'X') continue;
                int colour = 12;
                if ((r == 1 && (u == 1 || u == 2)) || (r == 2 && u == 1)) colour = 15;
                if ((r >= 3 && u >= 6 && heart[r][u + 1 < 9 ? u + 1 : 8] == '.') || (r == 7) ||
                    (r == 6 && u == 5) || (r == 5 && u == 6))
                    colour = 1;
                plot(hx + u, hy + r, colour);
            }
    }
}

// The full energy gauge: lit cells in three bands, red, yellow and green,
// on the bar's own white so that the emptied part shows as black.
void draw_gauge() {
    const art_piece& g = fixed::GAUGE;
    fill_piece(g, 15);
    for (int u = 0; u < g.w; ++u) {
        if (u % 5 == 4) continue;
        const int colour = u < 50 ? 12 : u < 120 ? 14 : 13;
        for (int v = 1; v < g.h - 1; ++v) plot(g.x + u, g.y + v, colour);
        plot(g.x + u, g.y + 2, 15);
        if (u % 5 == 0) plot(g.x + u, g.y + 3, 15);
        plot(g.x + u, g.y + g.h - 2, 1);
    }
}

void jamb(int x, int y, int w, int h, const jamb_colours& c) {
    fill_rect(x, y, w, h, c.body);
    fill_rect(x, y, w, 1, c.light);
    fill_rect(x, y, 1, h, c.light);
    fill_rect(x, y + h - 1, w, 1, c.outline);
    fill_rect(x + w - 1, y, 1, h, c.outline);
    fill_rect(x + 1, y + h - 2, w - 2, 1, c.shade);
    fill_rect(x + w - 2, y + 1, 1, h - 2, c.shade);
}

}  // namespace

// Door frames: a post on each side of the doorway, whose span holds a door
// leaf. Each frame is drawn where the game puts it over its doorway, so the
// posts take the rest of the frame on either side of the span.
void draw_door_frames(const jamb_colours& c) {
    const art_piece* const frames[4] = {&fixed::FRAME_BOTTOM, &fixed::FRAME_TOP, &fixed::FRAME_LEFT,
                                        &fixed::FRAME_RIGHT};  // by door number
    for (int door = 0; door < 4; ++door) {
        const art_piece& f = *frames[door];
        const int dx = f.x - door_frame_positions[door].x, dy = f.y - door_frame_positions[door].y;
        const screen_rect& span = doorway_rects[door];
        const screen_rect& item = item_rects[door];
        const screen_rect panel{static_cast<int16_t>(item.x1 + dx), static_cast<int16_t>(item.y1 + dy),
                                static_cast<int16_t>(item.x2 + dx), static_cast<int16_t>(item.y2 + dy)};
        draw_door_leaf(span.x1 + dx, span.y1 + dy, span.x2 - span.x1 + 1, span.y2 - span.y1 + 1, panel,
                       door == DOOR_BOTTOM || door == DOOR_TOP, c);
    }
    for (int door : {DOOR_BOTTOM, DOOR_TOP}) {
        const art_piece& f = *frames[door];
        const screen_rect& span = doorway_rects[door];
        const int left = span.x1 - door_frame_positions[door].x;
        const int right = span.x2 + 1 - door_frame_positions[door].x;
        jamb(f.x, f.y, left, f.h, c);
        jamb(f.x + right, f.y, f.w - right, f.h, c);
        // Caps at both ends of each post.
        for (int px : {f.x, f.x + right}) {
            fill_rect(px + 1, f.y + 1, 5, 3, c.light);
            fill_rect(px + 1, f.y + 13, 5, 3, c.shade);
        }
    }
    for (int door : {DOOR_LEFT, DOOR_RIGHT}) {
        const art_piece& f = *frames[door];
        const screen_rect& span = doorway_rects[door];
        const int top = span.y1 - door_frame_positions[door].y;
        const int bottom = span.y2 + 1 - door_frame_positions[door].y;
        jamb(f.x, f.y, f.w, top, c);
        jamb(f.x, f.y + bottom, f.w, f.h - bottom, c);
        for (int py : {f.y, f.y + bottom}) {
            fill_rect(f.x + 1, py + 1, 3, 5, c.light);
            fill_rect(f.x + 13, py + 1, 3, 5, c.shade);
        }
    }
}

void draw_round_art(int round) {
    cleardevice();
    for (int k = 0; k < 8; ++k) title_frame(k);
    draw_key(fixed::DOOR_ITEM_H.x, fixed::DOOR_ITEM_H.y, false);
    draw_key(fixed::DOOR_ITEM_V.x, fixed::DOOR_ITEM_V.y, true);
    draw_hearts(fixed::ENERGY_ITEM_H.x, fixed::ENERGY_ITEM_H.y, false);
    draw_hearts(fixed::ENERGY_ITEM_V.x, fixed::ENERGY_ITEM_V.y, true);
    draw_gauge();
    if ((art::KEYS.rounds & round_bit(round)) != 0) draw_key_legend(art::KEYS);
    if (round == 0)
        draw_stone_kit();
    else if (round == 1)
        draw_brick_kit();
    else
        draw_garden_kit();
}
