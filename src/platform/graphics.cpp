#include "platform/graphics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/driver.h"
#include "platform/observer.h"

namespace {

uint8_t pages[PAGE_COUNT][SCREEN_HEIGHT][SCREEN_WIDTH];
int active_page = 0;
int draw_colour = 15;
int fill_colour = 15;
bool active = false;
bool driver_registered = false;
bool closing_told = false;
int last_result = grOk;
char error_text[256] = "";

rgb6 registers[COLOUR_COUNT];

// Changes of page 0 since the window driver last took them.
page_changes changes = {true, false, {}};

// The standard 16 EGA colours as 6-bit red, green, blue.
constexpr rgb6 ega_colours[COLOUR_COUNT] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// The registers back to the standard 16 EGA colours.
void reset_palette() {
    std::memcpy(registers, ega_colours, sizeof registers);
    changes.palette = true;
}

inline void mark_row(int page, int y) {
    if (page == 0) {
        changes.rows[y] = 1;
        changes.any_row = true;
    }
}

inline void plot(int x, int y, int colour) {
    if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) return;
    pages[active_page][y][x] = static_cast<uint8_t>(colour & 15);
    mark_row(active_page, y);
}

// Fills columns x1..x2 of row y of the active page; the caller clips.
inline void fill_span(int y, int x1, int x2, int colour) {
    std::memset(&pages[active_page][y][x1], colour & 15, static_cast<std::size_t>(x2 - x1 + 1));
    mark_row(active_page, y);
}

int planes_row_bytes(int width) { return (width + 7) / 8; }

}  // namespace

const rgb6* standard_colours() { return ega_colours; }

int registerbgidriver() {
    driver_registered = true;
    return 0;
}

void initgraph(int* driver, int* mode, const char* /*path*/) {
    last_result = grOk;
    if (!driver_registered || driver == nullptr || *driver != VGA || mode == nullptr ||
        *mode != VGAHI) {
        last_result = grInvalidDriver;
        std::snprintf(error_text, sizeof error_text, "Invalid device driver file");
        return;
    }
    char reason[200] = "";
    if (!open_display(reason, sizeof reason)) {
        last_result = grNotDetected;
        std::snprintf(error_text, sizeof error_text, "Graphics hardware not detected (%s)", reason);
        return;
    }
    std::memset(pages, 0, sizeof pages);
    reset_palette();
    active_page = 0;
    draw_colour = 15;
    fill_colour = 15;
    std::memset(changes.rows, 1, sizeof changes.rows);
    changes.any_row = true;
    active = true;
}

int graphresult() {
    int result = last_result;
    last_result = grOk;
    return result;
}

const char* grapherrormsg(int code) {
    switch (code) {
        case grOk: return "No error";
        case grNotDetected:
        case grInvalidDriver: return error_text;
        default: return "Graphics error";
    }
}

void closegraph() {
    if (!active) return;
    if (!closing_told) {
        closing_told = true;
        if (observer().graphics_closing) observer().graphics_closing();
    }
    active = false;
    close_display();
}

bool graphics_active() { return active; }

int getmaxx() { return SCREEN_WIDTH - 1; }
int getmaxy() { return SCREEN_HEIGHT - 1; }

void setactivepage(int page) {
    if (page >= 0 && page < PAGE_COUNT) active_page = page;
}
int getactivepage() { return active_page; }

// Page 0 is always the page shown.
// Page 0 is always the one shown. Naming it shows what it holds at once, as
// the display did the moment it was switched, instead of at the next wait.
void setvisualpage(int /*page*/) {
    if (display_is_open()) display().present();
}

void cleardevice() {
    std::memset(pages[active_page], 0, sizeof pages[active_page]);
    if (active_page == 0) {
        std::memset(changes.rows, 1, sizeof changes.rows);
        changes.any_row = true;
    }
}

void setcolor(int colour) { draw_colour = colour & 15; }

void putpixel(int x, int y, int colour) { plot(x, y, colour); }

int getpixel(int x, int y) {
    if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) return 0;
    return pages[active_page][y][x];
}

// Bresenham's line, the same pixels whichever end comes first.
void line(int x1, int y1, int x2, int y2) {
    for_each_line_point(x1, y1, x2, y2, [](int x, int y) { plot(x, y, draw_colour); });
}

// Midpoint circle; radius 2 gives the 12-pixel ring of the player.
void circle(int cx, int cy, int radius) {
    int x = 0, y = radius, d = 1 - radius;
    while (x <= y) {
        const int px[8] = {x, -x, x, -x, y, -y, y, -y};
        const int py[8] = {y, y, -y, -y, x, x, -x, -x};
        for (int i = 0; i < 8; ++i) plot(cx + px[i], cy + py[i], draw_colour);
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
}

void rectangle(int x1, int y1, int x2, int y2) {
    line(x1, y1, x2, y1);
    line(x1, y2, x2, y2);
    line(x1, y1, x1, y2);
    line(x2, y1, x2, y2);
}

void setfillstyle(int /*pattern*/, int colour) { fill_colour = colour & 15; }

bool clip_box_to_screen(int& x1, int& y1, int& x2, int& y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, SCREEN_WIDTH - 1);
    y2 = std::min(y2, SCREEN_HEIGHT - 1);
    return x1 <= x2 && y1 <= y2;
}

void bar(int x1, int y1, int x2, int y2) {
    if (!clip_box_to_screen(x1, y1, x2, y2)) return;
    for (int y = y1; y <= y2; ++y) fill_span(y, x1, x2, fill_colour);
}

unsigned imagesize(int x1, int y1, int x2, int y2) {
    long w = std::labs(static_cast<long>(x2) - x1) + 1;
    long h = std::labs(static_cast<long>(y2) - y1) + 1;
    long size = 6 + 4 * ((w + 7) / 8) * h;
    return size > 65535 ? 0u : static_cast<unsigned>(size);
}

void getimage(int x1, int y1, int x2, int y2, unsigned char* block) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    const int row_bytes = planes_row_bytes(w);
    block[0] = static_cast<unsigned char>((w - 1) & 0xFF);
    block[1] = static_cast<unsigned char>((w - 1) >> 8);
    block[2] = static_cast<unsigned char>((h - 1) & 0xFF);
    block[3] = static_cast<unsigned char>((h - 1) >> 8);
    // Bytes first_whole..end_whole-1 of a row take eight pixels that all lie
    // inside the block and on the page.
    const int first_whole = x1 >= 0 ? 0 : (-x1 + 7) / 8;
    const int end_whole = x1 >= SCREEN_WIDTH ? 0 : std::min(w / 8, (SCREEN_WIDTH - x1) / 8);
    unsigned char* out = block + 4;
    for (int row = 0; row < h; ++row) {
        const int y = y1 + row;
        const bool row_on_page = y >= 0 && y < SCREEN_HEIGHT;
        unsigned char* p3 = out;
        unsigned char* p2 = out + row_bytes;
        unsigned char* p1 = out + 2 * row_bytes;
        unsigned char* p0 = out + 3 * row_bytes;
        // Eight pixels at a time into one byte of each plane, leftmost pixel
        // in the top bit; pixels off the page and pad bits are 0.
        for (int byte = 0; byte < row_bytes; ++byte) {
            if (row_on_page && byte >= first_whole && byte < end_whole) {
                // Bit k of each of the eight bytes, gathered by one
                // multiplication, the first byte into the top bit.
                const uint8_t* in = &pages[active_page][y][x1 + 8 * byte];
                for (; byte < end_whole; ++byte, in += 8) {
                    uint64_t eight;
                    std::memcpy(&eight, in, sizeof eight);
                    constexpr uint64_t low_bits = 0x0101010101010101ull, gather = 0x8040201008040201ull;
                    p3[byte] = static_cast<unsigned char>((((eight >> 3) & low_bits) * gather) >> 56);
                    p2[byte] = static_cast<unsigned char>((((eight >> 2) & low_bits) * gather) >> 56);
                    p1[byte] = static_cast<unsigned char>((((eight >> 1) & low_bits) * gather) >> 56);
                    p0[byte] = static_cast<unsigned char>(((eight & low_bits) * gather) >> 56);
                }
                if (byte == row_bytes) break;
            }
            unsigned b3 = 0, b2 = 0, b1 = 0, b0 = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int c = 8 * byte + bit, px = x1 + c;
                const unsigned colour = (c < w && px >= 0 && px < SCREEN_WIDTH && row_on_page)
                                            ? pages[active_page][y][px]
                                            : 0u;
                b3 = (b3 << 1) | ((colour >> 3) & 1u);
                b2 = (b2 << 1) | ((colour >> 2) & 1u);
                b1 = (b1 << 1) | ((colour >> 1) & 1u);
                b0 = (b0 << 1) | (colour & 1u);
            }
            p3[byte] = static_cast<unsigned char>(b3);
            p2[byte] = static_cast<unsigned char>(b2);
            p1[byte] = static_cast<unsigned char>(b1);
            p0[byte] = static_cast<unsigned char>(b0);
        }
        out += 4 * row_bytes;
    }
}

namespace {

// plane_spread[b]: the eight pixels of plane byte b as eight bytes of 0 or 1,
// leftmost pixel (the byte's top bit) first in memory.
struct spread_table {
    uint64_t entry[256];
    spread_table() {
        for (int b = 0; b < 256; ++b) {
            uint8_t pixels[8];
            for (int i = 0; i < 8; ++i) pixels[i] = static_cast<uint8_t>((b >> (7 - i)) & 1);
            std::memcpy(&entry[b], pixels, 8);
        }
    }
};
const spread_table plane_spread;

// The eight pixels of byte `byte` of a block row (four plane rows of
// row_bytes each from in, plane 3 first), leftmost first in memory.
inline uint64_t eight_pixels(const unsigned char* in, std::size_t row_bytes, std::size_t byte) {
    return plane_spread.entry[in[3 * row_bytes + byte]] |
           (plane_spread.entry[in[2 * row_bytes + byte]] << 1) |
           (plane_spread.entry[in[row_bytes + byte]] << 2) | (plane_spread.entry[in[byte]] << 3);
}

// What a put at (x, y) draws: w columns and `rows` rows (0 when the put is
// skipped), each row of the block row_bytes per plane.
struct put_area {
    int w = 0, rows = 0;
    std::size_t row_bytes = 0;
};

put_area put_area_of(int x, int y, const unsigned char* block, std::size_t size) {
    put_area area;
    if (block == nullptr || size < 4 || x < 0 || y < 0) return area;
    const int w = (block[0] | (block[1] << 8)) + 1;
    const int h = (block[2] | (block[3] << 8)) + 1;
    if (x + (w - 1) > SCREEN_WIDTH - 1) return area;
    area.w = w;
    area.row_bytes = static_cast<std::size_t>(planes_row_bytes(w));
    const std::size_t rows_held = (size - 4) / (4 * area.row_bytes);
    area.rows = static_cast<int>(
        std::min<std::size_t>({static_cast<std::size_t>(h), rows_held,
                               static_cast<std::size_t>(std::max(0, SCREEN_HEIGHT - y))}));
    return area;
}

// The first open column at or right of x, shortening the path walked.
inline int first_open(uint16_t* row, int x) {
    int root = x;
    while (row[root] != root) root = row[root];
    while (row[x] != root) {
        const int next = row[x];
        row[x] = static_cast<uint16_t>(root);
        x = next;
    }
    return root;
}

}  // namespace

void putimage(int x, int y, const unsigned char* block, std::size_t size, int /*op*/) {
    const put_area area = put_area_of(x, y, block, size);
    if (area.rows == 0) return;
    const unsigned char* in = block + 4;
    for (int row = 0; row < area.rows; ++row, in += 4 * area.row_bytes) {
        uint8_t* dest = &pages[active_page][y + row][x];
        for (std::size_t byte = 0; byte < area.row_bytes; ++byte) {
            const uint64_t pixels = eight_pixels(in, area.row_bytes, byte);
            const int count = std::min(8, area.w - static_cast<int>(8 * byte));
            std::memcpy(dest + 8 * byte, &pixels, static_cast<std::size_t>(count));
        }
        mark_row(active_page, y + row);
    }
}

void clear_cover(page_cover* cover) {
    for (auto& row : cover->next_open)
        for (int x = 0; x <= SCREEN_WIDTH; ++x) row[x] = static_cast<uint16_t>(x);
    cover->open = SCREEN_WIDTH * SCREEN_HEIGHT;
}

void putimage_under(int x, int y, const unsigned char* block, std::size_t size,
                    page_cover* cover) {
    const put_area area = put_area_of(x, y, block, size);
    if (area.rows == 0) return;
    const int right = x + area.w - 1;
    const unsigned char* in = block + 4;
    for (int row = 0; row < area.rows; ++row, in += 4 * area.row_bytes) {
        uint16_t* open = cover->next_open[y + row];
        // Columns x up to the one x leads to are covered: mostly that is enough.
        if (open[x] > right) continue;
        int col = first_open(open, x);
        if (col > right) continue;
        uint8_t* dest = pages[active_page][y + row];
        do {
            // A run of open columns, drawn and covered at once.
            int end = col;
            while (end < right && open[end + 1] == end + 1) ++end;
            for (int i = col - x; i <= end - x; i = (i | 7) + 1) {
                const uint64_t pixels =
                    eight_pixels(in, area.row_bytes, static_cast<std::size_t>(i / 8));
                const int count = std::min(8 - i % 8, end - x - i + 1);
                std::memcpy(dest + x + i, reinterpret_cast<const uint8_t*>(&pixels) + i % 8,
                            static_cast<std::size_t>(count));
            }
            for (int c = col; c <= end; ++c) open[c] = static_cast<uint16_t>(end + 1);
            cover->open -= end - col + 1;
            col = first_open(open, end + 1);
        } while (col <= right);
        // Columns x to col - 1 are all covered now: let x lead straight past them.
        open[x] = static_cast<uint16_t>(col);
        mark_row(active_page, y + row);
    }
}

image_block grab_image(int x1, int y1, int x2, int y2) {
    image_block block(imagesize(x1, y1, x2, y2));
    if (!block.empty()) getimage(x1, y1, x2, y2, block.data());
    return block;
}

void putimage(int x, int y, const image_block& block, int op) {
    putimage(x, y, block.data(), block.size(), op);
}

void getpalette(palettetype* palette) {
    palette->size = COLOUR_COUNT;
    for (int i = 0; i < COLOUR_COUNT; ++i) palette->colors[i] = static_cast<signed char>(i);
}

void setrgbpalette(int colour_register, int red, int green, int blue) {
    if (colour_register < 0 || colour_register >= COLOUR_COUNT) return;
    rgb6 value = {static_cast<uint8_t>(red & 63), static_cast<uint8_t>(green & 63),
                  static_cast<uint8_t>(blue & 63)};
    rgb6& reg = registers[colour_register];
    if (reg.red != value.red || reg.green != value.green || reg.blue != value.blue) {
        reg = value;
        changes.palette = true;
    }
}

const rgb6* palette_registers() { return registers; }


const uint8_t* page_pixels(int page) { return &pages[page][0][0]; }
uint8_t* page_pixels_mut(int page) { return &pages[page][0][0]; }

bool page_changes_waiting() { return changes.palette || changes.any_row; }

void take_page_changes(page_changes* out) {
    *out = changes;
    if (changes.any_row) std::memset(changes.rows, 0, sizeof changes.rows);
    changes.any_row = false;
    changes.palette = false;
}
