#include "edit/overlay_draw.h"

#include <algorithm>
#include <cstdlib>

#include "platform/graphics.h"
#include "platform/pointer.h"
#include "platform/text_glyphs.h"

namespace {

// The small font at 4/10 of its units: capitals about 8 pixels high.
constexpr int TEXT_NUM = 4, TEXT_DEN = 10;

// Division truncates towards zero, so the half added takes the sign of v and both directions round
// alike: 7 gives 33 / 10 = 3, and -7 gives -3.
int scaled(int v) { return (v * TEXT_NUM + (v >= 0 ? TEXT_DEN / 2 : -TEXT_DEN / 2)) / TEXT_DEN; }

// The colour laid over what the overlay holds there: a mark drawn over the
// zoomed page or another mark lets it show through as its alpha says.
uint32_t over(uint32_t top, uint32_t under) {
    const uint32_t a = top >> 24, b = under >> 24;
    if (a == 255 || b == 0) return top;
    if (a == 0) return under;
    uint32_t out = (a + b * (255 - a) / 255) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t t = top >> shift & 255, u = under >> shift & 255;
        out |= ((t * a + u * (255 - a)) / 255) << shift;
    }
    return out;
}

}  // namespace

void mark_pixel(int x, int y, uint32_t colour) {
    if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) return;
    uint32_t& p = overlay_pixels()[y * SCREEN_WIDTH + x];
    p = over(colour, p);
}

void mark_fill(int x1, int y1, int x2, int y2, uint32_t colour) {
    if (!clip_box_to_screen(x1, y1, x2, y2)) return;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            uint32_t& p = overlay_pixels()[y * SCREEN_WIDTH + x];
            p = over(colour, p);
        }
}

void mark_frame(int x1, int y1, int x2, int y2, uint32_t colour) {
    mark_line(x1, y1, x2, y1, colour);
    mark_line(x1, y2, x2, y2, colour);
    mark_line(x1, y1, x1, y2, colour);
    mark_line(x2, y1, x2, y2, colour);
}

void mark_line(int x1, int y1, int x2, int y2, uint32_t colour) {
    for_each_line_point(x1, y1, x2, y2, [colour](int x, int y) { mark_pixel(x, y, colour); });
}

void mark_dashed_frame(int x1, int y1, int x2, int y2, uint32_t first, uint32_t second) {
    // The loops and the dash offsets both count up from the smaller corner.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    for (int x = x1; x <= x2; ++x) {
        // Offsets 0 to 3 take the first colour, 4 to 7 the second, 8 to 11 the first again.
        const uint32_t colour = (x - x1) / 4 % 2 ? second : first;
        mark_pixel(x, y1, colour);
        mark_pixel(x, y2, colour);
    }
    for (int y = y1; y <= y2; ++y) {
        const uint32_t colour = (y - y1) / 4 % 2 ? second : first;
        mark_pixel(x1, y, colour);
        mark_pixel(x2, y, colour);
    }
}

int mark_text_width(const std::string& text) {
    const glyph_font& font = small_glyphs();
    int width = 0;
    for (char c : text) {
        const int i = static_cast<unsigned char>(c) - GLYPH_FIRST;
        // Each advance is rounded before it is added, as in mark_text, so the width equals the
        // distance that function moves x.
        if (i >= 0 && i < GLYPH_COUNT) width += scaled(font.glyphs[i].advance);
    }
    return width;
}

int mark_text(int x, int y, const std::string& text, uint32_t colour) {
    const glyph_font& font = small_glyphs();
    for (char c : text) {
        // Plain char may be signed; without the cast, bytes above 127 would give negative values.
        const int i = static_cast<unsigned char>(c) - GLYPH_FIRST;
        if (i < 0 || i >= GLYPH_COUNT) continue;
        const glyph_entry& g = font.glyphs[i];
        bool pen = false;
        int last_x = 0, last_y = 0;
        for (int k = 0; k < g.count; ++k) {
            const glyph_vertex& v = font.vertices[g.first + k];
            // The marker breaks the stroke, so the next vertex starts a new one instead of being
            // joined to the last.
            if (v.x == GLYPH_PEN_UP) {
                pen = false;
                continue;
            }
            const int px = x + scaled(v.x), py = y + scaled(v.y - font.cap_top);
            if (pen) mark_line(last_x, last_y, px, py, colour);
            else mark_pixel(px, py, colour);
            pen = true;
            last_x = px;
            last_y = py;
        }
        x += scaled(g.advance);
    }
    return x;
}
