// Round 1: warm brick with sandstone caps, wood and fire.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "art_map.h"
#include "door_leaf.h"
#include "kit.h"
#include "letters.h"
#include "paint.h"

namespace {

// Paints the art page of the brick round, one painter per piece, all driven from draw_brick_kit.
// Each painter works in coordinates relative to its piece's corner, picks a colour index for a
// pixel and writes it straight to the page, so a later write covers an earlier one and the order
// of tests and fills decides what shows. The painters share nothing but that page and the helpers
// for brick, sandstone and lava. Variation comes from hash_below, keyed by position and a seed,
// with no running random state kept here.
constexpr double PI = 3.14159265358979;

// Colour roles of this round: 3-6 brick, 7-8 mortar and sandstone, 9-11
// fire, 2 iron: the doors, which the rooms colour apart from the brick. The
// timber of crates, benches, barrels and bridges is pale, in the mortar and
// sandstone colours; only the title's gate has doors of wood in colour 2.
constexpr int MORTAR = 7, SAND = 8, WOOD = 2, TIMBER = MORTAR, EMBER = 9, FLAME = 10, BLAZE = 11;

// Brick bond along the length of a wall: courses of 8, bricks of 16 set half
// a brick apart, each lit on top and shaded below, in mortar.
void brick_wall(int x, int y, int w, int h, int seed) {
    // Bricks run along the longer side. Everything below is worked out as a along the wall and b
    // across it, and the two are swapped back when plotting, so one pattern serves horizontal and
    // vertical walls. A square counts as horizontal.
    const bool rows = w >= h;
    const int len = rows ? w : h, depth = rows ? h : w;
    // The vat's kerbs are 6 deep and 6 / 8 gives 0; the minimum of one course keeps the divisions
    // by courses below valid.
    const int courses = std::max(1, depth / 8);
    for (int a = 0; a < len; ++a)
        for (int b = 0; b < depth; ++b) {
            const int c = std::min(b * courses / depth, courses - 1);
            // Courses are stretched to fill the depth exactly. A wall 20 deep has 2 courses, rows
            // 0-9 and 10-19, rather than two of 8 and a leftover strip.
            const int b0 = c * depth / courses, b1 = (c + 1) * depth / courses;
            // Odd courses move by half a brick: course 0 has its joints at a = 0, 16, 32 and
            // course 1 at a = 8, 24, 40.
            const int shift = (c % 2) * 8;
            const int k = (a + shift) / 16, sa = (a + shift) % 16, sb = b - b0;
            // The tone is hashed from the brick's number and course, so a whole brick is darker or
            // lighter as one; the grain further down is hashed per pixel.
            const int tone = hash_below(k, c, seed, 8);
            int colour = tone == 0 ? 3 : tone == 7 ? 5 : 4;
            const int grain = hash_below(a, b, seed + 1, 100);
            if (grain < 6) colour = 3;
            else if (grain < 9) colour = 5;
            // Later tests win: lit edges cover the grain, shaded edges cover the lit ones, and
            // mortar covers both, so that joints stay unbroken.
            if (sb == 1 || sa == 1) colour = 5;
            if (sb == b1 - b0 - 1 || sa == 15) colour = 3;
            if (sb == 0 || sa == 0) colour = MORTAR;
            if (rows)
                plot(x + a, y + b, colour);
            else
                plot(x + b, y + a, colour);
        }
    // The rim goes over the finished bricks. The dark bottom and right lines are drawn last and so
    // take the two corners they share with the light ones.
    fill_rect(x, y, w, 1, 6);
    fill_rect(x, y, 1, h, 6);
    fill_rect(x, y + h - 1, w, 1, 1);
    fill_rect(x + w - 1, y, 1, h, 1);
}

void brick_wall(const art_piece& p, int seed) { brick_wall(p.x, p.y, p.w, p.h, seed); }

// Of 100 hash values, 0-7 give the dark brick colour, 8-12 the light one and the rest the body
// colour.
int brick_grain(int u, int v, int seed) {
    const int g = hash_below(u, v, seed, 100);
    return g < 8 ? 3 : g < 13 ? 5 : 4;
}

int sand_grain(int u, int v, int seed) {
    const int g = hash_below(u, v, seed, 100);
    return g < 10 ? MORTAR : g < 14 ? 6 : SAND;
}

// Molten flow: dark crust, orange veins and yellow heat, periodic in u with
// period 32 so that channels join end to end.
int lava(int u, int v, int seed) {
    // The first wave has period 32 in u and the second 16, which divides 32, so both return to the
    // same value after 32 pixels. The terms in v only shift the phase, which bends the veins
    // without harming that join.
    const double a = std::sin(2 * PI * u / 32.0 + 1.3 * std::sin(2 * PI * v / 18.0));
    const double b = std::sin(2 * PI * u / 16.0 - v * 0.7);
    // The sum lies between -1.5 and 1.5. The hotter limit must be tested first, since anything
    // above 1.05 also passes 0.35.
    if (a + 0.5 * b > 1.05) return BLAZE;
    if (a + 0.5 * b > 0.35) return FLAME;
    // Stray sparks are hashed from u % 32 so that they repeat with the same period as the veins.
    if (hash_below(u % 32, v, seed, 100) < 4) return FLAME;
    return EMBER;
}

int facet(int u, int v, int w, int h) { return facet_colour(u, v, w, h, SAND, 6, MORTAR); }

// A sandstone cap: four facets meeting at a point, rimmed.
void sand_cap(int x, int y, int w, int h) {
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) plot(x + u, y + v, facet(u, v, w, h));
    fill_rect(x, y, w, 1, 6);
    fill_rect(x, y, 1, h, 6);
    fill_rect(x, y + h - 1, w, 1, 1);
    fill_rect(x + w - 1, y, 1, h, 1);
}

// The cap is inset by a quarter of the width on each side: a pillar 24 wide gets a cap 12 wide, 6
// in from the edge.
void brick_pillar(const art_piece& p) {
    brick_wall(p, 17);
    const int in = p.w / 4;
    sand_cap(p.x + in, p.y + in, p.w - 2 * in, p.h - 2 * in);
}

void big_pier(const art_piece& p) {
    brick_wall(p, 19);
    sand_cap(p.x + 5, p.y + 5, p.w - 10, p.h - 10);
    // A small fire burning on top.
    const int glow[] = {EMBER, FLAME, BLAZE};
    paint_dome(p.x + p.w / 2 - 4, p.y + p.h / 2 - 4, 8, 8, glow, 3, 1.0);
}

// A round brick chimney: rings of bricks round a glowing vent.
void chimney(const art_piece& p) {
    // The centre is taken from the width for both axes, so the piece has to be square. Pixels
    // beyond the circle are skipped, not cleared, and keep what the page held.
    const double c = p.w / 2.0;
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            const double du = u + 0.5 - c, dv = v + 0.5 - c, d = std::hypot(du, dv);
            if (d > c) continue;
            // Positive towards the top left and negative towards the bottom right. The divisor
            // falls back to 1 for a pixel exactly at the centre, which an odd width makes
            // possible.
            const double lit = -(du + dv) / (d > 0 ? d : 1);
            const double ang = std::atan2(dv, du);
            int colour;
            // Rings are counted inwards from the rim, 6 pixels each, and hold 30, 24, 18 bricks
            // and so on, fewer as the circumference shrinks. At a width of 48 the flue covers
            // everything within 12 of the centre, leaving rings 0 and 1 to be seen.
            const int ring = static_cast<int>((c - d) / 6);
            const int seg = static_cast<int>((ang + PI) / (2 * PI) * (18 + 6 * (2 - ring)) + ring * 0.5);
            const double ring_pos = std::fmod(c - d, 6.0);
            colour = hash_below(seg, ring, 5, 6) == 0 ? 3 : 4;
            if (lit > 0.35) colour = 5;
            if (lit < -0.6) colour = 3;
            if (ring_pos < 1.0) colour = MORTAR;
            // Finds the upright joints by asking which brick lies 0.06 radians further round: if
            // it is a different one, this pixel is at the brick's end. Being a fixed angle, the
            // joint widens outwards, from about 0.7 pixels at radius 12 to 1.4 at radius 24.
            const int seg_next =
                static_cast<int>((ang + PI + 0.06) / (2 * PI) * (18 + 6 * (2 - ring)) + ring * 0.5);
            if (seg_next != seg) colour = MORTAR;
            if (d > c - 1) colour = lit > 0 ? 6 : 1;
            // The flue and its fire are tested last so that they replace the brick, mortar and rim
            // colours chosen above.
            if (d < 12) colour = d < 10 ? 1 : 3;  // the flue
            if (d < 8) colour = d < 3 ? BLAZE : d < 5.5 ? FLAME : EMBER;
            plot(p.x + u, p.y + v, colour);
        }
}

void crate(const art_piece& p) {
    fill_piece(p, TIMBER);
    // Planks with grain, a frame, and a cross brace.
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            int colour = TIMBER;
            // Each plank is 12 rows: a dark seam, a lit edge, then timber. Dividing u by 3 in the
            // hash draws the grain out into streaks 3 pixels long.
            if (v % 12 == 0) colour = 1;
            else if (v % 12 == 1) colour = SAND;
            else if (hash_below(u / 3, v, 9, 12) == 0) colour = 1;
            plot(p.x + u, p.y + v, colour);
        }
    // Here i is both the row and the step along the brace, so the two diagonals reach from corner
    // to corner on a square piece. Each is 5 pixels wide, lit on its left and dark on its right,
    // and the margin of 5 keeps it clear of the frame's five rings.
    for (int i = 0; i < p.w; ++i) {
        for (int t = -2; t <= 2; ++t) {
            const int a = i + t, b = p.w - 1 - i + t;
            if (a >= 5 && a < p.w - 5 && i >= 5 && i < p.h - 5) plot(p.x + a, p.y + i, t == -2 ? SAND : t == 2 ? 1 : TIMBER);
            if (b >= 5 && b < p.w - 5 && i >= 5 && i < p.h - 5) plot(p.x + b, p.y + i, t == -2 ? SAND : t == 2 ? 1 : TIMBER);
        }
    }
    // The frame is five nested outlines from the outside in. The top and left sides go from
    // highlight to dark, while the bottom and right have their dark line outermost, which makes
    // the frame stand proud of the planks.
    for (int r = 0; r < 5; ++r) {
        const int c = r == 0 ? 6 : r == 4 ? 1 : SAND;
        fill_rect(p.x + r, p.y + r, p.w - 2 * r, 1, r == 4 ? 1 : c);
        fill_rect(p.x + r, p.y + r, 1, p.h - 2 * r, r == 4 ? 1 : c);
        fill_rect(p.x + r, p.y + p.h - 1 - r, p.w - 2 * r, 1, r == 0 ? 1 : MORTAR);
        fill_rect(p.x + p.w - 1 - r, p.y + r, 1, p.h - 2 * r, r == 0 ? 1 : MORTAR);
    }
    // Nails at the corners.
    for (int cx : {2, p.w - 3})
        for (int cy : {2, p.h - 3}) plot(p.x + cx, p.y + cy, 1);
}

void hearth(const art_piece& p) {
    brick_wall(p.x, p.y, p.w, p.h, 23);
    // A sandstone kerb round a bed of coals.
    const int in = 12, w = p.w - 2 * in;
    // The bed starts 12 in and the kerb 3 pixels outside it. For a piece 64 wide the bed is 40
    // across and the kerb 46, starting at 9. The same size is used for the height, so the piece
    // must be square.
    fill_rect(p.x + in - 3, p.y + in - 3, w + 6, w + 6, SAND);
    fill_rect(p.x + in - 3, p.y + in - 3, w + 6, 1, 6);
    fill_rect(p.x + in - 3, p.y + in - 3, 1, w + 6, 6);
    fill_rect(p.x + in - 3, p.y + in + w + 2, w + 6, 1, 1);
    fill_rect(p.x + in + w + 2, p.y + in - 3, 1, w + 6, 1);
    for (int v = 0; v < w; ++v)
        for (int u = 0; u < w; ++u) {
            const double d = std::hypot(u + 0.5 - w / 2.0, v + 0.5 - w / 2.0);
            // Halving u and v in the hash makes coals of 2 by 2 pixels. The heat then builds
            // inwards by radius: for a bed 40 across, scattered embers within 18, flames within
            // 13.3 and solid blaze within 6.7, each test replacing the one before.
            int colour = hash_below(u / 2, v / 2, 29, 4) == 0 ? 3 : 1;
            if (d < w / 2.0 - 2 && hash_below(u / 2, v / 2, 31, 3) == 0) colour = EMBER;
            if (d < w / 3.0) colour = hash_below(u, v, 37, 3) == 0 ? BLAZE : FLAME;
            if (d < w / 6.0) colour = BLAZE;
            plot(p.x + in + u, p.y + in + v, colour);
        }
}

// A kiln: a brick dome with a fire mouth on its south side and a smoke hole.
void kiln(const art_piece& p) {
    const double c = p.w / 2.0;
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            const double du = u + 0.5 - c, dv = v + 0.5 - c, d = std::hypot(du, dv);
            if (d > c) continue;
            // Dome shading from a light at the top left.
            const double r = d / c, nz = std::sqrt(std::max(0.0, 1 - r * r));
            // The dome is shaded as a half sphere: nz is the upward part of its surface normal,
            // and the weights form a light direction of about unit length. At the very centre this
            // gives 0.58, colour 5; towards the lower right it falls below zero and into shade.
            const double lit = (-0.55 * du / c - 0.6 * dv / c + 0.58 * nz);
            int colour = lit > 0.78 ? 6 : lit > 0.52 ? 5 : lit > 0.22 ? 4 : lit > -0.12 ? 3 : 1;
            // Courses of brick following the dome.
            const double ring = d / 6.5;
            // Courses are 6.5 pixels apart. A pixel within 0.09 of a whole number of courses,
            // about 0.6 pixels either way, is mortar.
            if (std::fabs(ring - std::round(ring)) < 0.09) colour = MORTAR;
            // Each course outwards gains five bricks, so course 3 has 23, and odd courses are
            // turned by half a brick to break the joints. The joint test is skipped within 8 of
            // the centre, where the bricks would crowd together.
            const int n = 8 + static_cast<int>(ring) * 5;
            const double ang = (std::atan2(dv, du) + PI) / (2 * PI) * n + (static_cast<int>(ring) % 2) * 0.5;
            if (std::fabs(ang - std::round(ang)) < 0.04 * (1 + ring * 0.3) && d > 8) colour = MORTAR;
            if (d > c - 1.2) colour = lit > 0.1 ? 6 : 1;
            if (d < 8) colour = d < 6 ? 1 : 3;      // smoke hole
            if (d < 4) colour = EMBER;
            // The mouth: an arch of fire at the bottom.
            if (std::fabs(du) < 10 && dv > c - 16) {
                // Chosen after dome, courses and rim so that the mouth cuts through them: fire
                // inside, a dark surround, and sandstone at the outermost pixels on either side.
                // The circle test above still trims the foot of the mouth to the kiln's outline.
                colour = std::fabs(du) < 7 && dv < c - 2 ? (hash_below(u, v, 41, 3) ? FLAME : BLAZE) : 1;
                if (std::fabs(du) < 4 && dv > c - 10 && dv < c - 4) colour = BLAZE;
                if (std::fabs(du) >= 9) colour = SAND;
            }
            plot(p.x + u, p.y + v, colour);
        }
}

// A bottle kiln, the great one of a yard: the dome of the kiln above, girt
// with two iron hoops, a wide flue glowing at its top and fire mouths on
// three sides of its foot.
void great_kiln(const art_piece& p) {
    // The plain kiln has to be painted first, as the loop below only adds to it.
    kiln(p);
    const double c = p.w / 2.0;
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            const double du = u + 0.5 - c, dv = v + 0.5 - c, d = std::hypot(du, dv);
            if (d > c) continue;
            const double lit = -(du + dv) / (d > 0 ? d : 1);
            // Stays -1 where nothing new belongs, and the kiln's own pixel is then left alone.
            // Mouths override hoops, and the flue overrides both.
            int colour = -1;
            for (double hoop : {0.58 * c, 0.84 * c})
                if (std::fabs(d - hoop) < 1.6) colour = std::fabs(d - hoop) < 0.6 && lit > 0.2 ? 6 : 1;
            // Side mouths, left and right, like the one below.
            for (int side = -1; side <= 1; side += 2) {
                // Multiplying by side mirrors the left half onto the right, so one set of limits
                // describes both mouths.
                const double along = side * du, across = std::fabs(dv);
                if (along > c - 14 && across < 9) {
                    colour = across < 6 && along < c - 2 ? (hash_below(u, v, 42, 3) ? FLAME : BLAZE) : 1;
                    if (across >= 8) colour = SAND;
                }
            }
            // The flue's radius of 15 exceeds the 8 of the kiln's smoke hole, so no part of the
            // smaller hole shows round it.
            if (d < 15) colour = d < 12 ? 1 : 3;  // the flue
            if (d < 9) colour = d < 4 ? BLAZE : d < 6.5 ? FLAME : EMBER;
            if (colour >= 0) plot(p.x + u, p.y + v, colour);
        }
}

// A workbench: planks on trestles with an anvil and a hammer on it.
void workbench(const art_piece& p) {
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            int colour = TIMBER;
            if (v % 8 == 0) colour = 1;
            else if (v % 8 == 1) colour = SAND;
            else if (hash_below(u / 4, v, 43, 10) == 0) colour = 1;
            plot(p.x + u, p.y + v, colour);
        }
    fill_rect(p.x, p.y, p.w, 1, 6);
    fill_rect(p.x, p.y, 1, p.h, 6);
    fill_rect(p.x, p.y + p.h - 1, p.w, 1, 1);
    fill_rect(p.x + p.w - 1, p.y, 1, p.h, 1);
    // Anvil: a steel face with its horn tapering to the left.
    const int ax = p.x + 46, ay = p.y + 13;
    // Tells whether a pixel lies on the anvil: a block 30 by 22 from u = 0, and a horn over u =
    // -16 to -1. The horn's half height grows from 1 at the tip to about 6.4 at the block, that is
    // from 2 rows to 12.
    auto anvil = [](int u, int v) {
        if (v < 0 || v > 21) return false;
        if (u >= 0 && u <= 29) return true;
        if (u < 0 && u >= -16) return std::abs(v - 10.5) <= 10.5 * (u + 16) / 16.0 * 0.55 + 1;
        return false;
    };
    for (int v = 0; v < 22; ++v)
        for (int u = -16; u <= 29; ++u) {
            if (!anvil(u, v)) continue;
            int colour = 4;
            // Edges are found by probing the neighbours, so the sloping horn is outlined by the
            // same rules as the block. An open side below or to the right wins over one above or
            // to the left, and a pixel one step further in gets the softer shade.
            if (!anvil(u, v - 1) || !anvil(u - 1, v)) colour = 6;
            if (!anvil(u, v + 1) || !anvil(u + 1, v)) colour = 1;
            else if (!anvil(u, v + 2) || !anvil(u + 2, v)) colour = 3;
            if (u >= 21 && u <= 24 && v >= 4 && v <= 7) colour = 1;  // hardy hole
            plot(ax + u, ay + v, colour);
        }
    // A glowing bar on the face, a hammer beside it.
    fill_rect(ax + 2, ay + 12, 16, 3, FLAME);
    fill_rect(ax + 4, ay + 13, 10, 1, BLAZE);
    fill_rect(p.x + 12, p.y + 30, 22, 3, TIMBER);
    fill_rect(p.x + 12, p.y + 30, 22, 1, SAND);
    // The hammer's head goes on after the handle and covers its last four pixels.
    fill_rect(p.x + 30, p.y + 26, 6, 11, 3);
    fill_rect(p.x + 30, p.y + 26, 6, 1, 5);
}

// A vat of molten metal in a brick kerb.
void vat(const art_piece& p) {
    const int lip = 6;
    // The strips overlap at the corners, where the left and right ones, laid later, show. They are
    // taller than wide, so brick_wall runs their bricks downwards.
    brick_wall(p.x, p.y, p.w, lip, 51);
    brick_wall(p.x, p.y + p.h - lip, p.w, lip, 52);
    brick_wall(p.x, p.y, lip, p.h, 53);
    brick_wall(p.x + p.w - lip, p.y, lip, p.h, 54);
    for (int v = lip; v < p.h - lip; ++v)
        for (int u = lip; u < p.w - lip; ++u) plot(p.x + u, p.y + v, lava(u, v, 55));
    // A dark line along the inner top and left, the shadow of the kerb on the metal lying below
    // it.
    fill_rect(p.x + lip, p.y + lip, p.w - 2 * lip, 1, 1);
    fill_rect(p.x + lip, p.y + lip, 1, p.h - 2 * lip, 1);
    // Floating crusts.
    for (int i = 0; i < 6; ++i) {
        // Crust centres fall 16-111 across and 14-49 down from the corner. These limits are fixed
        // rather than derived from the piece, so they must change with the vat's size. Each crust
        // is a flat oval 7 wide and 5 high.
        const int cx = 16 + hash_below(i, 0, 57, 96), cy = 14 + hash_below(i, 1, 57, 36);
        for (int v = -2; v <= 2; ++v)
            for (int u = -3; u <= 3; ++u)
                if (u * u + 2 * v * v <= 9) plot(p.x + cx + u, p.y + cy + v, u + v < 0 ? 3 : 1);
    }
}

void barrels(const art_piece& p) {
    // The barrels are round, so the piece is cleared to floor colour first for the gaps between
    // and around them.
    fill_piece(p, 0);
    for (int b = 0; b < 2; ++b) {
        const int cx = p.x + 16, cy = p.y + 12 + 24 * b;
        for (int v = -12; v < 12; ++v)
            for (int u = -12; u < 12; ++u) {
                const double d = std::hypot(u + 0.5, v + 0.5);
                if (d > 11.5) continue;
                // Adding 12 keeps the remainder from going negative, as u starts at -12; the stave
                // lines then stay evenly 5 apart across the barrel.
                int colour = (u + 12) % 5 == 0 ? 1 : TIMBER;  // staves
                if (u + v < -8) colour = SAND;
                if (d > 10.5) colour = u + v < 0 ? 6 : 1;          // rim
                if (d > 7.5 && d < 8.8) colour = 1;                // hoop
                if (d < 2) colour = 3;                             // bung
                plot(cx + u, cy + v, colour);
            }
    }
}

// An orchard tree in autumn, seen from above: a shadow on the ground, then
// clumps of leaves from the far side to the near, each lit from the top left
// and edged dark where it overlaps the next; a few red apples.
void tree(const art_piece& p) {
    fill_piece(p, 0);
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u)
            if (in_ellipse(u + 0.5, v + 0.5, 27, 28, 20, 19)) plot(p.x + u, p.y + v, 1);
    struct clump { double x, y, r; };
    // The order is the painting order: each clump covers those before it, and the largest, in the
    // middle, comes last to crown the tree.
    const clump clumps[] = {{32, 31, 10}, {15, 30, 9.5}, {31, 15, 9.5}, {22, 36, 9}, {36, 24, 9},
                            {14, 18, 9}, {23, 23, 11}};
    for (const clump& c : clumps)
        for (int v = 0; v < p.h; ++v)
            for (int u = 0; u < p.w; ++u) {
                const double du = u + 0.5 - c.x, dv = v + 0.5 - c.y, d = std::hypot(du, dv);
                if (d > c.r) continue;
                const double lit = -(du + dv) / (c.r * 1.3) + 0.15;
                int colour = lit > 0.45 ? BLAZE : lit > -0.15 ? FLAME : EMBER;
                const int leaf = hash_below(u, v, 61, 9);
                // One leaf in nine drops a step darker and another one in nine lifts flame to
                // blaze, which breaks up the three flat bands of light. The rim test follows so
                // that speckles cannot break a clump's outline.
                if (leaf == 0) colour = colour == BLAZE ? FLAME : colour == FLAME ? EMBER : 3;
                if (leaf == 1 && colour == FLAME) colour = BLAZE;
                if (d > c.r - 1.3) colour = lit > 0.3 ? FLAME : 1;
                plot(p.x + u, p.y + v, colour);
            }
    for (const auto& a : {std::pair{18, 26}, {30, 20}, {27, 34}, {37, 29}, {15, 15}}) {
        plot(p.x + a.first, p.y + a.second, 4);
        plot(p.x + a.first + 1, p.y + a.second, 4);
        plot(p.x + a.first, p.y + a.second + 1, 3);
        plot(p.x + a.first + 1, p.y + a.second + 1, 3);
        // Repeats the apple's top left pixel as a glint, so it has to follow the four body pixels.
        plot(p.x + a.first, p.y + a.second, 6);
    }
}

void channel(const art_piece& p, bool horizontal) {
    const int len = horizontal ? p.w : p.h, depth = horizontal ? p.h : p.w;
    for (int a = 0; a < len; ++a)
        for (int b = 0; b < depth; ++b) {
            int colour;
            if (b < 4 || b >= depth - 4) {
                // Counts from the outer edge inwards for both kerbs, so 0 is the outside and 3 the
                // pixel beside the flow.
                const int e = b < 4 ? b : depth - 1 - b;
                colour = e == 0 ? (b < 4 ? 6 : 1) : e == 3 ? 1 : ((a / 8) % 2 ? SAND : 6);
                if (e > 0 && e < 3 && a % 8 == 0) colour = MORTAR;
            } else {
                // Sampled by a along the channel, the direction in which lava repeats every 32
                // pixels. The kerb blocks repeat every 16, so a length that is a multiple of 32
                // joins without a seam.
                colour = lava(a, b, 63);
            }
            plot_along(p, horizontal, a, b, colour);
        }
}

// A timber bridge: an open deck between rails on posts.
void bridge(const art_piece& p, bool north_south) {
    // Gives the rail's colour at a along the bridge and e across the rail. The first 6 of every 16
    // pixels are a post; between posts e = 0 and e = 5 return the floor colour, so the rail is
    // narrower than its posts.
    paint_bridge_rails(p, north_south, [](int a, int e, int) {
        if (a % 16 < 6) return (a % 16 == 0 || e == 0) ? 6 : (a % 16 == 5 || e == 5) ? 1 : SAND;
        return (e == 1 || e == 2) ? (e == 1 ? SAND : TIMBER) : (e == 3 ? TIMBER : e == 4 ? 1 : 0);
    });
}

void diagonal(const art_piece& p, bool down) {
    // The remainder is taken twice because along may be negative: -1 becomes 15 and shades the end
    // of a course, where a plain remainder of -1 would match no case.
    paint_diagonal_band(p, down, 6, 3, 1, [](int along, int u, int v) {
        // Courses across the band every 8 pixels along it.
        const int m = ((along % 16) + 16) % 16;
        if (m == 0 || m == 1) return MORTAR;
        if (m == 2 || m == 3) return 5;
        if (m == 14 || m == 15) return 3;
        return brick_grain(u, v, 67);
    });
}

void grate(const art_piece& p) {
    // The dark fill is the depth behind the bars. The loop leaves it showing between them except
    // where an ember glows through.
    fill_piece(p, 1);
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            const bool rim = u == 0 || v == 0 || u == p.w - 1 || v == p.h - 1;
            if (rim) plot(p.x + u, p.y + v, u == 0 || v == 0 ? SAND : 1);
            else if (u % 3 == 1) plot(p.x + u, p.y + v, v % 4 == 0 ? 6 : MORTAR);
            else if (hash_below(u, v, 71, 9) == 0) plot(p.x + u, p.y + v, EMBER);
        }
}

void embers(const art_piece& p) {
    fill_piece(p, 0);
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            // Scaling the height by 1.2 flattens the heap: it reaches 5.8 pixels sideways but
            // about 4.8 up and down.
            const double d = std::hypot(u + 0.5 - p.w / 2.0, (v + 0.5 - p.h / 2.0) * 1.2);
            if (d > 5.8) continue;
            int colour = hash_below(u, v, 73, 3) == 0 ? 1 : 3;
            if (d < 4 && hash_below(u, v, 79, 2) == 0) colour = EMBER;
            if (d < 2.5) colour = hash_below(u, v, 83, 2) ? FLAME : BLAZE;
            plot(p.x + u, p.y + v, colour);
        }
}

void rubble(const art_piece& p) {
    fill_piece(p, 0);
    // Two broken bricks and a chip.
    fill_rect(p.x + 0, p.y + 1, 6, 3, 4);
    fill_rect(p.x + 0, p.y + 1, 6, 1, 5);
    fill_rect(p.x + 0, p.y + 3, 6, 1, 3);
    fill_rect(p.x + 5, p.y + 4, 5, 3, 4);
    fill_rect(p.x + 5, p.y + 4, 5, 1, 5);
    fill_rect(p.x + 5, p.y + 6, 5, 1, 3);
    fill_rect(p.x + 10, p.y + 1, 2, 2, SAND);
}

void brazier(const art_piece& p) {
    fill_piece(p, 0);
    const int bowl[] = {1, 1, 3, MORTAR};
    paint_dome(p.x, p.y, p.w, p.h, bowl, 4, 0.5);
    const int fire[] = {EMBER, FLAME, BLAZE, BLAZE};
    paint_dome(p.x + 2, p.y + 2, 8, 8, fire, 4, 1.0);
}

void niche(const art_piece& p) {
    const double cx = 22.5, cy = 22;
    // The opening is 29 pixels wide, u = 8 to 36, which matches the arch's radius of 14.5 about
    // 22.5, so the curve meets the straight sides at row 22 without a step. These numbers suit a
    // piece 45 wide.
    auto opening = [&](int u, int v) {
        if (u < 8 || u > 36 || v > 55) return false;
        return v >= 22 || std::hypot(u + 0.5 - cx, v + 0.5 - cy) <= 14.5;
    };
    // Brick all round, so that the niche can stand in a wall.
    brick_wall(p, 86);
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            const double d = std::hypot(u + 0.5 - cx, v + 0.5 - cy);
            if (v < 22 && d > 22.5) continue;
            int colour;
            if (v < 22 || d < 22.5) {
                // The arch: radial bricks.
                const double ang = std::atan2(v + 0.5 - cy, u + 0.5 - cx);
                // Above the centre the angle runs over half a turn, which is scaled to 0-9: nine
                // wedge bricks, alternating in tone, with mortar near each whole number.
                const double s = (ang + PI) / PI * 9;
                colour = std::fabs(s - std::round(s)) < 0.12 ? MORTAR : (static_cast<int>(s) % 2 ? 4 : 5);
                if (d > 21.5) colour = u < cx ? 6 : 1;
                if (v >= 22) colour = brick_grain(u, v, 87);
            } else {
                colour = brick_grain(u, v, 89);
            }
            if (v >= 22) {
                // Below the arch the bricks are smaller than those of a wall, 12 by 6, with odd
                // courses moved by 6. Row 30 starts course 5, whose joints fall at u = 6, 18, 30.
                const int course = v / 6, sa = (u + (course % 2) * 6) % 12;
                colour = (v % 6 == 0 || sa == 0) ? MORTAR : (v % 6 == 1 ? 5 : 4);
                if (u == 0) colour = 6;
                if (u == p.w - 1) colour = 1;
            }
            plot(p.x + u, p.y + v, colour);
        }
    // The opening is cut out after all the brickwork, so nothing above has to avoid it. The sill
    // comes later still and starts at row 56, just under the opening's last row.
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u)
            if (opening(u, v)) plot(p.x + u, p.y + v, 0);
    // Sandstone keystone and sill.
    sand_cap(p.x + 18, p.y, 9, 9);
    fill_rect(p.x + 4, p.y + 56, 37, 4, SAND);
    fill_rect(p.x + 4, p.y + 56, 37, 1, 6);
    fill_rect(p.x + 4, p.y + 59, 37, 1, 1);
}

// A gateway: a brick arch with sandstone springers over wooden doors.
void gate(const art_piece& p) {
    constexpr double r_out = ARCH_OUTER, r_in = ARCH_INNER;
    paint_arch_gateway(p, [&](const arch_pixel& px) {
        const int u = px.u, v = px.v;
        const double du = px.du, dv = px.dv, d = px.d;
        int colour;
        if (!px.opening) {
            if (dv < 0) {
                // Two rings of bricks set on end.
                const bool outer = d > (r_out + r_in) / 2;
                // The half circle is divided into 24 bricks in the outer ring and 18 in the inner,
                // and the outer is turned by half a brick so that joints of the two rings seldom
                // line up.
                const double a = std::atan2(dv, du) / PI * (outer ? 24 : 18) + (outer ? 0.5 : 0);
                colour = std::fabs(a - std::round(a)) < 0.1 ? MORTAR : brick_grain(u, v, 93);
                if (std::fabs(d - (r_out + r_in) / 2) < 0.6) colour = MORTAR;
                if (d > r_out - 1.2) colour = du + dv < 0 ? 6 : 1;
                if (d < r_in + 1.2) colour = du < 0 ? 1 : 5;
            } else {
                const int course = (v - 54) / 8, sa = (u + (course % 2) * 8) % 16;
                colour = ((v - 54) % 8 == 0 || sa == 0) ? MORTAR : (v - 54) % 8 == 1 ? 5 : brick_grain(u, v, 94);
                // The first course under the arch, rows 54-61, is recoloured as a sandstone block
                // with a lit top and dark foot.
                if (v < 62) colour = (v == 54 || u == 0) ? 6 : v == 61 ? 1 : SAND;  // springers
                if (u == 0) colour = 6;
                if (u == p.w - 1) colour = 1;
                if (std::fabs(std::fabs(du) - r_in) < 1.0) colour = du < 0 ? 5 : 1;
            }
        } else {
            // Oak doors: planks, iron straps with nails, a seam, handles.
            const int lu = static_cast<int>(std::fabs(du));
            // The doors are drawn from lu, the distance from the middle, so the two leaves mirror
            // each other and one handle position gives both rings. Planks are 9 wide, and each
            // later test lies over the earlier: grain, straps, seam, handle, and the threshold at
            // the bottom.
            colour = WOOD;
            if (lu % 9 == 8) colour = 1;
            else if (lu % 9 == 0) colour = SAND;
            if (hash_below(u, v / 4, 95, 13) == 0) colour = 1;
            for (int band : {38, 84})
                if (v >= band && v < band + 4) colour = v == band ? MORTAR : (u % 7 == 3 && v == band + 2) ? 6 : 1;
            if (lu < 1) colour = 1;
            if (std::fabs(std::hypot(lu - 7.0, v - 64.0) - 3) < 0.7) colour = BLAZE;
            if (v >= p.h - 5) colour = v == p.h - 5 ? 6 : v == p.h - 1 ? 1 : SAND;
        }
        return colour;
    });
    // The keystone goes over the finished arch. At 48 across and 16 wide it is centred on a
    // gateway 112 wide.
    sand_cap(p.x + 48, p.y, 16, 16);
}

void frieze(const art_piece& p) {
    fill_piece(p, SAND);
    fill_rect(p.x, p.y, p.w, 1, 6);
    fill_rect(p.x, p.y + p.h - 1, p.w, 1, 1);
    fill_rect(p.x, p.y + p.h - 2, p.w, 1, MORTAR);
    // Chevrons of brick and flame.
    for (int u = 0; u < p.w; ++u)
        for (int v = 2; v < p.h - 2; ++v) {
            // Slanting stripes repeat every 12 pixels: four of brick, lighter then darker, two of
            // flame, and six where the sandstone fill is left showing.
            const int m = (u + v) % 12;
            if (m < 4) plot(p.x + u, p.y + v, m < 2 ? 4 : 3);
            else if (m < 6) plot(p.x + u, p.y + v, FLAME);
        }
}

void corner(const art_piece& p) {
    brick_wall(p, 91);
    const int ramp[] = {MORTAR, MORTAR, SAND, 6, 6};
    // The dome is round, so the dark square under it remains visible at its four corners as
    // shadow. The insets of 3 and 9 centre the dome and its fire on a piece 24 across.
    fill_rect(p.x + 3, p.y + 3, 18, 18, 1);
    paint_dome(p.x + 3, p.y + 3, 18, 18, ramp, 5, 0.7);
    const int fire[] = {EMBER, FLAME, BLAZE};
    paint_dome(p.x + 9, p.y + 9, 6, 6, fire, 3, 1.0);
}

void letters() {
    int count = 0;
    const letter_shape* shapes = title_letters(&count);
    for (int i = 0; i < count; ++i) {
        const art_piece& p = *shapes[i].piece;
        fill_piece(p, 0);
        // Sandstone letters with a seam of fire along each stroke, and brick
        // courses in their faces.
        const shape_test& inside = shapes[i].inside;
        paint_shape(p.x, p.y, p.w, p.h, inside,
                    {6, MORTAR, 1, 2, [&](int u, int v) {
                         const double d = depth_inside(inside, u, v, 12);
                         // The bands are tested from the deepest outwards: blaze in the core, then
                         // flame, ember and a dark groove, with sandstone nearer the edge. A
                         // stroke too thin to reach a depth of 5.2 stays plain stone.
                         if (d >= 8.5) return hash_below(u, v, 5, 6) == 0 ? FLAME : BLAZE;
                         if (d >= 7.2) return FLAME;
                         if (d >= 6.2) return EMBER;
                         if (d >= 5.2) return 1;
                         // Adding the letter's index to the seed gives each letter its own grain.
                         const int g = sand_grain(u, v, 17 + i);
                         return (v % 10 == 0) ? MORTAR : g;
                     }});
    }
}

}  // namespace

// Some painters, such as the chimney and the kilns, leave the corners of their pieces untouched,
// so whatever the page held before this call shows there.
void draw_brick_kit() {
    draw_door_frames({6, SAND, MORTAR, 1});
    brick_wall(art::EDGE_H, 1);
    // Has to follow the bricks of the same piece, as brick_wall writes every pixel and would paint
    // over its effect.
    quiet_edge(art::EDGE_H);
    brick_wall(art::EDGE_V, 2);
    corner(art::CORNER);
    // Each wall piece has a seed of its own, so that walls set side by side in a room do not
    // repeat the same dark and light bricks.
    brick_wall(art::H32, 3);
    brick_wall(art::H64, 4);
    brick_wall(art::H96, 5);
    brick_wall(art::H128, 6);
    brick_wall(art::H192, 7);
    brick_wall(art::V32, 8);
    brick_wall(art::V64, 9);
    brick_wall(art::V96, 10);
    brick_wall(art::V128, 11);
    brick_wall(art::V192, 12);
    sand_cap(art::CAP16.x, art::CAP16.y, 16, 16);
    brick_pillar(art::PIL24);
    big_pier(art::PIL32);
    chimney(art::COL48);
    crate(art::BLK48);
    hearth(art::BLK64);
    kiln(art::SET80);
    workbench(art::SET96);
    vat(art::POOL);
    barrels(art::STATUE);
    tree(art::TREE);
    channel(art::CHAN_H, true);
    channel(art::CHAN_V, false);
    bridge(art::BRIDGE_NS, true);
    bridge(art::BRIDGE_EW, false);
    diagonal(art::DIAG_DOWN, true);
    diagonal(art::DIAG_UP, false);
    grate(art::GRATE);
    embers(art::RUNE);
    rubble(art::PEBBLES);
    brazier(art::LAMP);
    niche(art::NICHE);
    frieze(art::FRIEZE);
    gate(art::GATE);
    letters();
    great_kiln(art::GREAT_KILN);
}
