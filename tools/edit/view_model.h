// How the editor's window shows the page: whole, or zoomed 2 or 4 times
// onto a part of it that can be panned; and where the panel stands so that
// it keeps out of the pointer's way. Plain arithmetic, tested headless.
#pragma once

// The page pixel at the window's top left, and the zoom.
struct page_view {
    int zoom = 1;
    int x = 0, y = 0;
};

// The page pixel under window pixel w (on either axis; the pointer may be
// off the window during a drag, and the pixel then off the page).
int page_x(const page_view& v, int wx);
int page_y(const page_view& v, int wy);
// The window pixel of a page pixel's top left corner.
int window_x(const page_view& v, int px);
int window_y(const page_view& v, int py);
// The view kept on the page: every window pixel shows a page pixel.
page_view clamped(page_view v);
// The view at another zoom (1, 2 or 4) that keeps the page pixel under
// window pixel (wx, wy) under it.
page_view zoomed(const page_view& v, int zoom, int wx, int wy);
// The next zoom of the cycle 1, 2, 4, 1.
int next_zoom(int zoom);
// The view `start` dragged by (dx, dy) window pixels: the page follows the
// pointer.
page_view panned(const page_view& start, int dx, int dy);

// Whether the panel, `height` rows high, stands at the top of the window
// after the pointer moved to row y: it goes to the foot when the pointer
// comes within `margin` rows of it at the top, and back up when the pointer
// comes as near it at the foot.
bool panel_on_top(bool on_top, int y, int height, int margin);
