// nidrel-tool map: every room of a round as a thumbnail of the screen the
// game shows for it, laid out by the maze.
//
// Room 1 stands first; the rooms are placed breadth-first from it, each one
// the first time an exit reaches it, in the cell beside its room in the
// exit's direction (top above, right to the right, ...) or, where that is
// taken, the free cell nearest to it. Exits that lead back the opposite way
// are placed first, so pairs of doors meet where they can. A pair of exits
// that lead each other's way back (A's top to B, B's bottom to A) is one
// grey line; any other exit is an orange arrow from its side of the room to
// the opposite side of the room it leads to. Each doorway of a thumbnail
// shows the number of the room it leads to (red when that is the title
// room). Room 1 has a green frame, the goal a gold one; the rooms that room 1
// cannot reach, and any room file of the round past the goal, stand greyed
// in a row at the bottom, the title room at the top. The line printed counts
// the rooms as the check does.
#include "tool_map.h"
#include "tool_view.h"


#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "authoring/round_check.h"
#include "core/program_end.h"
#include "core/settings.h"
#include "frame/startup.h"
#include "gamedata/artwork.h"
#include "gamedata/door_table.h"
#include "gamedata/file_names.h"
#include "gamedata/maze.h"
#include "gamedata/room.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/png.h"
#include "platform/text.h"
#include "play/doors.h"
#include "play/play_screen.h"
#include "play/status_bar.h"

const char map_usage[] =
    "  nidrel-tool map ROUND OUT.png         a picture of the round: each room as a\n"
    "                                        thumbnail laid out by the maze, exits as\n"
    "                                        lines (two-way) and arrows (one-way),\n"
    "                                        room 1 framed green, the goal gold, rooms\n"
    "                                        room 1 cannot reach and room files past\n"
    "                                        the goal greyed at the bottom\n";

namespace {

constexpr int SCALE = 4;
constexpr int THUMB_W = SCREEN_WIDTH / SCALE, THUMB_H = SCREEN_HEIGHT / SCALE;
static_assert(THUMB_W == MAP_THUMB_W && THUMB_H == MAP_THUMB_H);
constexpr int LABEL_H = 18;  // the room's number and title above its thumbnail
constexpr int BOX_W = THUMB_W, BOX_H = LABEL_H + THUMB_H;
constexpr int GAP_X = 72, GAP_Y = 56;
constexpr int PITCH_X = BOX_W + GAP_X, PITCH_Y = BOX_H + GAP_Y;
constexpr int MARGIN = 28;
constexpr int STUB = 14;  // the straight piece of an exit line at each side

struct rgb {
    uint8_t r, g, b;
};
constexpr rgb BACKGROUND = {26, 27, 33};
constexpr rgb BOX_LINE = {92, 94, 106};
constexpr rgb TEXT = {226, 228, 234};
constexpr rgb DIM_TEXT = {150, 152, 162};
constexpr rgb TWO_WAY = {178, 182, 196};
constexpr rgb ONE_WAY = {240, 146, 44};
constexpr rgb START = {70, 205, 100};
constexpr rgb GOAL = {244, 204, 52};
constexpr rgb FAULT = {236, 70, 64};

// Exit directions: screen step of each exit code, and the opposite exit.
constexpr int EXIT_STEP[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
constexpr int16_t OPPOSITE[4] = {EXIT_BOTTOM, EXIT_TOP, EXIT_LEFT, EXIT_RIGHT};
// The order in which a room's exits are placed: top, right, bottom, left.
constexpr int16_t PLACING_ORDER[4] = {EXIT_TOP, EXIT_RIGHT, EXIT_BOTTOM, EXIT_LEFT};
// The doorway of each exit code (the exit code is the door number XOR 1).
constexpr int16_t DOOR_OF_EXIT[4] = {DOOR_TOP, DOOR_BOTTOM, DOOR_RIGHT, DOOR_LEFT};

// --- An RGB picture ---------------------------------------------------------

struct canvas {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    void plot(int x, int y, rgb c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &px[3 * (std::size_t(y) * w + x)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    void fill(int x1, int y1, int x2, int y2, rgb c) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) plot(x, y, c);
    }
    void frame(int x1, int y1, int x2, int y2, int width, rgb c) {
        for (int i = 0; i < width; ++i) {
            fill(x1 - i, y1 - i, x2 + i, y1 - i, c);
            fill(x1 - i, y2 + i, x2 + i, y2 + i, c);
            fill(x1 - i, y1 - i, x1 - i, y2 + i, c);
            fill(x2 + i, y1 - i, x2 + i, y2 + i, c);
        }
    }
};

// A line two pixels wide.
void thick_line(canvas& c, int x1, int y1, int x2, int y2, rgb colour) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        c.fill(x1, y1, x1 + 1, y1 + 1, colour);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

// A filled arrow head with its tip at (x, y), pointing along (dx, dy), a
// unit step of one of the four directions.
void arrow_head(canvas& c, int x, int y, int dx, int dy, rgb colour) {
    constexpr int LENGTH = 12, HALF = 6;
    for (int along = 0; along <= LENGTH; ++along) {
        const int half = HALF * along / LENGTH;
        for (int across = -half; across <= half; ++across) {
            const int px = x - dx * along + dy * across, py = y - dy * along + dx * across;
            c.fill(px, py, px + 1, py + 1, colour);
        }
    }
}

// Text in the small stroked font, drawn on page 0 and copied over; heavy
// doubles every stroke to the right. Returns the width.
int text_width(const std::string& text, int size) {
    settextstyle(SMALL_FONT, HORIZ_DIR, size);
    return textwidth(text.c_str());
}

int draw_text(canvas& c, int x, int y, const std::string& text, int size, rgb colour,
              bool heavy = true) {
    constexpr int PAD = 4;
    setactivepage(0);
    cleardevice();
    setcolor(15);
    settextstyle(SMALL_FONT, HORIZ_DIR, size);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(PAD, PAD, text.c_str());
    const int w = std::min(textwidth(text.c_str()) + 2 * PAD, SCREEN_WIDTH);
    const int h = std::min(textheight(text.c_str()) + 2 * PAD, SCREEN_HEIGHT);
    const uint8_t* page = page_pixels(0);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            if (page[py * SCREEN_WIDTH + px]) {
                c.plot(x + px - PAD, y + py - PAD, colour);
                if (heavy) c.plot(x + px - PAD + 1, y + py - PAD, colour);
            }
    return w - 2 * PAD + (heavy ? 1 : 0);
}

// The longest start of text that fits in width.
std::string fitted(std::string text, int size, int width) {
    while (!text.empty() && text_width(text, size) > width) text.pop_back();
    return text;
}

// --- Rooms ------------------------------------------------------------------

struct thumbnail {
    bool present = false;  // the room file exists and was shown
    const char* missing = "no room file";
    std::string title;
    std::vector<uint8_t> px = std::vector<uint8_t>(3 * THUMB_W * THUMB_H);
};

// The room's screen as the game shows it (energy full, score 0, doors
// closed), each 4x4 square of it averaged into one pixel.
thumbnail take_thumbnail(int16_t room) {
    thumbnail t;
    // A goal beyond the door table is never shown, nor can it be.
    if (room >= ROOM_LIMIT) {
        t.missing = "never shown";
        return t;
    }
    if (!is_regular_file(room_file_name(room, round_number).c_str())) return t;
    setactivepage(0);
    show_room(room);
    t.present = true;
    t.title = room_title;
    const uint8_t* page = page_pixels(0);
    const rgb6* registers = palette_registers();
    for (int ty = 0; ty < THUMB_H; ++ty)
        for (int tx = 0; tx < THUMB_W; ++tx) {
            unsigned sum[3] = {0, 0, 0};
            for (int y = ty * SCALE; y < (ty + 1) * SCALE; ++y)
                for (int x = tx * SCALE; x < (tx + 1) * SCALE; ++x) {
                    const rgb6& c = registers[page[y * SCREEN_WIDTH + x] & 15];
                    sum[0] += expand_component(c.red);
                    sum[1] += expand_component(c.green);
                    sum[2] += expand_component(c.blue);
                }
            for (int k = 0; k < 3; ++k)
                t.px[3 * (std::size_t(ty) * THUMB_W + tx) + k] =
                    static_cast<uint8_t>(sum[k] / (SCALE * SCALE));
        }
    return t;
}

void put_thumbnail(canvas& c, int x, int y, const thumbnail& t, bool greyed) {
    if (!t.present) {
        c.fill(x, y, x + THUMB_W - 1, y + THUMB_H - 1, {44, 20, 22});
        draw_text(c, x + (THUMB_W - text_width(t.missing, 5)) / 2, y + THUMB_H / 2 - 6, t.missing, 5,
                  FAULT);
        return;
    }
    for (int ty = 0; ty < THUMB_H; ++ty)
        for (int tx = 0; tx < THUMB_W; ++tx) {
            const uint8_t* p = &t.px[3 * (std::size_t(ty) * THUMB_W + tx)];
            rgb colour = {p[0], p[1], p[2]};
            if (greyed) {
                const auto v = static_cast<uint8_t>(36 + (p[0] * 30 + p[1] * 59 + p[2] * 11) / 200);
                colour = {v, v, v};
            }
            c.plot(x + tx, y + ty, colour);
        }
}

// The number of the room behind each doorway, on a dark plate in the doorway.
void label_doorways(canvas& c, int x, int y, const int16_t exits[4], int16_t title_room_goal) {
    for (int16_t exit = 0; exit < 4; ++exit) {
        const screen_rect& d = doorway_rects[DOOR_OF_EXIT[exit]];
        const std::string number = std::to_string(exits[exit]);
        const int w = text_width(number, 4) + 1, h = 8;
        int cx = x + (d.x1 + d.x2) / 2 / SCALE, cy = y + (d.y1 + d.y2) / 2 / SCALE;
        cx = std::clamp(cx, x + w / 2 + 2, x + THUMB_W - w / 2 - 3);
        cy = std::clamp(cy, y + h / 2 + 2, y + THUMB_H - h / 2 - 3);
        c.fill(cx - w / 2 - 2, cy - h / 2 - 2, cx + w / 2 + 2, cy + h / 2 + 2, {12, 12, 16});
        const bool faulty = exits[exit] == 0 && title_room_goal != 0;
        draw_text(c, cx - w / 2, cy - h / 2, number, 4, faulty ? FAULT : TEXT);
    }
}

// --- Layout -----------------------------------------------------------------

using cell = std::pair<int, int>;

// The free cell nearest to want (by steps along the grid, then nearest to
// near, then first in row order).
cell nearest_free(const std::map<cell, int16_t>& taken, cell want, cell near) {
    for (int radius = 0;; ++radius) {
        bool found = false;
        cell best{};
        int best_near = INT_MAX;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                if (std::abs(dx) + std::abs(dy) != radius) continue;
                const cell c{want.first + dx, want.second + dy};
                if (taken.count(c)) continue;
                const int to_near = std::abs(c.first - near.first) + std::abs(c.second - near.second);
                if (!found || to_near < best_near) {
                    found = true;
                    best = c;
                    best_near = to_near;
                }
            }
        if (found) return best;
    }
}

struct round_map {
    std::vector<int16_t> rooms;              // the rooms of the maze: 1 to the goal
    std::map<int16_t, int> distance;         // exits from room 1, for the rooms it reaches
    std::map<int16_t, cell> place;           // grid cells of the reached rooms
    std::vector<int16_t> unreachable;        // rooms of the maze that room 1 cannot reach
    std::vector<int16_t> beyond;             // room files of the round past the goal
    std::map<int16_t, std::array<int16_t, 4>> exits;
};

bool in_round(const round_map& m, int16_t room) {
    return std::find(m.rooms.begin(), m.rooms.end(), room) != m.rooms.end();
}

// Whether room leads anywhere: the goal's exits are never taken.
bool has_exits(int16_t room) { return room != goal_room && room >= 0 && room < ROOM_LIMIT; }

round_map lay_out(int16_t round) {
    round_map m;
    for (int16_t r = 1; r <= std::max<int16_t>(goal_room, 1); ++r) m.rooms.push_back(r);
    if (goal_room == 0) m.rooms.push_back(0);
    for (int r : round_rooms(round, goal_room))
        if (r > std::max<int16_t>(goal_room, 1)) m.beyond.push_back(static_cast<int16_t>(r));
    for (int16_t r : m.rooms)
        if (has_exits(r))
            m.exits[r] = {exit_table[r][0], exit_table[r][1], exit_table[r][2], exit_table[r][3]};

    std::map<cell, int16_t> taken;
    std::deque<int16_t> queue{1};
    m.place[1] = {0, 0};
    m.distance[1] = 0;
    taken[{0, 0}] = 1;
    while (!queue.empty()) {
        const int16_t from = queue.front();
        queue.pop_front();
        if (!has_exits(from)) continue;
        for (int pass = 0; pass < 2; ++pass)
            for (int16_t exit : PLACING_ORDER) {
                const int16_t to = m.exits[from][exit];
                if (!in_round(m, to) || m.place.count(to)) continue;
                const bool back = !has_exits(to) || exit_table[to][OPPOSITE[exit]] == from;
                if (back != (pass == 0)) continue;
                const cell at = m.place[from];
                const cell want{at.first + EXIT_STEP[exit][0], at.second + EXIT_STEP[exit][1]};
                const cell c = nearest_free(taken, want, at);
                m.place[to] = c;
                taken[c] = to;
                m.distance[to] = m.distance[from] + 1;
                queue.push_back(to);
            }
    }
    for (int16_t r : m.rooms)
        if (!m.place.count(r)) m.unreachable.push_back(r);
    return m;
}

// --- Drawing ----------------------------------------------------------------

struct box {
    int x, y;  // top-left of the label line; the thumbnail is LABEL_H below
};

// Where an exit line leaves or meets a room's box: the middle of that side
// (of the thumbnail for the left and right sides, at the doorways).
void side_point(const box& b, int16_t exit, int& x, int& y) {
    switch (exit) {
        case EXIT_TOP: x = b.x + BOX_W / 2; y = b.y - 3; break;
        case EXIT_BOTTOM: x = b.x + BOX_W / 2; y = b.y + BOX_H + 2; break;
        case EXIT_RIGHT: x = b.x + BOX_W + 2; y = b.y + LABEL_H + THUMB_H / 2; break;
        default: x = b.x - 3; y = b.y + LABEL_H + THUMB_H / 2; break;
    }
}

struct point {
    int x, y;
};
struct area {
    int x1, y1, x2, y2;
};

area box_area(const box& b, int grow) {
    return {b.x - grow, b.y - grow, b.x + BOX_W - 1 + grow, b.y + BOX_H - 1 + grow};
}

// Whether the segment from a to b runs through the inside of r.
bool crosses(point a, point b, const area& r) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(a.x - r.x1), double(r.x2 - a.x), double(a.y - r.y1),
                         double(r.y2 - a.y)};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 >= t1) return false;
    }
    return true;
}

double distance(point a, point b) { return std::hypot(double(b.x - a.x), double(b.y - a.y)); }

// The end of the straight piece out of side of b, a ring around the box.
constexpr int RING = STUB + 3;

// The corners to pass, going round b's ring from `from` (on the ring, on
// side), until the way on to target no longer runs through b: the shorter
// way round.
std::vector<point> around(const box& b, int16_t side, point from, point target) {
    const area ring = box_area(b, RING), inside = box_area(b, 4);
    const point corners[4] = {{ring.x1, ring.y1}, {ring.x2, ring.y1}, {ring.x2, ring.y2}, {ring.x1, ring.y2}};
    // The corners at the ends of each side, clockwise first.
    int clockwise = 1, counter = 0;
    if (side == EXIT_RIGHT) clockwise = 2, counter = 1;
    if (side == EXIT_BOTTOM) clockwise = 3, counter = 2;
    if (side == EXIT_LEFT) clockwise = 0, counter = 3;
    std::vector<point> best;
    double best_length = 1e30;
    for (int turn : {1, -1}) {
        std::vector<point> way;
        point at = from;
        double length = 0.0;
        for (int k = turn == 1 ? clockwise : counter, step = 0; step < 4 && crosses(at, target, inside);
             ++step, k = (k + turn + 4) % 4) {
            length += distance(at, corners[k]);
            at = corners[k];
            way.push_back(at);
        }
        length += distance(at, target);
        if (length < best_length) {
            best_length = length;
            best = way;
        }
    }
    return best;
}

void poly_line(canvas& c, const std::vector<point>& points, rgb colour) {
    for (std::size_t i = 1; i < points.size(); ++i)
        thick_line(c, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour);
}

// The side of b that faces the point p.
int16_t facing_side(const box& b, point p) {
    const int cx = b.x + BOX_W / 2, cy = b.y + BOX_H / 2;
    const int dx = p.x - cx, dy = p.y - cy;
    if (std::abs(dx) * BOX_H > std::abs(dy) * BOX_W) return dx > 0 ? EXIT_RIGHT : EXIT_LEFT;
    return dy > 0 ? EXIT_BOTTOM : EXIT_TOP;
}

// Offsets from the middle of a side for k arrows that meet it, spread
// evenly and clear of the middle, where that side's own doorway line is.
std::vector<int> arrival_offsets(int k, int16_t side) {
    const int half = side == EXIT_TOP || side == EXIT_BOTTOM ? BOX_W / 2 - 14 : THUMB_H / 2 - 10;
    const int slots = k % 2 ? k + 1 : k;
    std::vector<int> offsets;
    for (int i = 0; i < slots; ++i) offsets.push_back(-half + (2 * i + 1) * half / slots);
    if (k % 2) {
        auto middle = std::min_element(offsets.begin(), offsets.end(),
                                       [](int a, int b) { return std::abs(a) < std::abs(b); });
        offsets.erase(middle);
    }
    return offsets;
}

// An exit back into its own room: a loop beside that side.
void self_loop(canvas& c, const box& b, int16_t exit, rgb colour) {
    int x, y;
    side_point(b, exit, x, y);
    const int dx = EXIT_STEP[exit][0], dy = EXIT_STEP[exit][1];
    const int across_x = dy, across_y = dx;  // along the side
    const int ox = x + across_x * 12, oy = y + across_y * 12;
    thick_line(c, x - across_x * 12, y - across_y * 12, x - across_x * 12 + dx * 16,
               y - across_y * 12 + dy * 16, colour);
    thick_line(c, x - across_x * 12 + dx * 16, y - across_y * 12 + dy * 16, ox + dx * 16,
               oy + dy * 16, colour);
    thick_line(c, ox + dx * 16, oy + dy * 16, ox, oy, colour);
    arrow_head(c, ox, oy, -dx, -dy, colour);
}

}  // namespace

map_picture draw_round_map(int16_t round) {
    round_number = round;
    load_maze();  // which closes every door again

    const round_map m = lay_out(round);
    std::map<int16_t, thumbnail> thumbs;
    for (int16_t r : m.rooms) thumbs[r] = take_thumbnail(r);
    for (int16_t r : m.beyond) thumbs[r] = take_thumbnail(r);
    // Set apart under the maze: first the rooms it cannot reach, then those past it.
    std::vector<int16_t> apart_rooms = m.unreachable;
    apart_rooms.insert(apart_rooms.end(), m.beyond.begin(), m.beyond.end());
    const thumbnail title_room = take_thumbnail(0);

    // The grid's extent, and where everything goes.
    int min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    for (const auto& [room, c] : m.place) {
        min_x = std::min(min_x, c.first);
        max_x = std::max(max_x, c.first);
        min_y = std::min(min_y, c.second);
        max_y = std::max(max_y, c.second);
    }
    const int header_h = BOX_H + 36;
    const int grid_top = MARGIN + header_h + 20;
    const int grid_w = (max_x - min_x + 1) * PITCH_X - GAP_X;
    const int grid_h = (max_y - min_y + 1) * PITCH_Y - GAP_Y;
    // The rooms set apart, in rows as wide as the grid (six at least).
    const int apart_top = grid_top + grid_h + GAP_Y + 28;
    const int apart_count = static_cast<int>(apart_rooms.size());
    const int apart_per_row = std::max(max_x - min_x + 1, 6);
    const int apart_rows = (apart_count + apart_per_row - 1) / apart_per_row;
    const int apart_w = std::min(apart_count, apart_per_row) * PITCH_X - GAP_X;
    round_facts facts;
    facts.rooms = static_cast<int>(round_rooms(round, goal_room).size());
    facts.goal = goal_room;
    facts.goal_distance = m.distance.count(goal_room) ? m.distance.at(goal_room) : -1;
    const std::string summary = format_round_size(facts);
    const std::string legend = "The number in each doorway is the room behind it.";
    const int text_x = MARGIN + BOX_W + 28;
    // The key line: two lines and two frames with their words.
    const int key_w = 44 + text_width("two-way exit", 5) + 72 + text_width("one-way exit", 5) +
                      60 + text_width("start", 5) + 60 + text_width("goal", 5) + 8;
    const int header_w = text_x - MARGIN +
                         std::max({text_width(summary, 5), text_width(legend, 5), key_w});
    canvas c;
    c.w = 2 * MARGIN + std::max({grid_w, apart_w, header_w});
    c.h = (apart_rooms.empty() ? grid_top + grid_h : apart_top + apart_rows * PITCH_Y - GAP_Y) +
          MARGIN + 10;
    c.px.resize(3 * std::size_t(c.w) * c.h);
    c.fill(0, 0, c.w - 1, c.h - 1, BACKGROUND);
    std::map<int16_t, box> boxes;
    for (const auto& [room, cl] : m.place)
        boxes[room] = {MARGIN + (cl.first - min_x) * PITCH_X, grid_top + (cl.second - min_y) * PITCH_Y};
    for (std::size_t i = 0; i < apart_rooms.size(); ++i)
        boxes[apart_rooms[i]] = {MARGIN + static_cast<int>(i) % apart_per_row * PITCH_X,
                                 apart_top + static_cast<int>(i) / apart_per_row * PITCH_Y};

    // The exit lines go under the thumbnails, their heads over them. A
    // line leaves its side square to it and goes round its own room
    // where the way on would cross it; a one-way exit meets the side of
    // its room that faces where it comes from, the arrows meeting one
    // side spread along it, and goes round that room in the same way.
    struct link {
        int16_t exit, side;
        bool two_way;
        box from, to;
        point start, out, end;
        std::vector<point> way_out;
    };
    std::vector<link> links;
    for (const auto& [from, exits] : m.exits) {
        if (!m.place.count(from)) continue;
        for (int16_t exit = 0; exit < 4; ++exit) {
            const int16_t to = exits[exit];
            if (!m.place.count(to)) continue;
            if (to == from) {
                self_loop(c, boxes[from], exit, ONE_WAY);
                continue;
            }
            link l;
            l.exit = exit;
            l.side = OPPOSITE[exit];
            l.two_way = has_exits(to) && exit_table[to][l.side] == from;
            if (l.two_way && to < from) continue;  // drawn from the other room
            l.from = boxes[from];
            l.to = boxes[to];
            side_point(l.from, exit, l.start.x, l.start.y);
            const point out{l.start.x + EXIT_STEP[exit][0] * STUB, l.start.y + EXIT_STEP[exit][1] * STUB};
            point toward{l.to.x + BOX_W / 2, l.to.y + BOX_H / 2};
            if (l.two_way) {
                side_point(l.to, l.side, toward.x, toward.y);
                toward = {toward.x + EXIT_STEP[l.side][0] * STUB, toward.y + EXIT_STEP[l.side][1] * STUB};
            }
            l.way_out = around(l.from, exit, out, toward);
            l.way_out.insert(l.way_out.begin(), out);
            l.out = l.way_out.back();
            if (!l.two_way) l.side = facing_side(l.to, l.out);
            side_point(l.to, l.side, l.end.x, l.end.y);
            links.push_back(l);
        }
    }
    std::map<std::pair<int, int>, std::vector<link*>> arrivals;  // by the side's place
    for (link& l : links)
        if (!l.two_way) arrivals[{l.end.x, l.end.y}].push_back(&l);
    for (auto& [where, list] : arrivals) {
        const int16_t side = list.front()->side;
        const bool across = side == EXIT_TOP || side == EXIT_BOTTOM;
        std::sort(list.begin(), list.end(), [across](const link* a, const link* b) {
            return across ? a->out.x < b->out.x : a->out.y < b->out.y;
        });
        const std::vector<int> offsets = arrival_offsets(static_cast<int>(list.size()), side);
        for (std::size_t i = 0; i < list.size(); ++i) (across ? list[i]->end.x : list[i]->end.y) += offsets[i];
    }
    for (const link& l : links) {
        std::vector<point> line{l.start};
        line.insert(line.end(), l.way_out.begin(), l.way_out.end());
        const point in{l.end.x + EXIT_STEP[l.side][0] * STUB, l.end.y + EXIT_STEP[l.side][1] * STUB};
        const std::vector<point> way_in = around(l.to, l.side, in, l.out);
        line.insert(line.end(), way_in.rbegin(), way_in.rend());
        line.push_back(in);
        line.push_back(l.end);
        poly_line(c, line, l.two_way ? TWO_WAY : ONE_WAY);
    }

    for (const auto& [room, b] : boxes) {
        const bool apart = !m.place.count(room);
        const thumbnail& t = thumbs[room];
        const int tx = b.x, ty = b.y + LABEL_H;
        put_thumbnail(c, tx, ty, t, apart);
        if (m.exits.count(room)) label_doorways(c, tx, ty, m.exits.at(room).data(), goal_room);
        rgb frame_colour = BOX_LINE;
        int frame_width = 1;
        std::string tag;
        if (room == 1) {
            frame_colour = START;
            frame_width = 3;
            tag = "start";
        }
        if (room == goal_room) {
            frame_colour = GOAL;
            frame_width = 3;
            tag = "goal";
        }
        c.frame(tx - 1, ty - 1, tx + THUMB_W, ty + THUMB_H, frame_width, frame_colour);
        int tag_w = 0;
        if (!tag.empty()) {
            tag_w = text_width(tag, 5) + 1;
            draw_text(c, b.x + BOX_W - tag_w, b.y + 3, tag, 5, frame_colour);
        }
        const std::string label = std::to_string(room) + " " + t.title;
        draw_text(c, b.x, b.y + 3, fitted(label, 5, BOX_W - tag_w - 6), 5,
                  apart ? DIM_TEXT : TEXT);
    }
    for (const link& l : links)
        if (!l.two_way)
            arrow_head(c, l.end.x, l.end.y, -EXIT_STEP[l.side][0], -EXIT_STEP[l.side][1], ONE_WAY);

    // The header: the title room and what the map shows.
    put_thumbnail(c, MARGIN, MARGIN + LABEL_H, title_room, false);
    c.frame(MARGIN - 1, MARGIN + LABEL_H - 1, MARGIN + THUMB_W, MARGIN + LABEL_H + THUMB_H, 1,
            BOX_LINE);
    draw_text(c, MARGIN, MARGIN + 3, fitted("0 " + title_room.title, 5, BOX_W - 40), 5, TEXT);
    draw_text(c, MARGIN + BOX_W - text_width("title", 5) - 1, MARGIN + 3, "title", 5, DIM_TEXT);
    draw_text(c, text_x, MARGIN + 10, "Round " + std::to_string(round), 8, TEXT);
    draw_text(c, text_x, MARGIN + 44, summary, 5, TEXT);
    int lx = text_x, ly = MARGIN + 70;
    thick_line(c, lx, ly + 5, lx + 36, ly + 5, TWO_WAY);
    lx += 44 + draw_text(c, lx + 44, ly, "two-way exit", 5, DIM_TEXT);
    thick_line(c, lx + 28, ly + 5, lx + 64, ly + 5, ONE_WAY);
    arrow_head(c, lx + 64, ly + 5, 1, 0, ONE_WAY);
    lx += 72 + draw_text(c, lx + 72, ly, "one-way exit", 5, DIM_TEXT);
    c.frame(lx + 28, ly, lx + 48, ly + 10, 2, START);
    lx += 60 + draw_text(c, lx + 60, ly, "start", 5, DIM_TEXT);
    c.frame(lx + 28, ly, lx + 48, ly + 10, 2, GOAL);
    draw_text(c, lx + 60, ly, "goal", 5, DIM_TEXT);
    draw_text(c, text_x, ly + 22, legend, 5, DIM_TEXT);
    if (!apart_rooms.empty())
        draw_text(c, MARGIN, apart_top - 24,
                  m.beyond.empty() ? "Not reachable from room 1:"
                                   : "Not reachable from room 1, or not in the maze:",
                  5, FAULT);

    map_picture picture;
    picture.width = c.w;
    picture.height = c.h;
    picture.rgb = std::move(c.px);
    picture.rooms.push_back({0, MARGIN, MARGIN + LABEL_H});
    for (const auto& [room, b] : boxes) picture.rooms.push_back({room, b.x, b.y + LABEL_H});
    picture.summary = summary;
    picture.unreachable = m.unreachable;
    picture.beyond = m.beyond;
    return picture;
}

int map_round(int16_t round, const char* out) {
    try {
        start_round_view(round);
        const map_picture m = draw_round_map(round);
        closegraph();
        std::string bytes, reason;
        if (!encode_png(m.width, m.height, m.rgb.data(), nullptr, 0, bytes, reason)) {
            std::fprintf(stderr, "nidrel-tool: %s: %s\n", out, reason.c_str());
            return 1;
        }
        if (!save_file(out, bytes, reason)) {
            std::fprintf(stderr, "nidrel-tool: cannot write %s: %s\n", out, reason.c_str());
            return 1;
        }
        std::printf("%s: round %d, %dx%d pixels, %s", out, round, m.width, m.height, m.summary.c_str());
        if (!m.unreachable.empty()) {
            std::printf("; not reachable from room 1:");
            for (int16_t r : m.unreachable) std::printf(" %d", r);
        }
        if (!m.beyond.empty()) {
            std::printf("; not in the maze:");
            for (int16_t r : m.beyond) std::printf(" %d", r);
        }
        std::printf("\n");
        return 0;
    } catch (const program_exit& ending) {
        std::fflush(stdout);
        return ending.status;
    }
}

