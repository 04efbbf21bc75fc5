// Round 0: cool grey stone with moss, still water and pale glows.
#include <algorithm>
#include <cmath>

#include "art_map.h"
#include "door_leaf.h"
#include "kit.h"
#include "letters.h"
#include "paint.h"

namespace {

constexpr double PI = 3.14159265358979;

// Stone courses along the length of a wall: blocks of varied length, each lit
// on its upper left and shaded on its lower right, with mortar between; a few
// blocks carry moss.
void stone_wall(int x, int y, int w, int h, int seed) {
    const bool rows = w >= h;  // horizontal wall: the courses are rows
    const int len = rows ? w : h, depth = rows ? h : w;
    const int courses = std::max(1, depth / 8);
    for (int c = 0; c < courses; ++c) {
        const int b0 = c * depth / courses, b1 = (c + 1) * depth / courses;
        int a = -hash_below(c, 0, seed, 12);
        for (int k = 0; a < len; ++k) {
            const int size = 10 + hash_below(c, k, seed, 13);
            const int tone = hash_below(c, k, seed + 1, 7);
            const bool moss = hash_below(c, k, seed + 2, 9) == 0;
            for (int s = std::max(a, 0); s < std::min(a + size, len); ++s)
                for (int t = b0; t < b1; ++t) {
                    const int sa = s - a, sb = t - b0, deep = b1 - b0;
                    int colour = tone == 0 ? 3 : tone == 6 ? 5 : 4;
                    const int grain = hash_below(s, t, seed + 3, 100);
                    if (grain < 7) colour = 3;
                    else if (grain < 11) colour = 5;
                    if (moss && sb >= deep / 2 && hash_below(s, t, seed + 4, 3) != 0)
                        colour = hash_below(s, t, seed + 5, 4) == 0 ? 8 : 7;
                    if (sa == size - 1 || sb == deep - 1) colour = 3;
                    if (sa == 1 || sb == 1) colour = 5;
                    if (sa == 0 || sb == 0) colour = 1;
                    if (rows)
                        plot(x + s, y + t, colour);
                    else
                        plot(x + t, y + s, colour);
                }
            a += size;
        }
    }
    // Outer rim: lit top and left, dark bottom and right.
    fill_rect(x, y, w, 1, 6);
    fill_rect(x, y, 1, h, 6);
    fill_rect(x, y + h - 1, w, 1, 1);
    fill_rect(x + w - 1, y, 1, h, 1);
}

void stone_wall(const art_piece& p, int seed) { stone_wall(p.x, p.y, p.w, p.h, seed); }

int stone_grain(int u, int v, int seed) {
    const int g = hash_below(u, v, seed, 100);
    return g < 8 ? 3 : g < 14 ? 5 : 4;
}

bevel_style stone_bevel(int seed) {
    return {6, 3, 1, 1, [seed](int u, int v) { return stone_grain(u, v, seed); }};
}

// Still water: deep colour with slow ripples and a few glints. Periodic in u
// with period 32, so channels join seamlessly end to end.
int water(int u, int v, int seed) {
    const double r = std::sin(2 * PI * u / 32.0 + 1.6 * std::sin(2 * PI * v / 22.0) + v * 0.9);
    if (hash_below(u % 32, v, seed, 100) < 2) return 11;
    if (r > 0.82) return 10;
    return 9;
}

// Pyramid facets of a square cap seen from above.
int facet(int u, int v, int w, int h) { return facet_colour(u, v, w, h, 5, 6, 3); }

void round_pillar(const art_piece& p) {
    // An octagonal plinth under a round shaft.
    const int cut = p.w / 4;
    paint_shape(p.x, p.y, p.w, p.h,
                [&](int u, int v) {
                    if (u < 0 || v < 0 || u >= p.w || v >= p.h) return false;
                    const int a = std::min(u, p.w - 1 - u), b = std::min(v, p.h - 1 - v);
                    return a + b >= cut;
                },
                {5, 3, 1, 1, [](int u, int v) { return (u + v) % 5 == 0 ? 3 : 4; }});
    const int ramp[] = {1, 3, 4, 5, 6, 6};
    const int d = p.w * 3 / 4;
    const int off = (p.w - d) / 2;
    // Dark ring under the shaft, then the lit shaft.
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u)
            if (in_ellipse(u + 0.5, v + 0.5, p.w / 2.0 + 0.6, p.h / 2.0 + 0.6, d / 2.0 + 1, d / 2.0 + 1))
                plot(p.x + u, p.y + v, 1);
    paint_dome(p.x + off, p.y + off, d, d, ramp, 6, 0.8);
}

void big_column(const art_piece& p) {
    round_pillar(p);
    // Fluting: rings on the shaft and a bright capital.
    const double c = p.w / 2.0;
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            const double d = std::hypot(u + 0.5 - c, v + 0.5 - c);
            if (std::fabs(d - 13.5) < 0.5) plot(p.x + u, p.y + v, u + v < p.w ? 4 : 3);
            if (std::fabs(d - 8.5) < 0.5) plot(p.x + u, p.y + v, 1);
        }
    const int ramp[] = {4, 5, 6, 6};
    paint_dome(p.x + 17, p.y + 17, 14, 14, ramp, 4, 0.9);
}

void faceted_cap(const art_piece& p, int rim) {
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) plot(p.x + u, p.y + v, facet(u, v, p.w, p.h));
    // Ridges along the diagonals.
    for (int i = 0; i < p.w; ++i) {
        const int j = i * p.h / p.w;
        plot(p.x + i, p.y + j, 6);
        plot(p.x + p.w - 1 - i, p.y + j, i < p.w / 2 ? 6 : 4);
    }
    for (int r = 0; r < rim; ++r) {
        fill_rect(p.x + r, p.y + r, p.w - 2 * r, 1, r == 0 ? 6 : 5);
        fill_rect(p.x + r, p.y + r, 1, p.h - 2 * r, r == 0 ? 6 : 5);
        fill_rect(p.x + r, p.y + p.h - 1 - r, p.w - 2 * r, 1, r == 0 ? 1 : 3);
        fill_rect(p.x + p.w - 1 - r, p.y + r, 1, p.h - 2 * r, r == 0 ? 1 : 3);
    }
    plot(p.x + p.w / 2 - 1, p.y + p.h / 2 - 1, 11);
}

void gem_plinth(const art_piece& p) {
    stone_wall(p, 41);
    // Sunken panel: shaded on its upper left, lit on its lower right.
    const int in = 9, w = p.w - 2 * in;
    fill_rect(p.x + in, p.y + in, w, w, 3);
    fill_rect(p.x + in, p.y + in, w, 1, 1);
    fill_rect(p.x + in, p.y + in, 1, w, 1);
    fill_rect(p.x + in, p.y + in + w - 1, w, 1, 6);
    fill_rect(p.x + in + w - 1, p.y + in, 1, w, 6);
    // A faceted gem in the middle.
    const int cx = p.w / 2, cy = p.h / 2;
    for (int v = -8; v < 8; ++v)
        for (int u = -8; u < 8; ++u) {
            const double au = u + 0.5, av = v + 0.5;
            if (std::fabs(au) + std::fabs(av) > 8) continue;
            int colour = au + av < 0 ? 10 : 9;
            if (std::fabs(au) + std::fabs(av) < 3.5) colour = 11;
            if (std::fabs(au) + std::fabs(av) > 7) colour = au + av < 0 ? 11 : 1;
            plot(p.x + cx + u, p.y + cy + v, colour);
        }
}

void mossy_block(const art_piece& p) {
    stone_wall(p.x, p.y, p.w, p.h, 57);
    // A carved ring in the top face.
    const double c = p.w / 2.0;
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            const double d = std::hypot(u + 0.5 - c, v + 0.5 - c);
            if (d > 14 && d < 18) plot(p.x + u, p.y + v, d < 15 || u + v > p.w ? 1 : 3);
            if (d >= 18 && d < 19 && u + v > p.w) plot(p.x + u, p.y + v, 6);
            if (d < 5) plot(p.x + u, p.y + v, d < 2.5 ? 11 : 10);
        }
}

void fountain(const art_piece& p) {
    const double c = p.w / 2.0;
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            const double du = u + 0.5 - c, dv = v + 0.5 - c;
            const double d = std::hypot(du, dv);
            const double lit = -(du + dv) / (d > 0 ? d : 1);  // towards the top left
            int colour = -1;
            if (d <= 40) colour = lit > 0.3 ? 6 : lit < -0.5 ? 3 : 5;   // outer lip
            if (d <= 39 && d > 35) colour = stone_grain(u, v, 7);
            if (d <= 40 && d > 39) colour = lit > 0 ? 6 : 1;
            if (d <= 35 && d > 33) colour = lit > 0 ? 1 : 5;              // inner wall
            if (d <= 33) {
                // Rings spreading from the jet.
                const double wave = std::sin(d * 0.9 - 0.4 * std::sin(std::atan2(dv, du) * 3));
                colour = wave > 0.75 ? 10 : 9;
                if (hash_below(u, v, 3, 100) < 2) colour = 11;
            }
            if (d <= 11) colour = lit > 0.4 ? 6 : lit < -0.4 ? 3 : 4;     // pedestal
            if (d <= 11 && d > 10) colour = 1;
            if (d <= 5) colour = d < 2.5 ? 11 : 10;                       // the jet
            if (colour >= 0) plot(p.x + u, p.y + v, colour);
        }
}

void sarcophagus(const art_piece& p) {
    paint_shape(p.x, p.y, p.w, p.h,
                [&](int u, int v) {
                    if (u < 0 || v < 0 || u >= p.w || v >= p.h) return false;
                    const int a = std::min(u, p.w - 1 - u), b = std::min(v, p.h - 1 - v);
                    return a + b >= 3;
                },
                {6, 3, 1, 2, [](int u, int v) { return stone_grain(u, v, 19); }});
    // The lid: a raised panel with a carved sword along it.
    const int lx = p.x + 8, ly = p.y + 8, lw = p.w - 16, lh = p.h - 16;
    fill_rect(lx, ly, lw, lh, 4);
    fill_rect(lx, ly, lw, 1, 6);
    fill_rect(lx, ly, 1, lh, 6);
    fill_rect(lx, ly + lh - 1, lw, 1, 1);
    fill_rect(lx + lw - 1, ly, 1, lh, 1);
    const int my = ly + lh / 2;
    fill_rect(lx + 14, my - 1, lw - 26, 3, 7);   // blade
    fill_rect(lx + 14, my - 1, lw - 26, 1, 8);
    fill_rect(lx + lw - 12, my, 4, 1, 7);       // point
    fill_rect(lx + 10, my - 7, 3, 15, 2);       // cross guard
    fill_rect(lx + 10, my - 7, 1, 15, 8);
    fill_rect(lx + 4, my - 1, 6, 3, 2);         // grip
    fill_rect(lx + 2, my - 2, 3, 5, 11);        // pommel stone
    // Moss in the corners of the base.
    for (int i = 0; i < 40; ++i) {
        const int u = hash_below(i, 0, 23, 10), v = hash_below(i, 1, 23, 6);
        plot(p.x + 3 + u, p.y + p.h - 4 - v, i % 3 ? 7 : 8);
        plot(p.x + p.w - 4 - u, p.y + 3 + v, i % 3 ? 7 : 8);
    }
}

void pool(const art_piece& p) {
    const int lip = 6;
    stone_wall(p.x, p.y, p.w, lip, 31);
    stone_wall(p.x, p.y + p.h - lip, p.w, lip, 32);
    stone_wall(p.x, p.y, lip, p.h, 33);
    stone_wall(p.x + p.w - lip, p.y, lip, p.h, 34);
    for (int v = lip; v < p.h - lip; ++v)
        for (int u = lip; u < p.w - lip; ++u) plot(p.x + u, p.y + v, water(u, v, 5));
    // The lip casts a dark edge on the water at its top and left.
    fill_rect(p.x + lip, p.y + lip, p.w - 2 * lip, 1, 1);
    fill_rect(p.x + lip, p.y + lip, 1, p.h - 2 * lip, 1);
    // Steps down into the water at the left.
    for (int s = 0; s < 3; ++s) {
        const int sx = p.x + lip + 1 + s * 5;
        fill_rect(sx, p.y + 20, 5, 24, s == 0 ? 5 : s == 1 ? 4 : 3);
        fill_rect(sx, p.y + 20, 1, 24, 6);
        fill_rect(sx, p.y + 43, 5, 1, 1);
    }
    // Lily pads of moss.
    for (int i = 0; i < 4; ++i) {
        const int cx = 60 + 14 * i + hash_below(i, 0, 9, 8), cy = 20 + hash_below(i, 1, 9, 24);
        for (int v = -3; v <= 3; ++v)
            for (int u = -3; u <= 3; ++u)
                if (u * u + v * v <= 9 && !(u > 0 && v == 0))
                    plot(p.x + cx + u, p.y + cy + v, u + v < 0 ? 8 : 7);
    }
}

void obelisk(const art_piece& p) {
    // Stepped base, then the shaft's four faces meeting at a bright tip.
    paint_shape(p.x, p.y, p.w, p.h,
                [&](int u, int v) { return u >= 0 && v >= 0 && u < p.w && v < p.h; },
                {6, 3, 1, 1, [](int u, int v) { return stone_grain(u, v, 61); }});
    const int sx = p.x + 6, sy = p.y + 6, sw = p.w - 12, sh = p.h - 12;
    for (int v = 0; v < sh; ++v)
        for (int u = 0; u < sw; ++u) plot(sx + u, sy + v, facet(u, v, sw, sh));
    fill_rect(sx - 1, sy + sh, sw + 2, 1, 1);
    fill_rect(sx + sw, sy - 1, 1, sh + 2, 1);
    // Glowing runes down the lit face.
    for (int i = 0; i < 3; ++i) plot(sx + 4, sy + 9 + 8 * i, 11);
    fill_rect(sx + sw / 2 - 1, sy + sh / 2 - 1, 2, 2, 11);
}

void crystals(const art_piece& p) {
    // Ice crystals growing from a rock: six-sided prisms fanning out, each
    // with a lit and a shaded face either side of its ridge.
    fill_piece(p, 0);
    for (int i = 0; i < 14; ++i) {
        const int cx = 14 + hash_below(i, 0, 75, 20), cy = 28 + hash_below(i, 1, 75, 14);
        for (int v = -3; v <= 3; ++v)
            for (int u = -4; u <= 4; ++u)
                if (u * u + 2 * v * v <= 14)
                    plot(p.x + cx + u, p.y + cy + v, u + v < -2 ? 5 : u + v > 2 ? 1 : 3);
    }
    struct shard { double x, y, angle, length, width; };
    const shard shards[] = {
        {20, 34, -2.35, 20, 9}, {30, 34, -0.75, 19, 9}, {24, 33, -1.6, 27, 10},
        {14, 37, -2.9, 12, 7},  {35, 38, -0.15, 11, 7}, {26, 38, -1.2, 14, 7},
    };
    for (const shard& s : shards) {
        const double ax = std::cos(s.angle), ay = std::sin(s.angle);
        for (int v = 0; v < p.h; ++v)
            for (int u = 0; u < p.w; ++u) {
                const double du = u + 0.5 - s.x, dv = v + 0.5 - s.y;
                const double along = du * ax + dv * ay, across = -du * ay + dv * ax;
                if (along < 0 || along > s.length) continue;
                // Straight sides, then a point over the last third.
                const double tip = s.length * 0.68;
                double half = s.width / 2;
                if (along > tip) half *= (s.length - along) / (s.length - tip);
                if (std::fabs(across) > half) continue;
                int colour = across < 0 ? 11 : 10;
                if (std::fabs(across) < 0.6) colour = 11;
                if (std::fabs(across) > half - 1.1) colour = across < 0 ? 10 : 9;
                if (along < 1.2) colour = 1;
                plot(p.x + u, p.y + v, colour);
            }
    }
}

// A channel: stone lips on both sides of a band of water, seamless end to end.
void channel(const art_piece& p, bool horizontal) {
    const int len = horizontal ? p.w : p.h, depth = horizontal ? p.h : p.w;
    for (int a = 0; a < len; ++a)
        for (int b = 0; b < depth; ++b) {
            int colour;
            if (b < 4 || b >= depth - 4) {
                const int e = b < 4 ? b : depth - 1 - b;  // 0 at the outside
                colour = e == 0 ? (b < 4 ? 6 : 1) : e == 3 ? (b < 4 ? 1 : 5) : ((a / 8) % 2 ? 4 : 5);
                if (e > 0 && e < 3 && a % 8 == 0) colour = 1;
            } else {
                colour = water(a, b, 11);
            }
            plot_along(p, horizontal, a, b, colour);
        }
}

// A bridge: an open deck between two parapets with posts at their ends.
void bridge(const art_piece& p, bool north_south) {
    paint_bridge_rails(p, north_south, [](int a, int e, int len) {
        const bool post = a < 6 || a >= len - 6;
        if (post) return (a == 0 || a == len - 6 || e == 0) ? 6 : (a == 5 || a == len - 1 || e == 5) ? 1 : 5;
        return e == 0 ? 6 : e == 5 ? 1 : e == 4 ? 3 : (a % 6 == 0 ? 3 : 4);
    });
}

// Diagonal walls: a band of stone, the rest of the box floor.
void diagonal(const art_piece& p, bool down) {
    paint_diagonal_band(p, down, 6, 3, 1, [](int along, int u, int v) {
        // Blocks across the band, a joint every 16 along it.
        const int m = ((along % 16) + 16) % 16;
        if (m == 0) return 1;
        if (m == 1) return 5;
        if (m == 15) return 3;
        return stone_grain(u, v, 71 + (along + 16) / 16);
    });
}

void grate(const art_piece& p) {
    fill_piece(p, 1);
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            const bool rim = u == 0 || v == 0 || u == p.w - 1 || v == p.h - 1;
            const bool bar = u % 4 == 1 || v % 4 == 1;
            if (rim) plot(p.x + u, p.y + v, u == 0 || v == 0 ? 8 : 1);
            else if (bar) plot(p.x + u, p.y + v, (u % 4 == 1 && v % 4 == 1) ? 8 : 2);
        }
}

void rune(const art_piece& p) {
    fill_piece(p, 0);
    static const char* shape[12] = {
        "....XXXX....", "...X....X...", "..X..XX..X..", ".X...XX...X.",
        "X....XX....X", "X..XXXXXX..X", "X..XXXXXX..X", "X....XX....X",
        ".X...XX...X.", "..X..XX..X..", "...X....X...", "....XXXX....",
    };
    for (int v = 0; v < 12; ++v)
        for (int u = 0; u < 12; ++u)
            if (shape[v][u] == 'X') plot(p.x + u, p.y + v, (u > 3 && u < 8 && v > 3 && v < 8) ? 11 : 10);
}

void pebbles(const art_piece& p) {
    fill_piece(p, 0);
    const int stones[][3] = {{2, 3, 2}, {7, 2, 2}, {5, 6, 1}, {10, 5, 1}};
    for (const auto& s : stones)
        for (int v = -s[2]; v <= s[2]; ++v)
            for (int u = -s[2]; u <= s[2]; ++u) {
                const int x = s[0] + u, y = s[1] + v;
                if (x < 0 || y < 0 || x >= p.w || y >= p.h) continue;
                plot(p.x + x, p.y + y, u + v < 0 ? 5 : u + v > 0 ? 3 : 4);
            }
}

void lamp(const art_piece& p) {
    fill_piece(p, 0);
    const int ramp[] = {1, 3, 4, 5};
    paint_dome(p.x, p.y, p.w, p.h, ramp, 4, 0.5);
    const int glow[] = {10, 11, 11};
    paint_dome(p.x + 3, p.y + 3, 6, 6, glow, 3, 1.0);
}

void niche(const art_piece& p) {
    // A round-headed window: stone frame, dark opening, keystone on top.
    const double cx = 22.5, cy = 22;
    auto opening = [&](int u, int v) {
        if (u < 8 || u > 36 || v > 55) return false;
        return v >= 22 || std::hypot(u + 0.5 - cx, v + 0.5 - cy) <= 14.5;
    };
    auto frame = [&](int u, int v) {
        if (u < 0 || u >= p.w || v < 0 || v >= p.h) return false;
        return v >= 22 || std::hypot(u + 0.5 - cx, v + 0.5 - cy) <= 22.5;
    };
    // Stone all round, so that the niche can stand in a wall.
    stone_wall(p, 82);
    paint_shape(p.x, p.y, p.w, p.h, frame, stone_bevel(81));
    // Voussoirs: joints radiating from the arch centre.
    for (int i = 1; i < 8; ++i) {
        const double a = PI + PI * i / 8;
        for (double r = 15; r < 22; r += 0.5)
            plot(p.x + static_cast<int>(cx + r * std::cos(a)), p.y + static_cast<int>(cy + r * std::sin(a)), 1);
    }
    fill_rect(p.x + 19, p.y + 0, 7, 8, 5);  // keystone
    fill_rect(p.x + 19, p.y + 0, 7, 1, 6);
    fill_rect(p.x + 25, p.y + 0, 1, 8, 1);
    plot(p.x + 22, p.y + 3, 11);
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u)
            if (opening(u, v)) plot(p.x + u, p.y + v, 0);
    // Sill.
    fill_rect(p.x + 4, p.y + 56, 37, 4, 5);
    fill_rect(p.x + 4, p.y + 56, 37, 1, 6);
    fill_rect(p.x + 4, p.y + 59, 37, 1, 1);
}

// A gateway: a round arch of stone over a pair of iron-bound doors.
void gate(const art_piece& p) {
    constexpr double r_out = ARCH_OUTER, r_in = ARCH_INNER;
    paint_arch_gateway(p, [&](const arch_pixel& px) {
        const int u = px.u, v = px.v;
        const double du = px.du, dv = px.dv, d = px.d;
        int colour;
        if (!px.opening) {
            if (dv < 0) {
                // Voussoirs: joints radiating from the arch's centre.
                const double a = std::atan2(dv, du) / PI * 11;
                colour = std::fabs(a - std::round(a)) < 0.08 ? 1 : stone_grain(u, v, 97);
                if (d > r_out - 1.2) colour = du + dv < 0 ? 6 : 1;
                if (d < r_in + 1.2) colour = du < 0 ? 1 : 5;
            } else {
                // Jambs: courses of stone 12 high.
                colour = (v - 54) % 12 == 0 ? 1 : (v - 54) % 12 == 1 ? 5 : stone_grain(u, v, 98);
                if (u == 0) colour = 6;
                if (u == p.w - 1) colour = 1;
                if (std::fabs(std::fabs(du) - r_in) < 1.0) colour = du < 0 ? 5 : 1;
            }
        } else {
            // The doors: planks, two iron bands with studs, a seam and
            // ring handles; a step at the foot.
            const int lu = static_cast<int>(std::fabs(du));
            colour = 2;
            if (lu % 8 == 7) colour = 1;
            if (hash_below(u, v / 3, 99, 11) == 0) colour = 1;
            for (int band : {40, 82})
                if (v >= band && v < band + 4) colour = v == band ? 3 : (u % 6 == 3 && v == band + 1) ? 6 : 1;
            if (lu < 1) colour = 1;
            if (std::fabs(std::hypot(lu - 7.0, v - 64.0) - 3) < 0.7) colour = 11;
            if (v >= p.h - 5) colour = v == p.h - 5 ? 6 : v == p.h - 1 ? 1 : 5;
        }
        return colour;
    });
    // Keystone.
    fill_rect(p.x + 49, p.y, 14, 16, 5);
    fill_rect(p.x + 49, p.y, 14, 1, 6);
    fill_rect(p.x + 49, p.y, 1, 16, 6);
    fill_rect(p.x + 62, p.y, 1, 16, 1);
    fill_rect(p.x + 49, p.y + 15, 14, 1, 1);
    fill_rect(p.x + 54, p.y + 5, 4, 4, 11);
}

void frieze(const art_piece& p) {
    fill_piece(p, 3);
    fill_rect(p.x, p.y, p.w, 1, 6);
    fill_rect(p.x, p.y + p.h - 1, p.w, 1, 1);
    fill_rect(p.x, p.y + 1, p.w, 1, 5);
    fill_rect(p.x, p.y + p.h - 2, p.w, 1, 1);
    // A row of lozenges in moss and glow.
    for (int u = 0; u < p.w; ++u)
        for (int v = 2; v < p.h - 2; ++v) {
            const int m = u % 12, dv = std::abs(v - p.h / 2) * 2;
            const int du = std::abs(m * 2 - 11);
            if (du + dv <= 9) plot(p.x + u, p.y + v, du + dv <= 3 ? 11 : (m < 6 ? 8 : 7));
        }
}

// A cloister's arcade seen from above: a stone sill 14 wide along the middle
// of the piece, and on it round columns 24 across, every 48 pixels from 24
// in, so that runs tile end to end. The corners between the columns are floor.
void arcade(const art_piece& p, bool horizontal) {
    fill_piece(p, 0);
    const int len = horizontal ? p.w : p.h;
    if (horizontal)
        stone_wall(p.x, p.y + 5, p.w, 14, 101);
    else
        stone_wall(p.x + 5, p.y, 14, p.h, 102);
    const int ramp[] = {1, 3, 4, 5, 6, 6};
    for (int c = 24; c < len; c += 48) {
        const int cx = horizontal ? p.x + c - 12 : p.x, cy = horizontal ? p.y : p.y + c - 12;
        // A dark plinth ring, the shaft, and a capital cut with a cross.
        for (int v = 0; v < 24; ++v)
            for (int u = 0; u < 24; ++u)
                if (in_ellipse(u + 0.5, v + 0.5, 12, 12, 12, 12)) plot(cx + u, cy + v, 1);
        paint_dome(cx + 1, cy + 1, 21, 21, ramp, 6, 0.8);
        for (int v = 0; v < 24; ++v)
            for (int u = 0; u < 24; ++u)
                if (std::fabs(std::hypot(u + 0.5 - 12, v + 0.5 - 12) - 7.5) < 0.6)
                    plot(cx + u, cy + v, u + v < 22 ? 6 : 3);
        fill_rect(cx + 10, cy + 10, 4, 4, 5);
        plot(cx + 11, cy + 11, 11);
    }
}

// A great round pool with the moon in it: a kerb of dressed blocks round
// still water, the reflection of a crescent moon and a few stars, and glowing
// studs in the kerb at the eight points of the compass.
void moon_pool(const art_piece& p) {
    fill_piece(p, 0);
    const double c = p.w / 2.0;
    auto in_crescent = [](double u, double v) {
        return std::hypot(u - 44, v - 42) <= 14 && std::hypot(u - 51, v - 37) > 12.5;
    };
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            const double du = u + 0.5 - c, dv = v + 0.5 - c, d = std::hypot(du, dv);
            if (d > c) continue;
            const double lit = -(du + dv) / (d > 0 ? d : 1);
            const double angle = std::atan2(dv, du);
            int colour;
            if (d > c - 9) {
                // Kerb blocks, 16 round, lit towards the top left.
                const double s = (angle + PI) / (2 * PI) * 16;
                colour = stone_grain(u, v, 103);
                if (lit > 0.45) colour = colour == 3 ? 5 : 6;
                if (lit < -0.55) colour = colour == 5 ? 4 : 3;
                if (std::fabs(s - std::round(s)) < 0.06) colour = 1;
                else if (hash_below(static_cast<int>(s), 0, 104, 4) == 0 && colour == 4) colour = 5;
                if (d > c - 1.2) colour = lit > 0 ? 6 : 1;
                if (d < c - 7.8) colour = lit > 0 ? 1 : 5;
                // A stud in the middle of every other block.
                const double stud = (angle + PI) / (2 * PI) * 8 - 0.25;
                if (std::fabs(stud - std::round(stud)) < 0.045 && std::fabs(d - (c - 4.5)) < 1.6)
                    colour = 11;
            } else {
                // Still water: wide rings, a crescent and stars.
                colour = std::sin(d * 0.6 + 0.25 * std::sin(angle * 3 + d * 0.1)) > 0.9 ? 10 : 9;
                if (hash_below(u, v, 105, 160) == 0) colour = 11;
                if (in_crescent(u + 0.5, v + 0.5)) colour = 11;
                else if (in_crescent(u - 0.5, v + 0.5) || in_crescent(u + 1.5, v + 0.5)) colour = 10;
                if (d > c - 11) colour = lit > 0 ? 1 : 9;  // the kerb's shadow on the water
            }
            plot(p.x + u, p.y + v, colour);
        }
}

void corner(const art_piece& p) {
    stone_wall(p, 91);
    faceted_cap({"", p.x + 4, p.y + 4, 16, 16}, 1);
}

void letters() {
    int count = 0;
    const letter_shape* shapes = title_letters(&count);
    for (int i = 0; i < count; ++i) {
        const art_piece& p = *shapes[i].piece;
        fill_piece(p, 0);
        // Carved letters: a stone body with a glowing channel along each stroke.
        const shape_test& inside = shapes[i].inside;
        paint_shape(p.x, p.y, p.w, p.h, inside,
                    {6, 3, 1, 2, [&](int u, int v) {
                         const double d = depth_inside(inside, u, v, 12);
                         if (d >= 8.5) return hash_below(u, v, 3, 9) == 0 ? 10 : 11;
                         if (d >= 7.2) return 10;
                         if (d >= 6.2) return u + v > 0 && !inside(u - 7, v - 7) ? 6 : 1;
                         const int g = stone_grain(u, v, 13 + i);
                         return g == 4 ? 5 : g;
                     }});
    }
}

}  // namespace

void draw_stone_kit() {
    draw_door_frames({6, 5, 3, 1});
    stone_wall(art::EDGE_H, 1);
    quiet_edge(art::EDGE_H);
    stone_wall(art::EDGE_V, 2);
    corner(art::CORNER);
    stone_wall(art::H32, 3);
    stone_wall(art::H64, 4);
    stone_wall(art::H96, 5);
    stone_wall(art::H128, 6);
    stone_wall(art::H192, 7);
    stone_wall(art::V32, 8);
    stone_wall(art::V64, 9);
    stone_wall(art::V96, 10);
    stone_wall(art::V128, 11);
    stone_wall(art::V192, 12);
    faceted_cap(art::CAP16, 1);
    round_pillar(art::PIL24);
    faceted_cap(art::PIL32, 2);
    big_column(art::COL48);
    gem_plinth(art::BLK48);
    mossy_block(art::BLK64);
    fountain(art::SET80);
    sarcophagus(art::SET96);
    pool(art::POOL);
    obelisk(art::STATUE);
    crystals(art::TREE);
    channel(art::CHAN_H, true);
    channel(art::CHAN_V, false);
    bridge(art::BRIDGE_NS, true);
    bridge(art::BRIDGE_EW, false);
    diagonal(art::DIAG_DOWN, true);
    diagonal(art::DIAG_UP, false);
    grate(art::GRATE);
    rune(art::RUNE);
    pebbles(art::PEBBLES);
    lamp(art::LAMP);
    niche(art::NICHE);
    frieze(art::FRIEZE);
    gate(art::GATE);
    letters();
    arcade(art::ARCADE_H, true);
    arcade(art::ARCADE_V, false);
    moon_pool(art::MOON_POOL);
}
