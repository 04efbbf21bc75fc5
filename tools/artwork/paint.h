// Drawing helpers of the artwork generator: filled shapes, shading of masks
// and a fixed hash for textures, so that every run draws the same pixels.
#pragma once
#include <cstdint>
#include <functional>

#include "art_map.h"

// Deterministic noise: the same arguments always give the same value.
uint32_t hash3(int x, int y, int seed);
// 0 .. n-1 from the hash.
int hash_below(int x, int y, int seed, int n);

void fill_rect(int x, int y, int w, int h, int colour);
void fill_piece(const art_piece& piece, int colour);
void plot(int x, int y, int colour);
// A pixel of a lengthwise piece: `a` along its length, `b` across it; the
// length runs along x when along_x, else along y.
void plot_along(const art_piece& piece, bool along_x, int a, int b, int colour);

// A bridge's two rails, 6 pixels wide along both long edges of a piece
// that runs north-south or east-west, on a floor of colour 0: rail(a, e,
// len) gives the colour at `a` along the length and `e` (0 to 5) across the
// rail from its outer edge.
using rail_colour = std::function<int(int a, int e, int len)>;
void paint_bridge_rails(const art_piece& piece, bool north_south, const rail_colour& rail);

// A gateway in the full width of a piece: a round arch (centred at
// ARCH_CENTRE_Y, outer radius ARCH_OUTER) over straight jambs, round an
// opening ARCH_INNER wide on each side of the middle. Colour 0 outside the
// arch; colour(pixel) for every pixel of the frame and of the opening.
constexpr double ARCH_CENTRE_Y = 54, ARCH_OUTER = 56, ARCH_INNER = 40;
struct arch_pixel {
    int u, v;          // in the piece
    double du, dv, d;  // from the arch's centre, and the distance
    bool opening;
};
void paint_arch_gateway(const art_piece& piece, const std::function<int(const arch_pixel&)>& colour);

// A shape inside a w x h box at (x, y), given by a test of local coordinates.
using shape_test = std::function<bool(int u, int v)>;

// How a shape is coloured: the rim facing the light (up and left), the rim
// facing away, an outline one pixel outside the far rim, and the body colour
// chosen per pixel.
struct bevel_style {
    int light;        // rim on the lit sides
    int shade;        // rim on the far sides
    int outline;      // outermost ring of the far sides; -1 for none
    int rim_width;    // width of both rims
    std::function<int(int u, int v)> body;
};

// Fills every pixel of the box for which `inside` holds, shading its edges by
// the direction in which the shape ends. Pixels outside are left untouched.
void paint_shape(int x, int y, int w, int h, const shape_test& inside, const bevel_style& style);

// Lit sphere or dome inside a w x h box: the colour at each pixel is chosen
// from `ramp` (dark to light) by the angle to a light from the top left.
void paint_dome(int x, int y, int w, int h, const int* ramp, int ramp_size, double height);

// Distance from (u, v) to the nearest point outside the shape, up to `cap`.
double depth_inside(const shape_test& inside, int u, int v, int cap);

// Ellipse test in box coordinates: centre (cx, cy), radii rx, ry.
bool in_ellipse(double u, double v, double cx, double cy, double rx, double ry);

// Which of four facets meeting at the centre of a w x h box holds (u, v):
// gives `left`, `top` or, for the right and bottom facets, `far`.
int facet_colour(int u, int v, int w, int h, int left, int top, int far);

// A diagonal wall piece: a band 23 pixels across from corner to corner of the
// piece (top left to bottom right when `down`, else bottom left to top right)
// on floor, shaded with `style`, whose body colour is given by `texture` from
// the distance along the band and the pixel.
void paint_diagonal_band(const art_piece& p, bool down, int light, int shade, int outline,
                         const std::function<int(int along, int u, int v)>& texture);
