/*
 * Draws shapes, domes and gateways pixel by pixel on the graphics library's active page, which the
 * caller must have set. Callers hand in functions of local coordinates: one tells which pixels
 * belong to a shape, another gives their colours. paint_shape joins the two and finds the rims
 * itself, and the diagonal band is built on it; the arch and the rails plot directly. Nothing but
 * the library's fill style outlasts a call.
 */
#include "paint.h"

#include <cmath>
#include <vector>

#include "platform/graphics.h"

// Unsigned arithmetic wraps, so negative coordinates are allowed. The shifts bring high bits down,
// which matters for the remainder taken in hash_below.
uint32_t hash3(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(y) * 0x85EBCA77u + (h << 6) + (h >> 2);
    h ^= static_cast<uint32_t>(seed) * 0xC2B2AE3Du + (h << 6) + (h >> 2);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

int hash_below(int x, int y, int seed, int n) {
    return static_cast<int>(hash3(x, y, seed) % static_cast<uint32_t>(n));
}

void fill_rect(int x, int y, int w, int h, int colour) {
    if (w <= 0 || h <= 0) return;
    setfillstyle(SOLID_FILL, colour);
    bar(x, y, x + w - 1, y + h - 1);
}

void fill_piece(const art_piece& piece, int colour) {
    fill_rect(piece.x, piece.y, piece.w, piece.h, colour);
}

void plot(int x, int y, int colour) { putpixel(x, y, colour); }

void paint_shape(int x, int y, int w, int h, const shape_test& inside, const bevel_style& style) {
    std::vector<char> mask(static_cast<std::size_t>(w * h));
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) mask[static_cast<std::size_t>(v * w + u)] = inside(u, v);
    // Beyond the box the test itself decides, so a shape that runs on past
    // the box (a wall meant to be continued) gets no rim where it is cut.
    auto in = [&](int u, int v) {
        if (u >= 0 && v >= 0 && u < w && v < h) return mask[static_cast<std::size_t>(v * w + u)] != 0;
        return inside(u, v);
    };
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            if (!in(u, v)) continue;
            int colour = style.body(u, v);
            // The nearest end of the shape in the far and in the lit directions.
            bool far_edge = false, far_outline = false, lit_edge = false;
            // With rim_width 2 and a shape whose last column is u = 9, column 9 fails at d = 1 and
            // is both edge and outline, while column 8 fails at d = 2 and is edge only. The
            // diagonal probes close the rim at inner corners.
            for (int d = 1; d <= style.rim_width; ++d) {
                if (!in(u + d, v) || !in(u, v + d) || !in(u + d, v + d)) {
                    far_edge = true;
                    if (d == 1) far_outline = true;
                }
                if (!in(u - d, v) || !in(u, v - d) || !in(u - d, v - d)) lit_edge = true;
            }
            // Later lines win, so the far side overrides the lit one in thin parts. With rim_width
            // 1 an outline replaces the whole shade rim.
            if (lit_edge) colour = style.light;
            if (far_edge) colour = style.shade;
            if (far_outline && style.outline >= 0) colour = style.outline;
            putpixel(x + u, y + v, colour);
        }
}

bool in_ellipse(double u, double v, double cx, double cy, double rx, double ry) {
    const double a = (u - cx) / rx, b = (v - cy) / ry;
    return a * a + b * b <= 1.0;
}

void paint_dome(int x, int y, int w, int h, const int* ramp, int ramp_size, double height) {
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, rx = w / 2.0, ry = h / 2.0;
    const double lx = -0.55, ly = -0.6, lz = 0.58;
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            const double a = (u - cx) / rx, b = (v - cy) / ry;
            const double r2 = a * a + b * b;
            if (r2 > 1.0) continue;
            const double nz = std::sqrt(1.0 - r2) * height;
            const double len = std::sqrt(a * a + b * b + nz * nz);
            double lit = (a * lx + b * ly + nz * lz) / (len > 0 ? len : 1);
            // Maps light from -0.35 to 0.95 onto 0 to 1; the clamps below catch the rest. At the
            // exact centre with height 1, lit is 0.58 and becomes 0.715, which picks index 5 of a
            // ramp of 8.
            lit = (lit + 0.35) / 1.3;
            int index = static_cast<int>(lit * ramp_size);
            if (index < 0) index = 0;
            if (index >= ramp_size) index = ramp_size - 1;
            putpixel(x + u, y + v, ramp[index]);
        }
}

double depth_inside(const shape_test& inside, int u, int v, int cap) {
    double best = cap;
    // Searches the whole square of offsets, so the cost grows with the square of `cap`. A pixel
    // that is itself outside gives 0.
    for (int dv = -cap; dv <= cap; ++dv)
        for (int du = -cap; du <= cap; ++du) {
            const double d = std::sqrt(double(du * du + dv * dv));
            if (d < best && !inside(u + du, v + dv)) best = d;
        }
    return best;
}

int facet_colour(int u, int v, int w, int h, int left, int top, int far) {
    // Pixel centres scaled to -0.5 to 0.5, so the facets meet on the diagonals whatever the box's
    // proportions. Ties fall to the second test: in a square box, pixel (0, 0) is `top`.
    const double du = (u + 0.5) / w - 0.5, dv = (v + 0.5) / h - 0.5;
    if (std::fabs(du) > std::fabs(dv)) return du < 0 ? left : far;
    return dv < 0 ? top : far;
}

void paint_diagonal_band(const art_piece& p, bool down, int light, int shade, int outline,
                         const std::function<int(int along, int u, int v)>& texture) {
    fill_piece(p, 0);
    const int w = p.w;
    auto band = [w, down](int u, int v) {
        const int t = down ? u - v : u - (w - 1 - v);
        return t >= -11 && t <= 11;
    };
    // The band test knows no box, so the cut ends get no rim and pieces can join. As paint_shape
    // leaves other pixels alone, the floor has to be filled first.
    paint_shape(p.x, p.y, p.w, p.h, band,
                {light, shade, outline, 1, [down, w, &texture](int u, int v) {
                     return texture(down ? u + v : u + (w - 1 - v), u, v);
                 }});
}

void paint_arch_gateway(const art_piece& piece, const std::function<int(const arch_pixel&)>& colour) {
    const double cx = piece.w / 2.0;
    for (int v = 0; v < piece.h; ++v)
        for (int u = 0; u < piece.w; ++u) {
            const double du = u + 0.5 - cx, dv = v + 0.5 - ARCH_CENTRE_Y, d = std::hypot(du, dv);
            // Below the centre the frame takes the full width; above it the circle decides. On the
            // top row dv is -53.5, so the frame reaches about 16.5 to each side.
            const bool frame = dv >= 0 || d <= ARCH_OUTER;
            const bool opening = dv >= 0 ? std::fabs(du) < ARCH_INNER : d < ARCH_INNER;
            plot(piece.x + u, piece.y + v, frame ? colour(arch_pixel{u, v, du, dv, d, opening}) : 0);
        }
}

void paint_bridge_rails(const art_piece& piece, bool north_south, const rail_colour& rail) {
    fill_piece(piece, 0);
    const int len = north_south ? piece.h : piece.w, width = north_south ? piece.w : piece.h;
    for (int side = 0; side < 2; ++side) {
        const int b0 = side == 0 ? 0 : width - 6;
        for (int a = 0; a < len; ++a)
            for (int b = b0; b < b0 + 6; ++b) plot_along(piece, !north_south, a, b, rail(a, b - b0, len));
    }
}

void plot_along(const art_piece& piece, bool along_x, int a, int b, int colour) {
    if (along_x)
        plot(piece.x + a, piece.y + b, colour);
    else
        plot(piece.x + b, piece.y + a, colour);
}
