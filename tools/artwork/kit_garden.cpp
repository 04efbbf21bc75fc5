// Round 2: a walled garden of clipped hedges, terracotta and timber, with
// ponds and beds of blossom. Leaves take colours 3-6, terracotta and pale
// timber 7-8, water or blossom 9-11 (a room's palette makes them one or the
// other), the dark timber of the gates 2.
#include <algorithm>
#include <cmath>

#include "art_map.h"
#include "kit.h"
#include "letters.h"
#include "paint.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "play/doors.h"

namespace {

constexpr double PI = 3.14159265358979;

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Leaf clumps: every pixel belongs to the nearest of a jittered grid of clump
// centres and is shaded by where it lies on that clump, lit from the upper
// left. Gives -1 (shade), 0 (body) or 1 (lit), and 2 for a gap between clumps.
int clump(int u, int v, int seed, int cell) {
    const int cu = floor_div(u, cell), cv = floor_div(v, cell);
    double best = 1e9, bx = 0, by = 0;
    for (int dv = -1; dv <= 1; ++dv)
        for (int du = -1; du <= 1; ++du) {
            const int gx = cu + du, gy = cv + dv;
            const double cx = gx * cell + hash_below(gx, gy, seed, cell) + 0.5;
            const double cy = gy * cell + hash_below(gx, gy, seed + 1, cell) + 0.5;
            const double d2 = (u + 0.5 - cx) * (u + 0.5 - cx) + (v + 0.5 - cy) * (v + 0.5 - cy);
            if (d2 < best) {
                best = d2;
                bx = cx;
                by = cy;
            }
        }
    const double lit = -((u + 0.5 - bx) + (v + 0.5 - by));
    if (std::sqrt(best) > cell * 0.62) return 2;
    if (lit > cell * 0.3) return 1;
    if (lit < -cell * 0.3) return -1;
    return 0;
}

// Leaf colour of a hedge: 4 body, 5 lit, 3 shade, a few highlights of 6 and
// dark gaps of 1.
int leaf(int u, int v, int seed) {
    switch (clump(u, v, seed, 5)) {
        case 1: return hash_below(u, v, seed + 7, 5) == 0 ? 6 : 5;
        case -1: return 3;
        case 2: return hash_below(u, v, seed + 8, 3) == 0 ? 1 : 3;
        default: return 4;
    }
}

// A clipped hedge: leaves all through, the top and left faces catching the
// light and a dark foot on the bottom and right, corners rounded off.
void hedge(int x, int y, int w, int h, int seed) {
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            const int a = std::min(u, w - 1 - u), b = std::min(v, h - 1 - v);
            if (a == 0 && b == 0) continue;  // rounded corner: floor stays
            int colour = leaf(u, v, seed);
            if (v == 0 || u == 0) colour = hash_below(u, v, seed + 2, 3) == 0 ? 5 : 6;
            else if (v == 1 || u == 1) colour = colour == 3 || colour == 1 ? 4 : 5;
            if (v == h - 2 || u == w - 2) colour = colour >= 5 ? 4 : 3;
            if (v == h - 1 || u == w - 1) colour = 1;
            plot(x + u, y + v, colour);
        }
}

void hedge(const art_piece& p, int seed) { hedge(p.x, p.y, p.w, p.h, seed); }

// The border hedge: the same leaves in darker, quieter tones, so that text
// over the bottom edge reads.
void border_hedge(const art_piece& p, int seed) {
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            int colour;
            switch (clump(u, v, seed, 6)) {
                case 1: colour = 4; break;
                case 2: colour = 1; break;
                default: colour = 3; break;
            }
            const bool across_y = p.w > p.h;
            const int inner = across_y ? v : u, depth = across_y ? p.h : p.w;
            if (inner == 0) colour = 5;
            if (inner == depth - 1) colour = 1;
            plot(p.x + u, p.y + v, colour);
        }
}

// Terracotta and timber: body 7, lit edge 8, outline 1, with grain.
void terracotta_box(int x, int y, int w, int h) {
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            int colour = hash_below(u, v, 5, 11) == 0 ? 2 : 7;
            if (u == 0 || v == 0) colour = 8;
            if (u == w - 1 || v == h - 1) colour = 1;
            else if (u == w - 2 || v == h - 2) colour = 2;
            plot(x + u, y + v, colour);
        }
}

// A round bush seen from above: a sphere of leaves over its own shadow.
void bush(int x, int y, int d, int seed, bool shadow) {
    const int ramp[] = {1, 3, 4, 5, 6};
    const double r = d / 2.0;
    if (shadow)
        for (int v = 0; v < d + 3; ++v)
            for (int u = 0; u < d + 3; ++u)
                if (in_ellipse(u + 0.5, v + 0.5, r + 3, r + 3, r, r)) plot(x + u, y + v, 1);
    for (int v = 0; v < d; ++v)
        for (int u = 0; u < d; ++u) {
            const double a = (u + 0.5 - r) / r, b = (v + 0.5 - r) / r;
            const double r2 = a * a + b * b;
            if (r2 > 1.0) continue;
            const double nz = std::sqrt(1.0 - r2);
            const double lit = (-0.55 * a - 0.6 * b + 0.58 * nz);
            int index = static_cast<int>((lit + 0.45) / 1.35 * 5);
            const int c = clump(u, v, seed, 4);
            if (c == 1) ++index;
            if (c == -1 || c == 2) --index;
            if (r2 > 0.8) index = std::min(index, 2);
            index = std::clamp(index, 0, 4);
            plot(x + u, y + v, ramp[index]);
        }
}

// Blossom: small flowers of 9-11 with a bright heart.
void flower(int cx, int cy, int seed) {
    const int petal = hash_below(cx, cy, seed, 2) ? 10 : 9;
    plot(cx - 1, cy, petal);
    plot(cx + 1, cy, petal);
    plot(cx, cy - 1, petal);
    plot(cx, cy + 1, 9);
    plot(cx, cy, 11);
}

// A bed of soil with blossom among leaves, inside the box.
void blossom_bed(int x, int y, int w, int h, int seed, int count) {
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            const int c = clump(u, v, seed, 4);
            plot(x + u, y + v, c == 2 ? 1 : c == 1 ? 5 : c == -1 ? 3 : 4);
        }
    for (int i = 0; i < count; ++i)
        flower(x + 1 + hash_below(i, 0, seed, std::max(1, w - 2)),
               y + 1 + hash_below(i, 1, seed, std::max(1, h - 2)), seed);
}

int water(int u, int v, int seed) {
    const double r = std::sin(2 * PI * u / 32.0 + 1.3 * std::sin(2 * PI * v / 18.0) + v * 0.7);
    if (hash_below(u % 32, v, seed, 100) < 2) return 11;
    return r > 0.8 ? 10 : 9;
}

// Door frames: clipped hedge posts either side of a gate of dark timber,
// upright planks with iron straps round a sunken panel of colour 2, which is
// exactly the item's place, so that a doorway looks the same before and after
// an item. Dark all through, so that text over the bottom doorway reads.
void gate_frames() {
    const art_piece* const frames[4] = {&fixed::FRAME_BOTTOM, &fixed::FRAME_TOP, &fixed::FRAME_LEFT,
                                        &fixed::FRAME_RIGHT};  // by door number
    for (int door = 0; door < 4; ++door) {
        const art_piece& f = *frames[door];
        const bool along_x = door == DOOR_BOTTOM || door == DOOR_TOP;
        const screen_point at = door_frame_positions[door];
        const screen_rect span = doorway_rects[door], item = item_rects[door];
        // Everything in frame coordinates: a along the doorway, b across it.
        auto along = [&](int x, int y) { return along_x ? x - at.x : y - at.y; };
        auto across = [&](int x, int y) { return along_x ? y - at.y : x - at.x; };
        const int a0 = along(span.x1, span.y1), a1 = along(span.x2, span.y2);
        const int ia0 = along(item.x1, item.y1), ia1 = along(item.x2, item.y2);
        const int ib0 = across(item.x1, item.y1), ib1 = across(item.x2, item.y2);
        const int len = along_x ? f.w : f.h, depth = along_x ? f.h : f.w;
        for (int a = 0; a < len; ++a)
            for (int b = 0; b < depth; ++b) {
                int colour;
                if (a < a0 || a > a1) {
                    // Posts: clipped hedge, lit at the rim facing the light.
                    const int pa = a < a0 ? a : a - a1 - 1, pw = a < a0 ? a0 : len - a1 - 1;
                    colour = clump(a, b, 31, 4) == 1 ? 4 : 3;
                    if (pa == 0 || b == 0) colour = 5;
                    if (pa == pw - 1 || b == depth - 1) colour = 1;
                } else if (a >= ia0 && a <= ia1 && b >= ib0 && b <= ib1) {
                    colour = 2;  // the panel, the item's place
                } else {
                    // Planks with a seam every 6, straps with studs across
                    // them, and the panel's sunken edge.
                    colour = (a - a0) % 6 == 5 ? 1 : 2;
                    const bool strap = b == 1 || b == depth - 2;
                    if (strap) colour = (a - a0) % 5 == 2 ? 8 : 1;
                    if (a == a0) colour = 7;
                    if (a == a1 || b == depth - 1) colour = 1;
                    if (a >= ia0 - 1 && a <= ia1 + 1 && b >= ib0 - 1 && b <= ib1 + 1)
                        colour = (a == ia1 + 1 || b == ib1 + 1) ? 7 : 1;
                }
                plot_along(f, along_x, a, b, colour);
            }
    }
}

// A hedge ball on a square of terracotta: caps the border's corners.
void corner(const art_piece& p) {
    terracotta_box(p.x, p.y, p.w, p.h);
    bush(p.x + 3, p.y + 3, 17, 5, false);
}

// A hedge cube, its top clipped flat: lit square inside a leafy rim.
void clipped_cube(const art_piece& p, int seed) {
    hedge(p, seed);
    const int in = p.w / 4;
    for (int v = in; v < p.h - in; ++v)
        for (int u = in; u < p.w - in; ++u) plot(p.x + u, p.y + v, leaf(u, v, seed) >= 5 ? 6 : 5);
}

// A terracotta pot with a bush in it.
void potted_bush(const art_piece& p, int seed) {
    fill_piece(p, 0);
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            const double d = std::hypot(u + 0.5 - p.w / 2.0, v + 0.5 - p.h / 2.0);
            if (d > p.w / 2.0) continue;
            const double lit = -((u + 0.5 - p.w / 2.0) + (v + 0.5 - p.h / 2.0)) / (d > 0 ? d : 1);
            int colour = lit > 0.4 ? 8 : 7;
            if (d > p.w / 2.0 - 1.2) colour = lit > 0 ? 8 : 1;
            plot(p.x + u, p.y + v, colour);
        }
    const int d = p.w - 8;
    bush(p.x + 4, p.y + 4, d, seed, false);
}

// A tree seen from above: a broad crown of large clumps over a round shadow,
// with a few blossoms.
void tree_crown(const art_piece& p, int seed, int blossoms) {
    fill_piece(p, 0);
    const double r = p.w / 2.0 - 2;
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u)
            if (in_ellipse(u + 0.5, v + 0.5, r + 3, r + 3, r, r)) plot(p.x + u, p.y + v, 1);
    // Five lobes make the crown's outline uneven.
    for (int v = 0; v < p.h - 3; ++v)
        for (int u = 0; u < p.w - 3; ++u) {
            const double du = u + 0.5 - r - 0.5, dv = v + 0.5 - r - 0.5;
            const double angle = std::atan2(dv, du);
            const double edge = r * (0.9 + 0.1 * std::cos(5 * angle + seed));
            const double d = std::hypot(du, dv);
            if (d > edge) continue;
            const double lit = -(du + dv) / (r * 1.4);
            int index = 2 + (lit > 0.25) + (lit > 0.55) - (lit < -0.3);
            const int c = clump(u, v, seed, 7);
            if (c == 1) ++index;
            if (c == 2) index = 0;
            if (c == -1) --index;
            if (d > edge - 1.2) index = std::min(index, 1);
            const int ramp[] = {1, 3, 4, 5, 6};
            plot(p.x + u, p.y + v, ramp[std::clamp(index, 0, 4)]);
        }
    for (int i = 0; i < blossoms; ++i) {
        const double a = 2 * PI * hash_below(i, 0, seed, 360) / 360.0;
        const double d = r * 0.25 + hash_below(i, 1, seed, static_cast<int>(r * 0.5));
        flower(p.x + static_cast<int>(r + d * std::cos(a)), p.y + static_cast<int>(r + d * std::sin(a)), seed);
    }
}

// A tiered topiary seen from above: a skirt of twelve clipped balls round a
// drum of hedge, a second tier of eight, and a crowning ball with blossom;
// each tier lit from the top left and parted from the one below by its shadow.
void tiered_topiary(const art_piece& p) {
    fill_piece(p, 0);
    const double c = p.w / 2.0;
    const int ramp[] = {1, 3, 4, 5, 6};
    struct tier { double radius, ball; int balls, seed; };
    const tier tiers[] = {{c - 1, 12, 12, 201}, {c * 0.62, 9, 8, 202}, {c * 0.3, 0, 0, 203}};
    // The lighting of a ball of radius r centred at (bx, by) at the pixel.
    auto shade = [&](int u, int v, double bx, double by, double r, int seed) {
        const double a = (u + 0.5 - bx) / r, b = (v + 0.5 - by) / r;
        const double nz = std::sqrt(std::max(0.0, 1.0 - a * a - b * b));
        int index = static_cast<int>((-0.55 * a - 0.6 * b + 0.58 * nz + 0.45) / 1.35 * 5);
        const int k = clump(u, v, seed, 3);
        if (k == 1) ++index;
        if (k == -1 || k == 2) --index;
        if (a * a + b * b > 0.8) index = std::min(index, 2);
        return ramp[std::clamp(index, 0, 4)];
    };
    for (int t = 0; t < 3; ++t) {
        const tier& tr = tiers[t];
        const double drum = tr.balls ? tr.radius - tr.ball : tr.radius;
        for (int v = 0; v < p.h; ++v)
            for (int u = 0; u < p.w; ++u) {
                const double du = u + 0.5 - c, dv = v + 0.5 - c, d = std::hypot(du, dv);
                // The tier above throws a ring of shadow onto this one.
                if (t > 0 && d <= tr.radius + 3 && d > tr.radius && du + dv > -tr.radius) {
                    plot(p.x + u, p.y + v, 1);
                    continue;
                }
                int colour = -1;
                if (d <= drum) colour = shade(u, v, c, c, tr.radius, tr.seed);
                for (int k = 0; k < tr.balls; ++k) {
                    const double a = 2 * PI * (k + 0.5 * t) / tr.balls;
                    const double bx = c + drum * std::cos(a), by = c + drum * std::sin(a);
                    if (std::hypot(u + 0.5 - bx, v + 0.5 - by) <= tr.ball)
                        colour = shade(u, v, bx, by, tr.ball, tr.seed + k);
                }
                if (colour >= 0) plot(p.x + u, p.y + v, colour);
            }
    }
    for (int i = 0; i < 9; ++i) {
        const double a = 2 * PI * i / 9 + 0.3;
        const double r = c * 0.16 + hash_below(i, 0, 204, 3);
        flower(p.x + static_cast<int>(c + r * std::cos(a)), p.y + static_cast<int>(c + r * std::sin(a)), 205);
    }
}

// An old yew seen from above: a dark, ragged crown of close needles over its
// shadow, a few red berries.
void old_yew(const art_piece& p) {
    fill_piece(p, 0);
    const double r = p.w / 2.0 - 3;
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u)
            if (in_ellipse(u + 0.5, v + 0.5, r + 3.5, r + 3.5, r - 3, r - 3)) plot(p.x + u, p.y + v, 1);
    const int ramp[] = {1, 3, 4, 5, 6};
    for (int v = 0; v < p.h - 4; ++v)
        for (int u = 0; u < p.w - 4; ++u) {
            const double du = u + 0.5 - r - 0.5, dv = v + 0.5 - r - 0.5;
            const double angle = std::atan2(dv, du);
            const double edge = r * (0.93 + 0.05 * std::cos(7 * angle + 1) + 0.03 * std::cos(3 * angle));
            const double d = std::hypot(du, dv);
            if (d > edge) continue;
            const double lit = -(du + dv) / (r * 1.4);
            int index = 2 + (lit > 0.2) + (lit > 0.5) - (lit < -0.3);
            const int k = clump(u, v, 211, 5);
            if (k == 1) ++index;
            if (k == 2) index = 0;
            if (k == -1) --index;
            if (hash_below(u, v, 212, 7) == 0) index = std::max(0, index - 1);  // needles
            if (d > edge - 1.2) index = std::min(index, 1);
            plot(p.x + u, p.y + v, ramp[std::clamp(index, 0, 4)]);
        }
    for (int i = 0; i < 30; ++i) {
        const double a = 2 * PI * hash_below(i, 0, 213, 360) / 360.0;
        const double d = r * (0.2 + 0.6 * hash_below(i, 1, 213, 100) / 100.0);
        const int bx = p.x + static_cast<int>(r + d * std::cos(a)), by = p.y + static_cast<int>(r + d * std::sin(a));
        plot(bx, by, 10);
        plot(bx + 1, by, 9);
        plot(bx, by + 1, 9);
        plot(bx + 1, by + 1, 1);
        plot(bx, by, hash_below(i, 2, 213, 3) == 0 ? 11 : 10);
    }
}

// A raised bed: a terracotta kerb around blossom.
void raised_bed(const art_piece& p, int seed) {
    terracotta_box(p.x, p.y, p.w, p.h);
    fill_rect(p.x + 3, p.y + 3, p.w - 6, p.h - 6, 1);
    blossom_bed(p.x + 4, p.y + 4, p.w - 7, p.h - 7, seed, (p.w * p.h) / 60);
}

// A square hedge block with a knot of lit leaves cut into its top.
void knot_block(const art_piece& p) {
    hedge(p, 61);
    const double c = p.w / 2.0;
    for (int v = 3; v < p.h - 3; ++v)
        for (int u = 3; u < p.w - 3; ++u) {
            const double du = u + 0.5 - c, dv = v + 0.5 - c;
            const double ring = std::hypot(du, dv);
            const bool knot = std::fabs(ring - 20) < 2.2 || std::fabs(std::fabs(du) - std::fabs(dv)) < 2.2;
            if (knot && ring < 24) plot(p.x + u, p.y + v, du + dv < 0 ? 6 : 5);
            else if (ring < 24 && (std::fabs(ring - 20) < 3.2 || std::fabs(std::fabs(du) - std::fabs(dv)) < 3.2))
                plot(p.x + u, p.y + v, 1);
        }
    bush(p.x + static_cast<int>(c) - 6, p.y + static_cast<int>(c) - 6, 12, 62, false);
}

// A quatrefoil basin of terracotta round a bright pool and a fountain urn.
void fountain(const art_piece& p) {
    const double c = p.w / 2.0;
    auto lobe_distance = [&](double u, double v) {
        // Distance from the nearest of four circles around the centre.
        double best = 1e9;
        for (int k = 0; k < 4; ++k) {
            const double a = PI / 2 * k;
            best = std::min(best, std::hypot(u - c - 14 * std::cos(a), v - c - 14 * std::sin(a)));
        }
        return best;
    };
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            const double du = u + 0.5 - c, dv = v + 0.5 - c, d = std::hypot(du, dv);
            const double l = lobe_distance(u + 0.5, v + 0.5);
            const double lit = -(du + dv) / (d > 0 ? d : 1);
            int colour = 0;
            if (l <= 26) colour = lit > 0.3 ? 8 : 7;
            if (l <= 26 && l > 25) colour = lit > 0 ? 8 : 1;
            if (l <= 21) colour = lit > 0 ? 1 : 8;  // inner wall
            if (l <= 20) {
                const double wave = std::sin(d * 0.8);
                colour = wave > 0.7 ? 10 : 9;
                if (hash_below(u, v, 17, 100) < 2) colour = 11;
            }
            if (d <= 10) colour = lit > 0.4 ? 8 : lit < -0.4 ? 1 : 7;  // urn
            if (d <= 6) colour = d < 3 ? 11 : 10;                       // jet
            plot(p.x + u, p.y + v, colour);
        }
}

// A cold frame: a timber frame over panes of glass with the sky in them.
void cold_frame(const art_piece& p) {
    terracotta_box(p.x, p.y, p.w, p.h);
    const int panes = 4, pw = (p.w - 6) / panes;
    for (int k = 0; k < panes; ++k) {
        const int px = p.x + 3 + k * pw + 2, py = p.y + 5, w = pw - 4, h = p.h - 10;
        for (int v = 0; v < h; ++v)
            for (int u = 0; u < w; ++u) {
                int colour = (u + v) % 11 < 2 ? 10 : 9;
                if ((u + 2 * v) % 23 == 0) colour = 11;
                if (u == 0 || v == 0) colour = 1;
                plot(px + u, py + v, colour);
            }
        // Leaves pressing under the glass.
        for (int i = 0; i < 9; ++i) {
            const int lu = hash_below(k, i, 71, w - 4) + 2, lv = hash_below(k, i, 72, h - 4) + 2;
            plot(px + lu, py + lv, 5);
            plot(px + lu + 1, py + lv, 4);
        }
    }
    // Ridge bar along the middle.
    fill_rect(p.x + 2, p.y + p.h / 2 - 1, p.w - 4, 2, 8);
    fill_rect(p.x + 2, p.y + p.h / 2 + 1, p.w - 4, 1, 1);
}

// A lily pond: a rounded terracotta edge round water with lily pads.
void lily_pond(const art_piece& p) {
    fill_piece(p, 0);
    auto inside = [&](int u, int v, double shrink) {
        const double rx = p.w / 2.0 - shrink, ry = p.h / 2.0 - shrink;
        const double a = std::fabs(u + 0.5 - p.w / 2.0) / rx, b = std::fabs(v + 0.5 - p.h / 2.0) / ry;
        return std::pow(a, 3) + std::pow(b, 3) <= 1.0;  // a rounded rectangle
    };
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            if (!inside(u, v, 0)) continue;
            int colour = hash_below(u / 6, v / 4, 81, 5) == 0 ? 8 : 7;
            if (!inside(u - 1, v - 1, 0)) colour = 8;
            if (!inside(u + 1, v + 1, 0)) colour = 1;
            if (inside(u, v, 5)) colour = water(u, v, 83);
            if (inside(u, v, 5) && !inside(u - 1, v - 1, 5)) colour = 1;
            plot(p.x + u, p.y + v, colour);
        }
    // Lily pads, each with a notch: the radius to its right left out.
    for (int i = 0; i < 6; ++i) {
        const int cx = 18 + 18 * i + hash_below(i, 0, 85, 7), cy = 16 + hash_below(i, 1, 85, 30);
        const int r = 3 + hash_below(i, 2, 85, 2);
        for (int v = -r; v <= r; ++v)
            for (int u = -r; u <= r; ++u)
                if (u * u + v * v <= r * r && !(u > 0 && v == 0))
                    plot(p.x + cx + u, p.y + cy + v, u + v < 0 ? 6 : 5);
        if (i % 2 == 0) flower(p.x + cx - 1, p.y + cy - 1, 86);
    }
}

// An urn on a plinth, trailing leaves.
void urn(const art_piece& p) {
    fill_piece(p, 0);
    terracotta_box(p.x, p.y + p.h - 20, p.w, 20);
    for (int v = 0; v < p.h - 14; ++v)
        for (int u = 0; u < p.w; ++u) {
            const double du = u + 0.5 - p.w / 2.0, dv = v + 0.5 - (p.h - 14) / 2.0;
            const double d = std::hypot(du, dv * 1.05);
            if (d > p.w / 2.0 - 2) continue;
            const double lit = -(du + dv) / (d > 0 ? d : 1);
            int colour = lit > 0.3 ? 8 : 7;
            if (d > p.w / 2.0 - 3.2) colour = lit > 0 ? 8 : 1;
            if (d < p.w / 2.0 - 7) colour = 1;  // its mouth
            plot(p.x + u, p.y + v, colour);
        }
    bush(p.x + 9, p.y + 7, 14, 91, false);
    for (int i = 0; i < 3; ++i) flower(p.x + 12 + 3 * i, p.y + 10 + 2 * (i % 2), 92);
}

// A flowering shrub: three bushes grown together, dotted with blossom.
void shrub(const art_piece& p) {
    fill_piece(p, 0);
    bush(p.x + 2, p.y + 14, 28, 95, true);
    bush(p.x + 17, p.y + 2, 26, 96, true);
    bush(p.x + 12, p.y + 17, 26, 97, false);
    for (int i = 0; i < 16; ++i) {
        const int u = 8 + hash_below(i, 0, 98, 32), v = 8 + hash_below(i, 1, 98, 32);
        if (std::hypot(u - 24.0, v - 26.0) < 18) flower(p.x + u, p.y + v, 99);
    }
}

// A rill: terracotta kerbs on both sides of running water, seamless end to end.
void rill(const art_piece& p, bool horizontal) {
    const int len = horizontal ? p.w : p.h, depth = horizontal ? p.h : p.w;
    for (int a = 0; a < len; ++a)
        for (int b = 0; b < depth; ++b) {
            int colour;
            if (b < 5 || b >= depth - 5) {
                const int e = b < 5 ? b : depth - 1 - b;
                colour = (a / 16) % 2 ? 7 : 8;
                if (a % 16 == 0) colour = 1;
                if (e == 0) colour = b < 5 ? 8 : 1;
                if (e == 4) colour = b < 5 ? 1 : 8;
            } else {
                colour = water(a, b, 101);
            }
            plot_along(p, horizontal, a, b, colour);
        }
}

// A footbridge: an open deck between timber rails with posts at their ends.
void footbridge(const art_piece& p, bool north_south) {
    paint_bridge_rails(p, north_south, [](int a, int e, int len) {
        const bool post = a < 6 || a >= len - 6;
        int colour = e == 0 ? 8 : e == 5 ? 1 : e == 4 ? 2 : 7;
        if (!post && (a % 4 == 0)) colour = e == 0 ? 8 : 2;
        if (post) colour = (a == 0 || a == len - 6 || e == 0) ? 8 : (a == 5 || a == len - 1 || e == 5) ? 1 : 2;
        return colour;
    });
}

void diagonal(const art_piece& p, bool down) {
    paint_diagonal_band(p, down, 6, 3, 1, [](int, int u, int v) { return leaf(u, v, 111); });
}

// A lantern of terracotta with a warm light in it.
void lantern(const art_piece& p) {
    fill_piece(p, 0);
    const int ramp[] = {1, 7, 7, 8};
    paint_dome(p.x, p.y, p.w, p.h, ramp, 4, 0.5);
    const int glow[] = {10, 11, 11};
    paint_dome(p.x + 3, p.y + 3, p.w - 6, p.h - 6, glow, 3, 1.0);
}

// An arbour: an arch of timber trellis grown over with leaves and blossom,
// open below; it stands in a hedge.
void arbour(const art_piece& p) {
    const double cx = p.w / 2.0, cy = 22;
    auto opening = [&](int u, int v) {
        if (u < 8 || u > 36 || v > 55) return false;
        return v >= 22 || std::hypot(u + 0.5 - cx, v + 0.5 - cy) <= 14.5;
    };
    hedge(p, 121);
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            const double d = std::hypot(u + 0.5 - cx, v + 0.5 - cy);
            const bool arch = v < 22 ? d <= 21 : (u >= 2 && u <= p.w - 3);
            if (!arch || opening(u, v)) continue;
            // Trellis: a diagonal lattice of timber through the leaves.
            int colour = leaf(u, v, 122);
            if ((u + v) % 6 == 0 || (u - v + 60) % 6 == 0) colour = (u + v) % 6 == 0 ? 8 : 7;
            plot(p.x + u, p.y + v, colour);
        }
    for (int i = 0; i < 14; ++i) {
        const double a = PI + PI * hash_below(i, 0, 123, 100) / 100.0;
        const double r = 16 + hash_below(i, 1, 123, 4);
        flower(p.x + static_cast<int>(cx + r * std::cos(a)), p.y + static_cast<int>(cy + r * std::sin(a)), 124);
    }
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u)
            if (opening(u, v)) plot(p.x + u, p.y + v, 0);
    // The threshold: a step of terracotta.
    terracotta_box(p.x + 4, p.y + 56, 37, 4);
}

// A low box hedge with blossom: a border for the title's lawn.
void flower_border(const art_piece& p) {
    hedge(p, 131);
    for (int u = 4; u < p.w - 4; u += 6) flower(p.x + u + hash_below(u, 0, 132, 2), p.y + 4 + hash_below(u, 1, 132, 4), 133);
}

// The great garden gate: a round arch clipped in the hedge over a pair of
// timber doors with iron bands and ring handles.
void garden_gate(const art_piece& p) {
    constexpr double r_out = ARCH_OUTER, r_in = ARCH_INNER;
    const double cx = p.w / 2.0, cy = ARCH_CENTRE_Y;
    paint_arch_gateway(p, [&](const arch_pixel& px) {
        const int u = px.u, v = px.v;
        const double du = px.du, dv = px.dv, d = px.d;
        int colour;
        if (!px.opening) {
            colour = leaf(u, v, 141);
            if (d > r_out - 1.2 && dv < 0) colour = du + dv < 0 ? 6 : 1;
            if (dv < 0 && d < r_in + 2.5) colour = d < r_in + 1.2 ? 1 : 8;  // timber arch
            if (dv >= 0 && std::fabs(std::fabs(du) - r_in) < 2.5)
                colour = std::fabs(du) < r_in + 1.2 ? 1 : 8;
        } else {
            const int lu = static_cast<int>(std::fabs(du));
            colour = lu % 8 == 7 ? 1 : 2;
            if (hash_below(u, v / 3, 142, 13) == 0) colour = 7;
            for (int band : {30, 60, 90})
                if (v >= band && v < band + 3) colour = v == band ? 8 : 1;
            if (lu < 1) colour = 1;
            if (std::fabs(std::hypot(lu - 6.0, v - 72.0) - 3) < 0.7) colour = 11;
            if (v >= p.h - 4) colour = v == p.h - 4 ? 8 : 7;
        }
        return colour;
    });
    for (int i = 0; i < 18; ++i) {
        const double a = PI + PI * (i + 0.5) / 18;
        const double r = 48 + hash_below(i, 0, 143, 5);
        flower(p.x + static_cast<int>(cx + r * std::cos(a)), p.y + static_cast<int>(cy + r * std::sin(a)), 144);
    }
}

// The title's letters clipped in hedge: leaves with a lit top face inside a
// dark foot, dotted with blossom.
void topiary_letters() {
    int count = 0;
    const letter_shape* shapes = title_letters(&count);
    for (int i = 0; i < count; ++i) {
        const art_piece& p = *shapes[i].piece;
        fill_piece(p, 0);
        const shape_test& inside = shapes[i].inside;
        paint_shape(p.x, p.y, p.w, p.h, inside,
                    {6, 3, 1, 2, [&](int u, int v) {
                         const double d = depth_inside(inside, u, v, 8);
                         if (d >= 5.5) return leaf(u, v, 150 + i) >= 5 ? 6 : 5;
                         return leaf(u, v, 150 + i);
                     }});
        for (int k = 0; k < p.w * p.h / 120; ++k) {
            const int u = hash_below(k, 0, 160 + i, p.w), v = hash_below(k, 1, 160 + i, p.h);
            if (inside(u, v) && depth_inside(inside, u, v, 4) >= 3) flower(p.x + u, p.y + v, 161);
        }
    }
}

// The sign of the title: a timber board on two posts telling the keys.
void key_sign(const art_piece& p) {
    fill_piece(p, 0);
    // Posts, then the board over them.
    terracotta_box(p.x + 14, p.y + p.h - 12, 8, 12);
    terracotta_box(p.x + p.w - 22, p.y + p.h - 12, 8, 12);
    const int bh = p.h - 10;
    for (int v = 0; v < bh; ++v)
        for (int u = 0; u < p.w; ++u) {
            int colour = v % 9 == 8 ? 1 : hash_below(u / 5, v, 171, 9) == 0 ? 7 : 2;
            if (u == 0 || v == 0) colour = 8;
            if (u == 1 || v == 1) colour = 7;
            if (u == p.w - 1 || v == bh - 1) colour = 1;
            plot(p.x + u, p.y + v, colour);
        }
    for (int u : {4, p.w - 5})
        for (int v : {4, bh - 5}) plot(p.x + u, p.y + v, 11);
    struct line {
        const char* key;
        const char* what;
    };
    const line lines[] = {{"any key", "play"}, {"S", "scores"}, {"I", "instructions"}, {"Esc", "quit"}};
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    int key_width = 0, what_width = 0;
    for (const line& l : lines) {
        key_width = std::max(key_width, textwidth(l.key));
        what_width = std::max(what_width, textwidth(l.what));
    }
    constexpr int GAP = 14;  // between a key and its meaning, with a dash in it
    const int mid = p.x + (p.w - key_width - GAP - what_width) / 2 + key_width;
    const int rows = static_cast<int>(sizeof lines / sizeof lines[0]);
    const int step = (bh - 8) / rows;
    for (int k = 0; k < rows; ++k) {
        const int y = p.y + 3 + k * step;
        // Keys right-aligned to the middle, their meaning left-aligned after
        // it, each stroke drawn twice for weight, over a dark shadow.
        const int kx = mid - textwidth(lines[k].key);
        for (int pass = 0; pass < 2; ++pass) {
            const int shift = pass == 0 ? 1 : 0;
            setcolor(pass == 0 ? 1 : 14);
            outtextxy(kx + shift, y + shift, lines[k].key);
            outtextxy(kx + shift + 1, y + shift, lines[k].key);
            setcolor(pass == 0 ? 1 : 15);
            outtextxy(mid + GAP + shift, y + shift, lines[k].what);
            outtextxy(mid + GAP + 1 + shift, y + shift, lines[k].what);
        }
        // The dash at the height of the letters' middle.
        fill_rect(mid + 4, y + textheight(lines[k].what) / 2, 5, 2, 8);
    }
}

}  // namespace

void draw_garden_kit() {
    gate_frames();
    border_hedge(art::EDGE_H, 1);
    border_hedge(art::EDGE_V, 2);
    corner(art::CORNER);
    hedge(art::H32, 3);
    hedge(art::H64, 4);
    hedge(art::H96, 5);
    hedge(art::H128, 6);
    hedge(art::H192, 7);
    hedge(art::V32, 8);
    hedge(art::V64, 9);
    hedge(art::V96, 10);
    hedge(art::V128, 11);
    hedge(art::V192, 12);
    clipped_cube(art::CAP16, 13);
    fill_piece(art::PIL24, 0);
    bush(art::PIL24.x, art::PIL24.y, 21, 14, true);
    potted_bush(art::PIL32, 15);
    tree_crown(art::COL48, 16, 7);
    raised_bed(art::BLK48, 17);
    knot_block(art::BLK64);
    fountain(art::SET80);
    cold_frame(art::SET96);
    lily_pond(art::POOL);
    urn(art::STATUE);
    shrub(art::TREE);
    rill(art::CHAN_H, true);
    rill(art::CHAN_V, false);
    footbridge(art::BRIDGE_NS, true);
    footbridge(art::BRIDGE_EW, false);
    diagonal(art::DIAG_DOWN, true);
    diagonal(art::DIAG_UP, false);
    clipped_cube(art::GRATE, 18);
    fill_piece(art::RUNE, 0);
    bush(art::RUNE.x, art::RUNE.y, 11, 19, false);
    terracotta_box(art::PEBBLES.x, art::PEBBLES.y, art::PEBBLES.w, art::PEBBLES.h);
    lantern(art::LAMP);
    arbour(art::NICHE);
    flower_border(art::FRIEZE);
    garden_gate(art::GATE);
    topiary_letters();
    key_sign(art::KEY_SIGN);
    tiered_topiary(art::TOPIARY);
    old_yew(art::YEW);
}
