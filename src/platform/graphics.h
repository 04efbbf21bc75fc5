// Pages, palette, pixels, shapes and image blocks: the drawing surface the game
// code sees. Two 640x480 pages of colour indices; page 0 is the visible page.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int PAGE_COUNT = 2;
constexpr int COLOUR_COUNT = 16;

// A rectangle with both corners included, and a point, in screen pixels.
struct screen_rect {
    int16_t x1, y1, x2, y2;
};
struct screen_point {
    int16_t x, y;
};

// Graphics constants as the game passes them.
constexpr int VGA = 9;
constexpr int VGAHI = 2;
constexpr int grOk = 0;
constexpr int grNotDetected = -2;
constexpr int grInvalidDriver = -4;
constexpr int SOLID_FILL = 1;
constexpr int COPY_PUT = 0;
constexpr int HORIZ_DIR = 0;
constexpr int SMALL_FONT = 2;
constexpr int SANS_SERIF_FONT = 3;
constexpr int LEFT_TEXT = 0;
constexpr int CENTER_TEXT = 1;
constexpr int RIGHT_TEXT = 2;
constexpr int TOP_TEXT = 2;

// Image block: a byte buffer in the planar block format (header words w-1 and
// h-1, rows of four plane rows, plane 3 first, two spare bytes).
using image_block = std::vector<unsigned char>;

// Mode set-up. registerbgidriver returns a negative code on failure.
int registerbgidriver();
void initgraph(int* driver, int* mode, const char* path);
int graphresult();
const char* grapherrormsg(int code);
void closegraph();
bool graphics_active();

int getmaxx();
int getmaxy();

void setactivepage(int page);
int getactivepage();
void setvisualpage(int page);
void cleardevice();

void setcolor(int colour);
void putpixel(int x, int y, int colour);
int getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
// Puts the corners of a box in order (x1 <= x2, y1 <= y2) and clips it to
// the screen; false when nothing of it is on the screen.
bool clip_box_to_screen(int& x1, int& y1, int& x2, int& y2);
// The points of the line from (x1, y1) to (x2, y2) as line() draws it, given
// to visit(x, y) one by one; the same points whichever end comes first.
template <typename Visit>
void for_each_line_point(int x1, int y1, int x2, int y2, Visit visit) {
    if (x2 < x1 || (x2 == x1 && y2 < y1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = x2 - x1, dy = -(y2 > y1 ? y2 - y1 : y1 - y2);
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        visit(x1, y1);
        if (x1 == x2 && y1 == y2) return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            ++x1;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}
void circle(int x, int y, int radius);
void rectangle(int x1, int y1, int x2, int y2);
void setfillstyle(int pattern, int colour);
void bar(int x1, int y1, int x2, int y2);

// Size in bytes of the block for a rectangle; 0 when it exceeds 65,535.
unsigned imagesize(int x1, int y1, int x2, int y2);
// Copies the rectangle of the active page into block, which must hold
// imagesize() bytes.
void getimage(int x1, int y1, int x2, int y2, unsigned char* block);
// Draws a block of `size` bytes at (x, y) on the active page; never reads
// beyond `size`. Skipped when x < 0, y < 0 or the right edge passes 639; rows
// beyond 479 are cut off.
void putimage(int x, int y, const unsigned char* block, std::size_t size, int op);

// Which pixels of a page are final, for painting puts back to front: a pixel
// is covered once a put later in drawing order has set it. next_open[y][x]
// leads along row y to the first open column at or right of x (640 when none
// is left), every column passed on the way being covered: a union-find with
// path compression, so a covered stretch is passed over in almost no time.
struct page_cover {
    uint16_t next_open[SCREEN_HEIGHT][SCREEN_WIDTH + 1];
    int32_t open;  // pixels not yet covered
};
// Opens every pixel.
void clear_cover(page_cover* cover);
// A copy-mode put beneath what cover already holds: sets only the open pixels
// of the block's rectangle and covers them. The same skip and cut rules as
// putimage, and only the rows the block holds are drawn.
void putimage_under(int x, int y, const unsigned char* block, std::size_t size,
                    page_cover* cover);

// Convenience forms over image_block.
image_block grab_image(int x1, int y1, int x2, int y2);
void putimage(int x, int y, const image_block& block, int op);

// Palette: 16 registers of 6-bit red, green, blue; index i shows through
// register i.
struct palettetype {
    unsigned char size;
    signed char colors[COLOUR_COUNT];
};
void getpalette(palettetype* palette);
void setrgbpalette(int colour_register, int red, int green, int blue);

struct rgb6 {
    uint8_t red, green, blue;
};
// The 16 colours the registers hold before any room is shown.
const rgb6* standard_colours();
// The registers as they stand, for presenting and snapshots.
const rgb6* palette_registers();
// A 6-bit component as 8 bits, round(v * 255 / 63): what the window shows and
// a snapshot stores.
constexpr uint8_t expand_component(uint8_t v) {
    return static_cast<uint8_t>((unsigned(v & 63) * 255 + 31) / 63);
}

// Raw page access for drivers, snapshots and tests.
const uint8_t* page_pixels(int page);
uint8_t* page_pixels_mut(int page);

// Change tracking of the visible page, for the window driver: which rows of
// page 0 and whether the registers changed since the last take.
struct page_changes {
    bool palette;
    bool any_row;
    uint8_t rows[SCREEN_HEIGHT];
};
// Copies the changes since the last call into *out and starts afresh.
void take_page_changes(page_changes* out);
// Whether there is any change to take.
bool page_changes_waiting();
