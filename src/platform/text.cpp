#include "platform/text.h"

#include <cstring>

#include "platform/graphics.h"
#include "platform/text_glyphs.h"

// Generated at configure time from futural.jhf and futuram.jhf.
extern const char font_small_jhf[];
extern const char font_sans_jhf[];

namespace {

// A scale factor num / den, kept exact so that rounding never depends on
// floating-point error.
struct scale_ratio {
    int num, den;
};

int font_number = SMALL_FONT;
int char_size = 5;
int justify_horizontal = LEFT_TEXT;
int justify_vertical = TOP_TEXT;

constexpr int BOTTOM_TEXT = 0;

int floor_div(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// floor(v * scale + 1/2): column offsets, advances and heights.
int round_scaled(int v, scale_ratio s) { return floor_div(2 * v * s.num + s.den, 2 * s.den); }

// Row offsets from the cap line truncate toward it, so a line of letters keeps
// within top..top + floor(28 * scale): at font 3 size 4, lines textheight + 1
// apart keep a blank row between descenders and capitals, and the dot of i
// (half a pixel above the capitals at font 2 size 5) stays on the top row.
int truncate_scaled(int v, scale_ratio s) { return v * s.num / s.den; }

const glyph_font& current_glyphs() {
    return font_number == SANS_SERIF_FONT ? sans_glyphs() : small_glyphs();
}

// Font 2 scales by size / 10, font 3 by size * 0.275 (= 11 * size / 40).
scale_ratio current_scale() {
    if (font_number == SANS_SERIF_FONT) return {11 * char_size, 40};
    return {char_size, 10};
}

// Characters outside 32..126 have no glyph: they draw nothing and take no room.
const glyph_entry* glyph_for(const glyph_font& font, char c) {
    const int code = static_cast<unsigned char>(c) - GLYPH_FIRST;
    if (code < 0 || code >= GLYPH_COUNT) return nullptr;
    return &font.glyphs[code];
}

int width_of(const glyph_font& font, scale_ratio s, const char* text) {
    int width = 0;
    for (const char* p = text; *p; ++p)
        if (const glyph_entry* g = glyph_for(font, *p)) width += round_scaled(g->advance, s);
    return width;
}

int height_of(const glyph_font& font, scale_ratio s) {
    return round_scaled(font.descender_bottom - font.cap_top, s);
}

// Strokes one glyph with its left bound at column pen and the cap line at row
// top.
void draw_glyph(const glyph_font& font, const glyph_entry& g, scale_ratio s, int pen, int top) {
    int last_x = 0, last_y = 0, stroke_length = 0;
    const glyph_vertex* v = &font.vertices[g.first];
    for (int i = 0; i <= g.count; ++i) {
        if (i == g.count || v[i].x == GLYPH_PEN_UP) {
            if (stroke_length == 1) line(last_x, last_y, last_x, last_y);
            stroke_length = 0;
            continue;
        }
        const int x = pen + round_scaled(v[i].x, s);
        const int y = top + truncate_scaled(v[i].y - font.cap_top, s);
        if (stroke_length > 0) line(last_x, last_y, x, y);
        last_x = x;
        last_y = y;
        ++stroke_length;
    }
}

glyph_font load_font(const char* text) {
    glyph_font font;
    parse_jhf(text, &font);
    return font;
}

int code_digits(const char* field, int length) {
    int value = 0;
    bool any = false;
    for (int i = 0; i < length; ++i) {
        if (field[i] == ' ' && !any) continue;
        if (field[i] < '0' || field[i] > '9') return -1;
        value = value * 10 + (field[i] - '0');
        any = true;
    }
    return any ? value : -1;
}

bool line_break(char c) { return c == '\n' || c == '\r'; }

// Fills font->glyphs from the text; false on a malformed line.
bool read_glyphs(const char* text, glyph_font* font) {
    const char* p = text;
    int used = 0;
    int glyph = 0;
    while (glyph < GLYPH_COUNT && *p) {
        if (line_break(*p)) {
            ++p;
            continue;
        }
        char header[8];
        for (int i = 0; i < 8; ++i) {
            if (p[i] == '\0' || line_break(p[i])) return false;
            header[i] = p[i];
        }
        p += 8;
        const int pairs = code_digits(header + 5, 3);
        if (pairs < 1) return false;

        // The pairs may run on over the following lines.
        auto next = [&p]() -> char {
            while (line_break(*p)) ++p;
            return *p ? *p++ : '\0';
        };
        glyph_entry& entry = font->glyphs[glyph];
        entry.first = static_cast<uint16_t>(used);
        int left = 0;
        bool pen_up = true;
        for (int k = 0; k < pairs; ++k) {
            const char a = next(), b = next();
            if (a == '\0' || b == '\0') return false;
            if (k == 0) {
                left = a - 'R';
                const int advance = b - a;
                if (advance < 0 || advance > 255) return false;
                entry.advance = static_cast<uint8_t>(advance);
                continue;
            }
            const bool lift = (a == ' ' && b == 'R');
            if (lift && pen_up) continue;
            if (used >= GLYPH_VERTEX_LIMIT) return false;
            glyph_vertex& v = font->vertices[used++];
            if (lift) {
                v = {GLYPH_PEN_UP, 0};
            } else {
                v = {static_cast<int8_t>(a - 'R' - left), static_cast<int8_t>(b - 'R')};
            }
            pen_up = lift;
        }
        if (pen_up && used > entry.first) --used;  // drop a trailing pen-up
        entry.count = static_cast<uint16_t>(used - entry.first);
        while (*p && !line_break(*p)) ++p;  // trailing blanks
        ++glyph;
        font->glyph_count = glyph;
        font->vertex_count = used;
    }
    return glyph == GLYPH_COUNT;
}

}  // namespace

bool parse_jhf(const char* text, glyph_font* font) {
    std::memset(font, 0, sizeof *font);
    const bool complete = read_glyphs(text, font);

    // Vertical metrics from the ink of the capitals and the descenders.
    auto extent = [font](const char* chars, bool top) {
        int best = 0;
        bool any = false;
        for (const char* c = chars; *c; ++c) {
            const glyph_entry& g = font->glyphs[*c - GLYPH_FIRST];
            for (int i = 0; i < g.count; ++i) {
                const glyph_vertex& v = font->vertices[g.first + i];
                if (v.x == GLYPH_PEN_UP) continue;
                if (!any || (top ? v.y < best : v.y > best)) best = v.y;
                any = true;
            }
        }
        return any ? best : (top ? -12 : 16);
    };
    font->cap_top = extent("ABCDEFGHIJKLMNOPQRSTUVWXYZ", true);
    font->descender_bottom = extent("gjpqy", false);
    return complete;
}

const glyph_font& small_glyphs() {
    static const glyph_font font = load_font(font_small_jhf);
    return font;
}

namespace {

// The sans-serif font's word space is narrowed from 16 units to 11, so that
// "1. " is 46 pixels wide at size 4: the high-score table's names, drawn
// after their row numbers from x 22, then start at x 68, where name entry
// types them ("10. " from x 0 lands there too).
constexpr uint8_t SANS_SPACE_ADVANCE = 11;

glyph_font load_sans_font() {
    glyph_font font = load_font(font_sans_jhf);
    font.glyphs[' ' - GLYPH_FIRST].advance = SANS_SPACE_ADVANCE;
    return font;
}

}  // namespace

const glyph_font& sans_glyphs() {
    static const glyph_font font = load_sans_font();
    return font;
}

// Text is always horizontal; sizes outside 1..10 are clamped.
void settextstyle(int font, int /*direction*/, int size) {
    font_number = font == SANS_SERIF_FONT ? SANS_SERIF_FONT : SMALL_FONT;
    char_size = size < 1 ? 1 : (size > 10 ? 10 : size);
}

// Vertical 2 puts y at the top of the capitals, 1 at the middle of the text
// height and 0 at the bottom of the descenders; anything else counts as 2.
void settextjustify(int horizontal, int vertical) {
    justify_horizontal = (horizontal >= LEFT_TEXT && horizontal <= RIGHT_TEXT) ? horizontal : LEFT_TEXT;
    justify_vertical = (vertical >= BOTTOM_TEXT && vertical <= TOP_TEXT) ? vertical : TOP_TEXT;
}

int textwidth(const char* text) {
    if (text == nullptr) return 0;
    return width_of(current_glyphs(), current_scale(), text);
}

int textheight(const char* /*text*/) { return height_of(current_glyphs(), current_scale()); }

// Each glyph starts at a whole pen column and moves the pen by its own rounded
// advance, so text drawn in pieces lines up with the same text drawn whole.
void outtextxy(int x, int y, const char* text) {
    if (text == nullptr) return;
    const glyph_font& font = current_glyphs();
    const scale_ratio s = current_scale();
    int pen = x;
    if (justify_horizontal == CENTER_TEXT) pen = x - width_of(font, s, text) / 2;
    if (justify_horizontal == RIGHT_TEXT) pen = x - width_of(font, s, text);
    int top = y;
    if (justify_vertical == CENTER_TEXT) top = y - height_of(font, s) / 2;
    if (justify_vertical == BOTTOM_TEXT) top = y - height_of(font, s);
    for (const char* p = text; *p; ++p) {
        const glyph_entry* g = glyph_for(font, *p);
        if (g == nullptr) continue;
        draw_glyph(font, *g, s, pen, top);
        pen += round_scaled(g->advance, s);
    }
}
