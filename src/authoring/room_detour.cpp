/*
 * Measures how much longer the walk to each doorway of a room is than the straight way, and words
 * the result for one room and for a whole round. measure_detour floods outward from the start a
 * single time, over places where the square around the player's centre holds no wall, then takes
 * the smallest step count found in each doorway's goal area. A doorway whose area the flood does
 * not touch keeps walk -1 and does not count as hidden.
 */
#include "authoring/room_detour.h"

#include <algorithm>
#include <cstdio>
#include <queue>

#include "core/settings.h"
#include "play/doors.h"
#include "play/player.h"

namespace {

struct area {
    int x1, y1, x2, y2;  // both corners included
};

// The floor in front of door d, inside the player's range.
area goal_area(int d, int low, int high_x, int high_y) {
    const screen_rect& r = doorway_rects[d];
    const bool across_x = r.y1 == 0 || r.y2 >= play_max_y;  // top or bottom edge
    // Twice the middle line, so that a span of even width keeps its middle.
    const int middle2 = across_x ? r.x1 + r.x2 : r.y1 + r.y2;
    // The lower end rounds up and the upper one down. A doorway from 140 to 179 has the doubled
    // middle 319, so with a span of 24 the area runs from 272 / 2 = 136 to 367 / 2 = 183, even on
    // both sides of 159.5.
    const int from = (middle2 - 2 * DETOUR_SPAN + 1) / 2, to = (middle2 + 2 * DETOUR_SPAN) / 2;
    area a{};
    if (across_x) {
        a.x1 = from;
        a.x2 = to;
        a.y1 = r.y1 == 0 ? 0 : play_max_y - DETOUR_DEPTH;
        a.y2 = r.y1 == 0 ? DETOUR_DEPTH : play_max_y;
    } else {
        a.y1 = from;
        a.y2 = to;
        a.x1 = r.x1 == 0 ? 0 : play_max_x - DETOUR_DEPTH;
        a.x2 = r.x1 == 0 ? DETOUR_DEPTH : play_max_x;
    }
    // Cut to where the centre can stand. This also keeps measure_detour's lookups inside the step
    // table, which they index without a test.
    a.x1 = std::max(a.x1, low);
    a.y1 = std::max(a.y1, low);
    a.x2 = std::min(a.x2, high_x);
    a.y2 = std::min(a.y2, high_y);
    return a;
}

// Steps to the nearest place of the area when a diagonal step counts as one: 30 across and 12 down
// take 30. Inside the area both differences are 0.
int chebyshev(int x, int y, const area& a) {
    const int dx = std::max({0, a.x1 - x, x - a.x2});
    const int dy = std::max({0, a.y1 - y, y - a.y2});
    return std::max(dx, dy);
}

}  // namespace

int room_detour::hidden() const {
    int n = 0;
    for (const doorway_walk& d : doors) n += d.hidden();
    return n;
}

room_detour measure_detour(const std::vector<uint8_t>& wall) {
    const int width = play_max_x + 1, height = play_max_y + 1;
    const int low = PLAYER_MARGIN, high_x = play_max_x - PLAYER_MARGIN, high_y = play_max_y - PLAYER_MARGIN;
    // Wall pixels above and left of each place, so that a square is counted at once.
    const int sw = width + 1;
    // One row and one column more than the map: entry (sx, sy) counts the walls left of sx and
    // above sy, so row 0 and column 0 stay 0 and the sums need no special case at the edge.
    std::vector<int> sum(static_cast<std::size_t>(sw) * (height + 1), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sum[static_cast<std::size_t>(y + 1) * sw + x + 1] =
                wall[static_cast<std::size_t>(y) * width + x] + sum[static_cast<std::size_t>(y) * sw + x + 1] +
                sum[static_cast<std::size_t>(y + 1) * sw + x] - sum[static_cast<std::size_t>(y) * sw + x];
    // The range test comes first, so the flood can ask about any neighbour without leaving the
    // tables. The square's far corner is exclusive: for x 100 and a clearance of 3, columns 97 to
    // 103 are counted between sums 97 and 104.
    auto open = [&](int x, int y) {
        if (x < low || x > high_x || y < low || y > high_y) return false;
        const int x1 = std::max(0, x - DETOUR_CLEARANCE), y1 = std::max(0, y - DETOUR_CLEARANCE);
        const int x2 = std::min(width, x + DETOUR_CLEARANCE + 1), y2 = std::min(height, y + DETOUR_CLEARANCE + 1);
        const auto at = [&](int sx, int sy) { return sum[static_cast<std::size_t>(sy) * sw + sx]; };
        return at(x2, y2) - at(x1, y2) - at(x2, y1) + at(x1, y1) == 0;
    };

    const int start_x = play_max_x / 2, start_y = play_max_y / 2;
    std::vector<int> steps(static_cast<std::size_t>(width) * height, -1);
    // With a wall too near the start there is no flood, and all four walks stay -1.
    if (open(start_x, start_y)) {
        std::queue<int> todo;
        steps[static_cast<std::size_t>(start_y) * width + start_x] = 0;
        todo.push(start_y * width + start_x);
        while (!todo.empty()) {
            const int at = todo.front();
            todo.pop();
            const int x = at % width, y = at / width;
            for (const offset& step : direction_steps) {
                const int nx = x + step.dx, ny = y + step.dy;
                if (!open(nx, ny)) continue;
                int& known = steps[static_cast<std::size_t>(ny) * width + nx];
                // Breadth first, with equal steps: the first count a place gets is already its
                // shortest, so it is not revised or queued again.
                if (known >= 0) continue;
                known = steps[static_cast<std::size_t>(at)] + 1;
                todo.push(ny * width + nx);
            }
        }
    }

    room_detour detour;
    for (int d = 0; d < 4; ++d) {
        const area a = goal_area(d, low, high_x, high_y);
        doorway_walk& door = detour.doors[d];
        door.straight = chebyshev(start_x, start_y, a);
        for (int y = a.y1; y <= a.y2; ++y)
            for (int x = a.x1; x <= a.x2; ++x) {
                const int s = steps[static_cast<std::size_t>(y) * width + x];
                if (s >= 0 && (door.walk < 0 || s < door.walk)) door.walk = s;
            }
    }
    return detour;
}

std::string format_detour(const std::string& file, const room_detour& detour) {
    static const char* const names[4] = {"bottom", "top", "left", "right"};
    std::string text = file + ": walks to the doorways:";
    for (int d = 0; d < 4; ++d) {
        const doorway_walk& door = detour.doors[d];
        char part[48];
        if (door.walk < 0)
            std::snprintf(part, sizeof part, "%s %s -", d ? "," : "", names[d]);
        else {
            // Hundredths cut off, not rounded, so that a walk shown as 1.20 is hidden.
            const int hundredths = door.straight ? door.walk * 100 / door.straight : 100;
            // The two digits keep a leading zero: 105 hundredths print as 1.05.
            std::snprintf(part, sizeof part, "%s %s %d.%02d%s", d ? "," : "", names[d], hundredths / 100,
                          hundredths % 100, door.hidden() ? " hidden" : "");
        }
        text += part;
    }
    return text;
}

std::string format_detour_count(int16_t round,
                                const std::vector<std::pair<std::string, room_detour>>& rooms) {
    int hiding = 0;
    for (const auto& room : rooms) hiding += room.second.hidden() >= 2;
    char text[160];
    std::snprintf(text, sizeof text,
                  "round %d: %d of %zu play rooms hide two doorways or more (walks of %d%% of the "
                  "straight distance or longer)",
                  round, hiding, rooms.size(), DETOUR_PERCENT);
    return text;
}
