/*
 * Builds room plans in memory and turns them into the text of room and maze files. Walls, border,
 * maze and title room all place their pieces through put, which keeps one record for each piece;
 * the order of the records is the drawing order. round_fault tests a finished round against the
 * file limits. The text functions check nothing themselves, so a plan should pass that test before
 * it is written out.
 */
#include "rooms.h"

#include <algorithm>
#include <cmath>

namespace {

// Counts the different pieces of a room, not their copies. The message in round_fault spells the
// number out, so both must change together.
constexpr int MAX_RECORDS = 20;

// Longest first: lay_wall takes the first piece that fits and falls back on the fifth as the
// shortest. V_WALLS needs the same order.
const art_piece* const H_WALLS[] = {&art::H192, &art::H128, &art::H96, &art::H64, &art::H32};
const art_piece* const V_WALLS[] = {&art::V192, &art::V128, &art::V96, &art::V64, &art::V32};

// Lays `length` out of the wall lengths along one axis; calls lay(piece, offset).
template <typename Lay>
void lay_wall(const art_piece* const (&walls)[5], bool horizontal, int length, Lay lay) {
    int done = 0;
    while (done < length) {
        const int rest = length - done;
        const art_piece* chosen = nullptr;
        for (const art_piece* w : walls)
            if ((horizontal ? w->w : w->h) <= rest) {
                chosen = w;
                break;
            }
        if (!chosen) {
            // Shorter than the shortest length: the last one overlaps.
            chosen = walls[4];
            // With the lengths as named, a wall of 207 takes the 192 piece at 0, then the 32 piece
            // at 175, which ends flush. A wall of 31 gives offset -1 and so starts a pixel early.
            const int size = horizontal ? chosen->w : chosen->h;
            lay(*chosen, length - size);
            return;
        }
        lay(*chosen, done);
        done += horizontal ? chosen->w : chosen->h;
    }
}

}  // namespace

colour6 hsv(double hue, double saturation, double value) {
    hue = std::fmod(hue < 0 ? hue + 360 : hue, 360.0);
    const double c = value * saturation;
    // For hue 30, saturation 1 and value 0.5, c is 0.5, x is 0.25 and m is 0. Red and green become
    // 31.5 and 15.75, rounded to {32, 16, 0}.
    const double x = c * (1 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1));
    const double m = value - c;
    double r = 0, g = 0, b = 0;
    if (hue < 60) r = c, g = x;
    else if (hue < 120) r = x, g = c;
    else if (hue < 180) g = c, b = x;
    else if (hue < 240) g = x, b = c;
    else if (hue < 300) r = x, b = c;
    else r = c, b = x;
    auto six = [](double v) { return std::clamp(static_cast<int>(std::lround(v * 63)), 0, 63); };
    return {six(r + m), six(g + m), six(b + m)};
}

void room_plan::put(const art_piece& piece, std::initializer_list<point> at) {
    put(piece, std::vector<point>(at));
}

void room_plan::put(const art_piece& piece, const std::vector<point>& at) {
    // Pieces are matched by address and the pointer is kept, so pass the shared art objects, not
    // copies. Adding to an early record draws the new copies before the pieces of later records.
    for (piece_use& use : uses)
        if (use.piece == &piece) {
            use.at.insert(use.at.end(), at.begin(), at.end());
            return;
        }
    uses.push_back({&piece, at});
}

void room_plan::hwall(int x, int y, int length) {
    lay_wall(H_WALLS, true, length, [&](const art_piece& p, int offset) { put(p, {{x + offset, y}}); });
}

void room_plan::vwall(int x, int y, int length) {
    lay_wall(V_WALLS, false, length, [&](const art_piece& p, int offset) { put(p, {{x, y + offset}}); });
}

void room_plan::border() {
    // The second pieces start at 254 and, below, at 349: the first pixels past the doorway spans
    // 196-253 and 291-348 that grid_maze keeps clear.
    put(art::EDGE_V, {{0, 0}, {0, 254}, {623, 0}, {623, 254}});
    put(art::EDGE_H, {{0, 0}, {349, 0}, {0, 444}, {349, 444}});
    put(art::CORNER, {{0, 0}, {616, 0}, {0, 437}, {616, 437}});
}

void room_plan::grid_maze(const std::vector<int>& vlines, const std::vector<int>& hlines,
                          unsigned seed, int extra) {
    const int cols = static_cast<int>(vlines.size()) + 1, rows = static_cast<int>(hlines.size()) + 1;
    auto cell = [cols](int c, int r) { return static_cast<std::size_t>(r * cols + c); };
    // east: wall between (c, r) and (c+1, r); south: between (c, r) and (c, r+1).
    std::vector<char> east(cell(0, rows), 1), south(cell(0, rows), 1), seen(cell(0, rows), 0);
    // Every call advances the seed, so adding, dropping or reordering calls changes the mazes that
    // existing seeds give. The upper bits are used because the low bits of such a generator repeat
    // after short cycles.
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // The start cell: the one holding (319, 229).
    int sc = 0, sr = 0;
    while (sc < cols - 1 && vlines[static_cast<std::size_t>(sc)] < 319) ++sc;
    while (sr < rows - 1 && hlines[static_cast<std::size_t>(sr)] < 229) ++sr;
    // Depth-first walk: it goes on to a random unseen neighbour and steps back when there is none.
    // Each cell is entered once, which leaves exactly one path between any two cells.
    std::vector<std::pair<int, int>> stack{{sc, sr}};
    seen[cell(sc, sr)] = 1;
    while (!stack.empty()) {
        const auto [c, r] = stack.back();
        int ways[4], n = 0;
        if (c > 0 && !seen[cell(c - 1, r)]) ways[n++] = 0;
        if (c < cols - 1 && !seen[cell(c + 1, r)]) ways[n++] = 1;
        if (r > 0 && !seen[cell(c, r - 1)]) ways[n++] = 2;
        if (r < rows - 1 && !seen[cell(c, r + 1)]) ways[n++] = 3;
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        int nc = c, nr = r;
        // A wall belongs to the cell on its left or above it, so going left or up steps first and
        // then clears. From (3, 2), going left clears east of (2, 2).
        switch (ways[next(static_cast<unsigned>(n))]) {
            case 0: east[cell(--nc, r)] = 0; break;
            case 1: east[cell(c, r)] = 0, ++nc; break;
            case 2: south[cell(c, --nr)] = 0; break;
            default: south[cell(c, r)] = 0, ++nr; break;
        }
        seen[cell(nc, nr)] = 1;
        stack.push_back({nc, nr});
    }
    // A draw may hit a wall that is already open or lies on the border, so the tries are capped
    // and fewer than `extra` may open.
    for (int opened = 0, tries = 0; opened < extra && tries < 1000; ++tries) {
        const int c = static_cast<int>(next(static_cast<unsigned>(cols)));
        const int r = static_cast<int>(next(static_cast<unsigned>(rows)));
        if (next(2) && c < cols - 1 && east[cell(c, r)]) east[cell(c, r)] = 0, ++opened;
        else if (r < rows - 1 && south[cell(c, r)]) south[cell(c, r)] = 0, ++opened;
    }
    // No wall may run into a doorway: clear those that would meet the edge
    // inside a doorway span.
    for (int r : {0, rows - 1})
        for (int c = 0; c < cols - 1; ++c) {
            const int x = vlines[static_cast<std::size_t>(c)];
            // A wall covers x to x + 15. A line at 280 reaches 295 and is cleared in the top and
            // bottom rows; one at 360 stays.
            if (x <= 348 && x + 15 >= 291) east[cell(c, r)] = 0;
        }
    for (int c : {0, cols - 1})
        for (int r = 0; r < rows - 1; ++r) {
            const int y = hlines[static_cast<std::size_t>(r)];
            if (y <= 253 && y + 15 >= 196) south[cell(c, r)] = 0;
        }
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            if (c < cols - 1 && east[cell(c, r)]) {
                // Walls run across the lines at both ends so that corners close. Between lines at
                // 100 and 184 a wall covers 100 to 199, 100 long. In the outer rows it stops at
                // the border, at 17 or 443.
                const int y1 = r == 0 ? 17 : hlines[static_cast<std::size_t>(r - 1)];
                const int y2 = r == rows - 1 ? 443 : hlines[static_cast<std::size_t>(r)] + 15;
                vwall(vlines[static_cast<std::size_t>(c)], y1, y2 - y1 + 1);
            }
            if (r < rows - 1 && south[cell(c, r)]) {
                const int x1 = c == 0 ? 17 : vlines[static_cast<std::size_t>(c - 1)];
                const int x2 = c == cols - 1 ? 622 : vlines[static_cast<std::size_t>(c)] + 15;
                hwall(x1, hlines[static_cast<std::size_t>(r)], x2 - x1 + 1);
            }
        }
    std::vector<point> posts;
    for (int x : vlines)
        for (int y : hlines) posts.push_back({x, y});
    put(art::CAP16, posts);
}

std::string round_fault(const round_plan& round) {
    const int goal = round.maze.goal;
    if (goal < 1 || goal > 49 || static_cast<int>(round.rooms.size()) != goal + 1)
        return "the rooms must run from 0 to the goal room";
    for (std::size_t r = 0; r < round.rooms.size(); ++r) {
        const room_plan& room = round.rooms[r];
        const std::string where = "room " + std::to_string(r) + " (" + room.title + "): ";
        if (room.title.empty() || room.title.size() > 44) return where + "title length";
        if (room.uses.size() > MAX_RECORDS) return where + "more than 20 pieces";
        for (const colour6& c : room.palette)
            if (c.r < 0 || c.r > 63 || c.g < 0 || c.g > 63 || c.b < 0 || c.b > 63)
                return where + "palette out of range";
        // The full width must fit, but downwards only the top row has to be on the screen.
        // Negative places are refused; -1 -1 would also read as the end of a record.
        for (const piece_use& use : room.uses)
            for (const point& p : use.at)
                if (p.x < 0 || p.y < 0 || p.x + use.piece->w - 1 > 639 || p.y > 479)
                    return where + use.piece->name + " placed off the screen at " +
                           std::to_string(p.x) + "," + std::to_string(p.y);
    }
    std::vector<bool> listed(static_cast<std::size_t>(goal), false);
    for (const auto& row : round.maze.rows) {
        // This also checks the room number itself, so the index into `listed` below is in range.
        // The goal room needs no row.
        for (int v : row)
            if (v < 0 || v > goal) return "maze row of room " + std::to_string(row[0]) + " out of range";
        if (row[0] < goal) listed[static_cast<std::size_t>(row[0])] = true;
    }
    for (int r = 0; r < goal; ++r)
        if (!listed[static_cast<std::size_t>(r)]) return "maze lacks a row for room " + std::to_string(r);
    return "";
}

std::string room_file_text(const room_plan& room) {
    std::string text = room.title + "\n";
    for (const colour6& c : room.palette)
        text += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\n";
    for (const piece_use& use : room.uses) {
        const art_piece& p = *use.piece;
        text += std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.x2()) + " " +
                std::to_string(p.y2()) + "\n";
        // The game draws the first position, then the others from the last
        // back to the second: list them so that they are drawn in plan order.
        std::vector<point> listed;
        // Places A, B, C, D are written as A, D, C, B. An empty list must be skipped, since size()
        // - 1 would wrap round to a huge index.
        if (!use.at.empty()) {
            listed.push_back(use.at.front());
            for (std::size_t i = use.at.size() - 1; i >= 1; --i) listed.push_back(use.at[i]);
        }
        for (const point& at : listed) text += std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
        text += "-1 -1\n";
    }
    return text;
}

std::string maze_file_text(const maze_plan& maze) {
    std::string text = std::to_string(maze.goal) + "\n";
    for (const auto& row : maze.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) text += (i ? " " : "") + std::to_string(row[i]);
        text += "\n";
    }
    return text;
}

// The title room of every round: the name over a row of windows (something
// watches from the second, where the title animation plays), and the gate
// into the maze; each round's kit gives it its own look.
void lay_out_title(room_plan& r) {
    // A closed frame: the edges, with the doorway gaps covered too.
    r.put(art::EDGE_V, {{0, 0}, {0, 130}, {0, 254}, {623, 0}, {623, 130}, {623, 254}});
    r.put(art::EDGE_H, {{0, 0}, {174, 0}, {349, 0}, {0, 444}, {174, 444}, {349, 444}});
    r.put(art::CORNER, {{0, 0}, {616, 0}, {0, 437}, {616, 437}});
    // The 80-row letters start 40 lower than the 120-row ones, so all of them end on row 145.
    const int top = 26;
    r.put(art::LETTER_N, {{105, top}});
    r.put(art::LETTER_I, {{218, top}});
    r.put(art::LETTER_D, {{251, top}});
    r.put(art::LETTER_R, {{344, top + 40}});
    r.put(art::LETTER_E, {{417, top + 40}});
    r.put(art::LETTER_L, {{510, top}});
    // A wall with windows centred on x 167, 269, 371 and 473; the second
    // frames the animation at (261,186)-(277,207).
    for (int y : {164, 180, 196, 208}) r.hwall(96, y, 448);
    // The niches need a later record than the walls, or the wall rows would be drawn over them.
    r.put(art::NICHE, {{145, 164}, {247, 164}, {349, 164}, {451, 164}});
    r.put(art::FRIEZE, {{80, 152}, {200, 152}, {320, 152}, {440, 152}, {80, 224}, {200, 224}, {320, 224},
                        {440, 224}});
    r.put(art::GATE, {{264, 332}});
    r.put(art::STATUE, {{214, 392}, {394, 392}});
    r.put(art::LAMP, {{238, 330}, {390, 330}});
    r.put(art::SET80, {{60, 282}, {500, 282}});
    r.put(art::PIL24, {{150, 268}, {466, 268}, {150, 396}, {466, 396}});
    // With the wall lengths as named, 448 takes the 192 and 64 pieces, and this record is the
    // room's 19th. Only one more kind of piece fits under MAX_RECORDS.
    r.put(art::COL48, {{40, 380}, {552, 380}});
}
