/*
 * Converts between window and page pixels and derives new views; zooming and panning both end in
 * clamped, which keeps them on the page.
 */
#include "edit/view_model.h"

#include <algorithm>

#include "platform/graphics.h"

namespace {

// Division that rounds towards minus infinity, for pointers left of or
// above the window.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// Left of the window at zoom 4, wx -1 gives v.x - 1; plain division would give v.x.
int page_x(const page_view& v, int wx) { return v.x + floor_div(wx, v.zoom); }
int page_y(const page_view& v, int wy) { return v.y + floor_div(wy, v.zoom); }
int window_x(const page_view& v, int px) { return (px - v.x) * v.zoom; }
int window_y(const page_view& v, int py) { return (py - v.y) * v.zoom; }

page_view clamped(page_view v) {
    // Zoom is settled first, as the limits below depend on it: at 1 only position 0 is left.
    v.zoom = v.zoom >= 4 ? 4 : v.zoom >= 2 ? 2 : 1;
    v.x = std::clamp(v.x, 0, SCREEN_WIDTH - SCREEN_WIDTH / v.zoom);
    v.y = std::clamp(v.y, 0, SCREEN_HEIGHT - SCREEN_HEIGHT / v.zoom);
    return v;
}

page_view zoomed(const page_view& v, int zoom, int wx, int wy) {
    const int px = page_x(v, wx), py = page_y(v, wy);
    page_view out;
    out.zoom = zoom;
    // From x 0 at zoom 1, wx 100 going to zoom 2 gives 100 - 50 = 50.
    out.x = px - floor_div(wx, zoom);
    out.y = py - floor_div(wy, zoom);
    return clamped(out);
}

int next_zoom(int zoom) { return zoom == 1 ? 2 : zoom == 2 ? 4 : 1; }

page_view panned(const page_view& start, int dx, int dy) {
    page_view out = start;
    out.x = start.x - dx / start.zoom;
    out.y = start.y - dy / start.zoom;
    return clamped(out);
}

bool panel_on_top(bool on_top, int y, int height, int margin) {
    // Between the two bands the panel stays where it is, so it does not flip back and forth.
    if (on_top && y < height + margin) return false;
    if (!on_top && y >= SCREEN_HEIGHT - height - margin) return true;
    return on_top;
}
