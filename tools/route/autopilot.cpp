// The autopilot's steering: routes of fewest ticks through the room being
// played, under the player's own wall rule, to what the player goes for.
#include "route/autopilot.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/settings.h"
#include "gamedata/door_table.h"
#include "gamedata/maze.h"
#include "platform/keyboard.h"
#include "play/doors.h"
#include "play/player.h"
#include "play/status_bar.h"

namespace {

int room = 0;
int item_door = -1;
bool item_is_door = false;

// The place the planner plans from and the key the player moves by there,
// as autopilot_key was given them.
int from_x = 0, from_y = 0;
char heading_key = 0;
// The key the plan steers by in this call of autopilot_key (0: none).
char chosen_key = 0;
bool human = false;

// Per room: the path being followed and what it leads to.
std::vector<int> path;
int path_origin = -1;
int path_target = -1;
int patrol_leg = 0;
bool unreachable[4] = {};

// The planner's grid: one cell per position of the play area, row by row.
int grid_width() { return play_max_x + 1; }
int grid_height() { return play_max_y + 1; }

// The name the caller gave the walls of the moment (autopilot_walls_named);
// 0 for none.
uint64_t walls_name = 0;
// With named walls, each pixel of the grid as read once since the walls were
// last forgotten: 0 not read, 1 floor, 2 wall. Without, every probe reads
// the screen, at the moment the step is first asked about.
std::vector<uint8_t> pixel_known;

bool read_wall(int x, int y) {
    if (walls_name == 0 || x < 0 || y < 0 || x >= grid_width() || y >= grid_height()) return is_wall_pixel(x, y);
    uint8_t& known = pixel_known[static_cast<std::size_t>(y * grid_width() + x)];
    if (known == 0) known = is_wall_pixel(x, y) ? 2 : 1;
    return known == 2;
}

inline bool wall_at(int x, int y) {
    if (walls_name != 0 && x >= 0 && y >= 0 && x < grid_width() && y < grid_height()) {
        const uint8_t known = pixel_known[static_cast<std::size_t>(y * grid_width() + x)];
        if (known != 0) return known == 2;
    }
    return read_wall(x, y);
}

// Human mode: whether (x, y) is within CLEARANCE pixels of a wall in one of
// the eight directions. A person keeps off the walls, since a key that lands
// a little early or late there runs the circle into one. Known answers are
// kept until the room's walls may have changed (an item, a door opening).
constexpr int CLEARANCE = 10;
std::vector<uint8_t> near_known;  // 0 unknown, 1 clear, 2 near a wall

std::vector<int> target_fields[31];
// What may_step found for each position and direction since the walls last
// changed: 0 not looked at, 1 open, 2 blocked. The searches ask the same
// steps again and again; the player's probe reads several pixels a step.
std::vector<uint8_t> step_known;
void forget_walls() {
    near_known.assign(static_cast<std::size_t>(grid_width() * grid_height()), 0);
    step_known.assign(static_cast<std::size_t>(grid_width() * grid_height() * 8), 0);
    for (std::vector<int>& field : target_fields) field.clear();
    pixel_known.assign(walls_name != 0 ? static_cast<std::size_t>(grid_width() * grid_height()) : 0, 0);
}

bool near_wall(int x, int y) {
    uint8_t& known = near_known[static_cast<std::size_t>(y * grid_width() + x)];
    if (known == 0) {
        known = 1;
        for (int d = 0; d < 8 && known == 1; ++d)
            for (int r = 6; r <= CLEARANCE; r += 2)
                if (wall_at(x + r * direction_steps[d].dx, y + r * direction_steps[d].dy)) known = 2;
    }
    return known == 2;
}

// The step the player's own rule allows from (x, y) in direction d.
bool may_step(int x, int y, int d, int& nx, int& ny) {
    nx = x + direction_steps[d].dx;
    ny = y + direction_steps[d].dy;
    if (nx < PLAYER_MARGIN || nx > play_max_x - PLAYER_MARGIN || ny < PLAYER_MARGIN ||
        ny > play_max_y - PLAYER_MARGIN)
        return false;
    if (step_known.empty()) forget_walls();
    uint8_t& known = step_known[static_cast<std::size_t>((y * grid_width() + x) * 8 + d)];
    if (known == 0) {
        known = 1;
        for (int16_t ring : probe_order[d])
            if (wall_at(nx + ring_offsets[ring].dx, ny + ring_offsets[ring].dy)) known = 2;
    }
    return known == 1;
}

// The quickest route in ticks from the player to a position that meets the
// goal: a step costs a tick, and a change of direction one more (the tick
// that reads the key). False when no such position can be reached.
template <typename Goal>
bool find_path(Goal goal, std::vector<int>& route) {
    const int width = grid_width();
    const std::size_t states = static_cast<std::size_t>(width * grid_height() * 8);
    static std::vector<int> cost(states), parent(states);
    // A state's cost counts only when its stamp is this search's.
    static std::vector<uint32_t> stamp(states);
    static uint32_t search = 0;
    if (++search == 0) {
        std::fill(stamp.begin(), stamp.end(), 0);
        search = 1;
    }
    route.clear();
    const int current = direction_of_key(heading_key);
    std::vector<std::vector<int>> buckets(1);
    const int start = (from_y * width + from_x) * 8 + (current < 0 ? 0 : current);
    if (goal(from_x, from_y)) return true;
    cost[static_cast<std::size_t>(start)] = 0;
    stamp[static_cast<std::size_t>(start)] = search;
    parent[static_cast<std::size_t>(start)] = -1;
    buckets[0].push_back(start);
    for (std::size_t c = 0; c < buckets.size(); ++c) {
        for (std::size_t k = 0; k < buckets[c].size(); ++k) {
            const int state = buckets[c][k];
            if (cost[static_cast<std::size_t>(state)] != static_cast<int>(c)) continue;
            const int p = state / 8, d = state % 8, x = p % width, y = p / width;
            if (state != start && goal(x, y)) {
                for (int q = state; q != start; q = parent[static_cast<std::size_t>(q)])
                    route.push_back(q / 8);
                std::reverse(route.begin(), route.end());
                return true;
            }
            for (int nd = 0; nd < 8; ++nd) {
                int nx, ny;
                if (!may_step(x, y, nd, nx, ny)) continue;
                const int next = (ny * width + nx) * 8 + nd;
                const int turn = (nd != d || (state == start && current < 0)) ? 1 : 0;
                const int nc = static_cast<int>(c) + 1 + turn;
                const bool known = stamp[static_cast<std::size_t>(next)] == search;
                if (known && cost[static_cast<std::size_t>(next)] <= nc) continue;
                stamp[static_cast<std::size_t>(next)] = search;
                cost[static_cast<std::size_t>(next)] = nc;
                parent[static_cast<std::size_t>(next)] = state;
                if (buckets.size() <= static_cast<std::size_t>(nc)) buckets.resize(static_cast<std::size_t>(nc) + 1);
                buckets[static_cast<std::size_t>(nc)].push_back(next);
            }
        }
    }
    return false;
}

// Rooms' distances to the goal room over the maze, found again in each room
// (a round's maze is loaded before its first room).
std::vector<int> goal_dist;

const std::vector<int>& goal_distances() {
    std::vector<int>& dist = goal_dist;
    if (!dist.empty()) return dist;
    dist.assign(ROOM_LIMIT + 1, 1000);
    dist[static_cast<std::size_t>(goal_room)] = 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 1; r < ROOM_LIMIT; ++r)
            for (int e = 0; e < 4; ++e) {
                const int next = exit_table[r][e];
                if (next >= 1 && dist[static_cast<std::size_t>(next)] + 1 <
                                     dist[static_cast<std::size_t>(r)]) {
                    dist[static_cast<std::size_t>(r)] = dist[static_cast<std::size_t>(next)] + 1;
                    changed = true;
                }
            }
    }
    return dist;
}

// Doors that bring the goal nearer; else any that leads to a play room.
std::vector<int> useful_doors() {
    const std::vector<int>& dist = goal_distances();
    std::vector<int> better, any;
    for (int door = 0; door < 4; ++door) {
        if (unreachable[door]) continue;
        const int next = exit_table[room][door ^ 1];
        if (next < 1) continue;
        any.push_back(door);
        if (dist[static_cast<std::size_t>(next)] < dist[static_cast<std::size_t>(room)])
            better.push_back(door);
    }
    return better.empty() ? any : better;
}

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }


// Whether (x, y) is the start point of a room, where the player enters.
bool at_start(int x, int y) { return x == play_max_x / 2 && y == play_max_y / 2; }

// Targets: 0..3 touch that doorway, 10..13 leave through it, 30 the start
// point. Returns true once the target is reached.
bool target_reached(int target, int x, int y) {
    const int16_t door = static_cast<int16_t>(target % 10);
    if (target == 30) return at_start(x, y);
    if (target >= 10) return exit_at(static_cast<int16_t>(x), static_cast<int16_t>(y)) == (door ^ 1);
    return item_touched(static_cast<int16_t>(x), static_cast<int16_t>(y), door) == 1;
}

// Human mode: for each target, the ticks from every position to it, found
// once for the room's walls of the moment, so that the plan can start again
// from wherever the circle is expected to be. A step costs a tick, a step
// near a wall two more.
constexpr int FAR = 1 << 30;

// The ring points around (x, y) that are wall, a bit each, and those that a
// step in direction d probes.
unsigned wall_ring(int x, int y) {
    unsigned ring = 0;
    for (int r = 0; r < 8; ++r)
        if (wall_at(x + ring_offsets[r].dx, y + ring_offsets[r].dy)) ring |= 1u << r;
    return ring;
}

unsigned probe_bits(int d) {
    unsigned bits = 0;
    for (int16_t ring : probe_order[d]) bits |= 1u << ring;
    return bits;
}

// Fields kept for walls that the caller has named, the least recently used
// given up beyond the limit. A field is kept packed, cell by cell in order:
// a byte FAR_RUN and a count for a run of up to 256 cells out of reach, a
// byte of the difference from the last cost in reach when it fits, else
// WHOLE_COST and the cost in four bytes.
struct kept_field {
    uint64_t walls;
    int target;
    uint64_t used;
    std::vector<uint8_t> packed;
};
std::vector<kept_field> kept_fields;
uint64_t kept_clock = 0;
constexpr std::size_t KEPT_FIELD_LIMIT = 512;
constexpr uint8_t FAR_RUN = 0x7F;
constexpr uint8_t WHOLE_COST = 0x80;

std::vector<uint8_t> pack_field(const std::vector<int>& dist) {
    std::vector<uint8_t> packed;
    int last = 0;
    for (std::size_t i = 0; i < dist.size();) {
        if (dist[i] == FAR) {
            std::size_t run = 1;
            while (run < 256 && i + run < dist.size() && dist[i + run] == FAR) ++run;
            packed.push_back(FAR_RUN);
            packed.push_back(static_cast<uint8_t>(run - 1));
            i += run;
            continue;
        }
        const int difference = dist[i] - last;
        if (difference >= -127 && difference <= 126) {
            packed.push_back(static_cast<uint8_t>(static_cast<int8_t>(difference)));
        } else {
            packed.push_back(WHOLE_COST);
            for (int b = 0; b < 4; ++b) packed.push_back(static_cast<uint8_t>(static_cast<uint32_t>(dist[i]) >> (8 * b)));
        }
        last = dist[i++];
    }
    return packed;
}

void unpack_field(const std::vector<uint8_t>& packed, std::vector<int>& dist) {
    dist.clear();
    int last = 0;
    for (std::size_t i = 0; i < packed.size();) {
        const uint8_t code = packed[i++];
        if (code == FAR_RUN) {
            dist.insert(dist.end(), static_cast<std::size_t>(packed[i++]) + 1, FAR);
            continue;
        }
        if (code == WHOLE_COST) {
            uint32_t cost = 0;
            for (int b = 0; b < 4; ++b) cost |= static_cast<uint32_t>(packed[i++]) << (8 * b);
            last = static_cast<int>(cost);
        } else {
            last += static_cast<int8_t>(code);
        }
        dist.push_back(last);
    }
}

bool recall_field(int target, std::vector<int>& dist) {
    for (kept_field& kept : kept_fields) {
        if (kept.walls != walls_name || kept.target != target) continue;
        kept.used = ++kept_clock;
        unpack_field(kept.packed, dist);
        return true;
    }
    return false;
}

void keep_field(int target, const std::vector<int>& dist) {
    kept_field kept{walls_name, target, ++kept_clock, pack_field(dist)};
    if (kept_fields.size() >= KEPT_FIELD_LIMIT) {
        auto oldest = std::min_element(kept_fields.begin(), kept_fields.end(),
                                       [](const kept_field& a, const kept_field& b) { return a.used < b.used; });
        *oldest = std::move(kept);
    } else {
        kept_fields.push_back(std::move(kept));
    }
}

const std::vector<int>& field_to(int target) {
    std::vector<int>& dist = target_fields[target];
    if (!dist.empty()) return dist;
    if (walls_name != 0 && recall_field(target, dist)) return dist;
    if (near_known.empty()) forget_walls();
    const int width = grid_width(), height = grid_height();
    dist.assign(static_cast<std::size_t>(width * height), FAR);
    std::vector<std::vector<int>> buckets(1);
    // A doorway's targets lie within the ring's reach of it.
    int low_x = PLAYER_MARGIN, high_x = play_max_x - PLAYER_MARGIN;
    int low_y = PLAYER_MARGIN, high_y = play_max_y - PLAYER_MARGIN;
    if (target != 30) {
        const screen_rect& doorway = doorway_rects[target % 10];
        low_x = std::max(low_x, doorway.x1 - 7);
        high_x = std::min(high_x, doorway.x2 + 7);
        low_y = std::max(low_y, doorway.y1 - 7);
        high_y = std::min(high_y, doorway.y2 + 7);
    }
    for (int y = low_y; y <= high_y; ++y)
        for (int x = low_x; x <= high_x; ++x)
            if (target_reached(target, x, y)) {
                dist[static_cast<std::size_t>(y * width + x)] = 0;
                buckets[0].push_back(y * width + x);
            }
    for (std::size_t c = 0; c < buckets.size(); ++c)
        for (std::size_t k = 0; k < buckets[c].size(); ++k) {
            const int q = buckets[c][k];
            if (dist[static_cast<std::size_t>(q)] != static_cast<int>(c)) continue;
            const int qx = q % width, qy = q / width;
            const int nc = static_cast<int>(c) + 1 + (near_wall(qx, qy) ? 2 : 0);
            // With named walls every step into q is told by the ring around q,
            // whose points the player's probe reads; none leads to a place
            // the player cannot stand.
            if (walls_name != 0 && (qx < PLAYER_MARGIN || qx > play_max_x - PLAYER_MARGIN ||
                                    qy < PLAYER_MARGIN || qy > play_max_y - PLAYER_MARGIN))
                continue;
            const unsigned ring = walls_name != 0 ? wall_ring(qx, qy) : 0;
            for (int d = 0; d < 8; ++d) {
                const int px = qx - direction_steps[d].dx, py = qy - direction_steps[d].dy;
                int nx, ny;
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                if (walls_name != 0 ? (ring & probe_bits(d)) != 0 : !may_step(px, py, d, nx, ny)) continue;
                int& known = dist[static_cast<std::size_t>(py * width + px)];
                if (known <= nc) continue;
                known = nc;
                if (buckets.size() <= static_cast<std::size_t>(nc)) buckets.resize(static_cast<std::size_t>(nc) + 1);
                buckets[static_cast<std::size_t>(nc)].push_back(py * width + px);
            }
        }
    if (walls_name != 0) keep_field(target, dist);
    return dist;
}

// Human mode: one step down the target's field from where the circle will
// be, keeping the present direction while it is as good as any.
bool follow_field(int target) {
    const std::vector<int>& dist = field_to(target);
    const int here = dist[static_cast<std::size_t>(from_y * grid_width() + from_x)];
    if (here == 0) return true;
    if (here == FAR) {
        if (target != 30) unreachable[target % 10] = true;
        return true;
    }
    const int current = direction_of_key(heading_key);
    int best = -1, best_cost = FAR;
    for (int k = 0; k < 8; ++k) {
        const int d = current < 0 ? k : (current + k) % 8;
        int nx, ny;
        if (!may_step(from_x, from_y, d, nx, ny)) continue;
        const int c = dist[static_cast<std::size_t>(ny * grid_width() + nx)];
        if (c < best_cost) {
            best = d;
            best_cost = c;
        }
    }
    if (best >= 0 && best_cost < here) chosen_key = direction_key(best);
    return false;
}

bool follow(int target) {
    if (human) return follow_field(target);
    const int door = target % 10;
    const int here = from_y * grid_width() + from_x;
    std::size_t next = path.size();
    if (target == path_target) {
        if (here == path_origin) next = 0;
        for (std::size_t i = 0; i < path.size(); ++i)
            if (path[i] == here) next = i + 1;
    }
    const bool on_path = target == path_target && (here == path_origin || next < path.size() ||
                                                   (!path.empty() && path.back() == here));
    if (!on_path) {
        bool found;
        if (target == 30)
            found = find_path(at_start, path);
        else if (target >= 10 && target < 20)
            found = find_path(
                [door](int x, int y) {
                    return exit_at(static_cast<int16_t>(x), static_cast<int16_t>(y)) == (door ^ 1);
                },
                path);
        else
            found = find_path(
                [door](int x, int y) {
                    return item_touched(static_cast<int16_t>(x), static_cast<int16_t>(y),
                                        static_cast<int16_t>(door)) == 1;
                },
                path);
        if (!found) {
            if (target != 30) unreachable[door] = true;
            path_target = -1;
            return true;
        }
        path_target = target;
        path_origin = here;
        next = 0;
    }
    if (next >= path.size()) return true;
    const int step_x = path[next] % grid_width() - from_x, step_y = path[next] / grid_width() - from_y;
    for (int d = 0; d < 8; ++d)
        if (direction_steps[d].dx == step_x && direction_steps[d].dy == step_y) chosen_key = direction_key(d);
    return false;
}

void forget_paths() {
    path.clear();
    path_target = -1;
}

}  // namespace

char direction_key(int d) { return direction_digit(direction_steps[d].dx, direction_steps[d].dy); }

int direction_of_key(char key) { return key ? key_direction(key) : -1; }

bool autopilot_may_step(int x, int y, int d, int& nx, int& ny) { return may_step(x, y, d, nx, ny); }

void autopilot_enter_room(int number) {
    room = number;
    goal_dist.clear();
    forget_paths();
    autopilot_forget_walls();
    item_door = -1;
    std::fill(std::begin(unreachable), std::end(unreachable), false);
}

void autopilot_item_placed(int door, bool is_door) {
    item_door = door;
    item_is_door = is_door;
}

void autopilot_item_gone() { item_door = -1; }

void autopilot_forget_walls() { forget_walls(); }

void autopilot_walls_named(uint64_t walls) {
    if (walls == walls_name) return;
    walls_name = walls;
    forget_walls();
}

std::vector<int> autopilot_goal_doors() { return useful_doors(); }

bool autopilot_door_unreachable(int door) { return unreachable[door]; }

char autopilot_key(int x, int y, char heading, const std::vector<int>& doors, bool human_steering) {
    from_x = x;
    from_y = y;
    heading_key = heading;
    human = human_steering;
    chosen_key = 0;
    int target = -1;
    if (item_door >= 0 && item_is_door && contains(doors, item_door) && !door_open[room][item_door])
        target = item_door;
    else if (item_door >= 0 && !item_is_door && energy < FULL_ENERGY)
        target = item_door;
    for (int door : doors)
        if (target < 0 && door_open[room][door]) target = 10 + door;
    if (target >= 0) {
        follow(target);
        return chosen_key;
    }
    // Waiting for an item: keep moving, so that the slower creatures fall
    // behind, on a round of the doors and the start point, passing through
    // each doorway where an item may come.
    if (doors.empty()) return 0;
    std::vector<int> legs(doors.begin(), doors.end());
    legs.push_back(30);
    const int leg = legs[static_cast<std::size_t>(patrol_leg) % legs.size()];
    if (follow(leg)) ++patrol_leg;
    return chosen_key;
}
