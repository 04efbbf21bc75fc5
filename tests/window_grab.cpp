// Reads what an X display shows, for the window tests and measurements.
//   window_grab compare WINDOW SNAPSHOT.png   the window shows the snapshot's
//       page, scaled by the largest whole number that fits and centred on
//       black, pixel for pixel (exit 0), or says where it differs (exit 1)
//   window_grab save WINDOW OUT.png           the window's contents as a PNG
//   window_grab find WINDOW RRGGBB TOLERANCE  prints "X Y", the middle of the
//       largest connected patch of pixels within TOLERANCE of that colour on
//       each of red, green and blue, in the window's pixels (exit 0), or
//       says there is none (exit 1)
//   window_grab first-page X Y W H CMD...     runs CMD and prints the
//       milliseconds from its exec until the root window's area X Y W H shows
//       anything but black
// WINDOW is an X window id as xdotool prints it, or "root".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/png.h"

namespace {

// Grabs pixels from an X server into a plain RGB picture, then checks them against a palette
// snapshot, writes them out as a PNG, or polls them until something other than black appears. For
// checking and saving, the grab is clipped to the screen, so the picture also carries the whole
// window's size and the part's offset in it; the comparison needs both to work out where the page
// should lie. Polling grabs a fixed area of the root window directly, with no clipping. The
// commands share one display connection, which must be open before a window is named or grabbed.
// Exit status 2 marks bad usage, no display, or input that compare cannot read.
struct picture {
    int width = 0, height = 0;
    // A window's picture may be only its part on the screen: the window's own
    // size, and where in it the part lies.
    int window_width = 0, window_height = 0, left = 0, top = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB
};

Display* display = nullptr;

// Base 0 accepts both decimal and 0x-prefixed ids. Text that does not start with a number becomes
// 0.
Window window_named(const char* text) {
    if (std::strcmp(text, "root") == 0) return DefaultRootWindow(display);
    return static_cast<Window>(std::strtoul(text, nullptr, 0));
}

// Position and size are relative to the given window. The result is first described as a whole
// window of this size; grab_window overwrites that for a clipped one. On failure out is left
// untouched.
bool grab(Window window, int x, int y, int width, int height, picture& out) {
    XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    out.width = out.window_width = width;
    out.height = out.window_height = height;
    out.left = out.top = 0;
    out.rgb.resize(static_cast<std::size_t>(width) * height);
    // XGetPixel yields the raw pixel value. Its low 24 bits are taken as 0xRRGGBB, which holds on
    // a visual with 8 bits a channel and red highest; the mask drops whatever lies above.
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px)
            out.rgb[static_cast<std::size_t>(py) * width + px] =
                static_cast<uint32_t>(XGetPixel(image, px, py)) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

// Read through the root window: a window that reaches past the screen's
// edge cannot be read directly. Only what lies on the screen is taken.
bool grab_window(Window window, picture& out) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    const Window root = DefaultRootWindow(display);
    int x = 0, y = 0;
    Window child;
    // Gives the window's origin in root coordinates, negative when it starts left of or above the
    // screen.
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    XWindowAttributes screen;
    XGetWindowAttributes(display, root, &screen);
    // Intersects the window with the screen; x1 and y1 are exclusive. A window 640 wide at x = -40
    // gives x0 = 0 and x1 = 600, so 600 columns are read and left becomes 40.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + attributes.width, screen.width);
    const int y1 = std::min(y + attributes.height, screen.height);
    if (x1 <= x0 || y1 <= y0 || !grab(root, x0, y0, x1 - x0, y1 - y0, out)) return false;
    // Must follow grab, which has just set these fields to the size of the part and a zero offset.
    out.window_width = attributes.width;
    out.window_height = attributes.height;
    out.left = x0 - x;
    out.top = y0 - y;
    return true;
}

// A snapshot is read up to this size; a page's PNG is far smaller.
constexpr std::size_t SNAPSHOT_FILE_LIMIT = std::size_t{16} << 20;

// A palette PNG of the page: indices and their colours.
bool read_snapshot(const char* path, std::vector<uint8_t>& indices, uint32_t colours[256]) {
    std::string bytes, reason;
    png_picture png;
    if (!read_regular_file(path, SNAPSHOT_FILE_LIMIT, bytes, reason) ||
        !decode_png(bytes, png_rows::stored, png, reason) || png.colour_type != PNG_COLOUR_PALETTE ||
        png.bit_depth != 8 || png.width != SCREEN_WIDTH || png.height != SCREEN_HEIGHT)
        return false;
    for (std::size_t i = 0; i < png.palette.size(); ++i)
        colours[i] = uint32_t{png.palette[i].red} << 16 | uint32_t{png.palette[i].green} << 8 |
                     png.palette[i].blue;
    indices = std::move(png.pixels);
    return true;
}

// The picture as an RGB PNG.
bool write_png(const char* path, const picture& p) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(p.width) * p.height * 3);
    for (std::size_t i = 0; i < p.rgb.size(); ++i) {
        rgb[i * 3] = static_cast<uint8_t>(p.rgb[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(p.rgb[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(p.rgb[i]);
    }
    std::string bytes, reason;
    return encode_png(p.width, p.height, rgb.data(), nullptr, 0, bytes, reason) &&
           save_file(path, bytes, reason);
}

int compare(Window window, const char* snapshot) {
    std::vector<uint8_t> indices;
    uint32_t colours[256] = {};
    if (!read_snapshot(snapshot, indices, colours)) {
        std::fprintf(stderr, "window_grab: cannot read %s\n", snapshot);
        return 2;
    }
    picture shown;
    if (!grab_window(window, shown)) {
        std::fprintf(stderr, "window_grab: cannot read the window\n");
        return 2;
    }
    // Uses the whole window's size, not the visible part's. For a page of 640 by 480, a 1300 by
    // 1000 window gives min(2, 2) = 2.
    const int scale = std::min(shown.window_width / SCREEN_WIDTH, shown.window_height / SCREEN_HEIGHT);
    if (scale < 1) {
        std::fprintf(stderr, "window_grab: window of %dx%d is smaller than the page\n",
                     shown.window_width, shown.window_height);
        return 1;
    }
    // Where the page starts, counted from the grabbed part's corner. In that 1300-wide window the
    // margin is 10; with 40 columns off the screen left is -30, and the first visible column maps
    // to page column 30 / 2 = 15.
    const int left = (shown.window_width - SCREEN_WIDTH * scale) / 2 - shown.left;
    const int top = (shown.window_height - SCREEN_HEIGHT * scale) / 2 - shown.top;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const int px = (x - left) / scale, py = (y - top) / scale;
            // Division truncates towards zero, so a pixel just before the page also gets px or py
            // 0. The tests against left and top keep it in the border, and indices is read only
            // for pixels inside.
            const bool inside = x >= left && y >= top && px < SCREEN_WIDTH && py < SCREEN_HEIGHT;
            const uint32_t expected = inside ? colours[indices[py * SCREEN_WIDTH + px]] : 0;
            const uint32_t got = shown.rgb[static_cast<std::size_t>(y) * shown.width + x];
            // Stops at the first difference in row order and reports it in window coordinates.
            if (got != expected) {
                std::fprintf(stderr,
                             "window_grab: %dx%d window at scale %d: pixel %d,%d is %06X, "
                             "expected %06X\n",
                             shown.window_width, shown.window_height, scale, x + shown.left,
                             y + shown.top, got, expected);
                return 1;
            }
        }
    std::printf("%dx%d scale %d (%dx%d seen)\n", shown.window_width, shown.window_height, scale,
                shown.width, shown.height);
    return 0;
}

int find(Window window, const char* colour, int tolerance) {
    const uint32_t want = static_cast<uint32_t>(std::strtoul(colour, nullptr, 16));
    picture shown;
    if (!grab_window(window, shown)) {
        std::fprintf(stderr, "window_grab: cannot read the window\n");
        return 2;
    }
    const auto near = [&](uint32_t c) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(c >> shift & 255) - int(want >> shift & 255)) > tolerance) return false;
        return true;
    };
    const int w = shown.width, h = shown.height;
    std::vector<int> patch(static_cast<std::size_t>(w) * h, -1);
    std::size_t best_size = 0;
    int best_x1 = 0, best_y1 = 0, best_x2 = 0, best_y2 = 0;
    std::vector<int> todo;
    for (int start = 0; start < w * h; ++start) {
        if (patch[start] >= 0 || !near(shown.rgb[start])) continue;
        std::size_t size = 0;
        int x1 = w, y1 = h, x2 = -1, y2 = -1;
        todo.assign(1, start);
        patch[start] = start;
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            ++size;
            const int x = at % w, y = at / w;
            x1 = std::min(x1, x);
            y1 = std::min(y1, y);
            x2 = std::max(x2, x);
            y2 = std::max(y2, y);
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                const int i = n[1] * w + n[0];
                if (patch[i] >= 0 || !near(shown.rgb[i])) continue;
                patch[i] = start;
                todo.push_back(i);
            }
        }
        if (size > best_size) {
            best_size = size;
            best_x1 = x1;
            best_y1 = y1;
            best_x2 = x2;
            best_y2 = y2;
        }
    }
    if (best_size == 0) {
        std::fprintf(stderr, "window_grab: no pixel near %06X\n", want);
        return 1;
    }
    std::printf("%d %d\n", (best_x1 + best_x2) / 2 + shown.left, (best_y1 + best_y2) / 2 + shown.top);
    return 0;
}

int first_page(int x, int y, int width, int height, char** command) {
    using clock = std::chrono::steady_clock;
    // Taken before the fork, so the time includes starting the process as well as the command's
    // own work.
    const clock::time_point start = clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        // Reached only if execvp fails. _exit skips the exit handlers and stdio buffers inherited
        // from the parent.
        _exit(127);
    }
    picture area;
    for (;;) {
        XSync(display, False);
        // A failed grab counts as still black, and polling goes on.
        if (grab(DefaultRootWindow(display), x, y, width, height, area))
            for (uint32_t c : area.rgb)
                if (c != 0) {
                    // Measured before waiting for the command, so its remaining run is not
                    // counted. The result can be late by one polling round: the sleep plus a grab.
                    const double ms = std::chrono::duration<double, std::milli>(clock::now() - start).count();
                    std::printf("%.1f\n", ms);
                    // Lets a reader on a pipe have the number while the command is still running.
                    std::fflush(stdout);
                    int status = 0;
                    waitpid(child, &status, 0);
                    return 0;
                }
        int status = 0;
        // WNOHANG returns 0 while the command runs. A command that could not be started also ends
        // up here, with status 127.
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "window_grab: the command ended before showing anything\n");
            return 1;
        }
        usleep(200);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: window_grab compare|save WINDOW FILE | find WINDOW RRGGBB TOLERANCE | first-page X Y W H CMD...\n");
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_grab: no display\n");
        return 2;
    }
    if (std::strcmp(argv[1], "compare") == 0) return compare(window_named(argv[2]), argv[3]);
    if (std::strcmp(argv[1], "save") == 0) {
        picture shown;
        if (!grab_window(window_named(argv[2]), shown) || !write_png(argv[3], shown)) {
            std::fprintf(stderr, "window_grab: cannot save the window to %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    if (std::strcmp(argv[1], "find") == 0 && argc == 5)
        return find(window_named(argv[2]), argv[3], std::atoi(argv[4]));
    if (std::strcmp(argv[1], "first-page") == 0 && argc >= 7)
        return first_page(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                          std::atoi(argv[5]), argv + 6);
    std::fprintf(stderr, "window_grab: unknown command %s\n", argv[1]);
    return 2;
}
