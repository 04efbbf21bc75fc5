// nidrel-tool route (and nidrel-route of the build tree): plays the game in
// process with a simple autopilot and writes the keys it pressed, at the
// moments it pressed them, as a script. The binary, given the same seed,
// options and script, replays the same game. With NIDREL_RECORD set, the
// game is recorded as well.
//
//   nidrel-tool route [--human] [--minutes N] SEED ROUNDS OUT.script [game options ...]
//
// Run in a round directory. The autopilot plays from the title until it has
// reached the goal of ROUNDS rounds, enters the next round's first room and
// quits two seconds later (after the last round, Escape at the goal message
// ends the game instead). It steers by the maze and by what the game shows:
// while it waits it keeps walking a round of the doors that bring the goal
// nearer, it goes for a door item placed in one of them (and for energy
// items when not full), and it leaves through an opened one, always by the
// route of fewest ticks under the player's own wall rule.
//
// --human plays like a person: every key it decides on lands a reaction time
// later, give or take a little, and never sooner than a fixed gap after the
// key before. It knows its own keys, so it plans from where the circle will
// be once the key lands, but whatever the game shows meanwhile (creatures,
// items, a wall it misjudged) it answers late. --minutes gives up after that
// many minutes of game time. A line for each room played tells its ticks,
// those into a wall and its deaths; the last line the deaths and the game
// time at each goal.
#include "route/find_route.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/program_end.h"
#include "core/settings.h"
#include "frame/startup.h"
#include "gamedata/round_files.h"
#include "gamedata/maze.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "harness/record.h"
#include "harness/harness.h"
#include "harness/trace_file.h"
#include "platform/end_request.h"
#include "harness/tool_hooks.h"
#include "platform/timing.h"
#include "play/doors.h"
#include "play/player.h"
#include "play/round.h"
#include "play/status_bar.h"
#include "screens/high_scores.h"
#include "screens/messages.h"

const char route_usage[] =
    "  nidrel-tool route [--human] [--minutes N] SEED ROUNDS OUT.script [game options ...]\n"
    "                                        an autopilot plays from the title through\n"
    "                                        ROUNDS rounds with the random seed SEED and\n"
    "                                        writes the keys it pressed as a script;\n"
    "                                        --human presses each key a reaction time\n"
    "                                        late, as a person would; --minutes N gives\n"
    "                                        up after N minutes of game time\n";

namespace {

constexpr uint64_t MS = 1000;
// The human's timing: a key lands this long after the moment it was decided
// on, shifted by up to the jitter either way, and at least the gap after the
// key before it.
constexpr uint64_t REACTION_US = 250 * MS;
constexpr uint64_t JITTER_US = 30 * MS;
constexpr uint64_t KEY_GAP_US = 80 * MS;

struct pressed {
    uint64_t at_us;
    std::string command;
};
std::vector<pressed> record;

struct planned_key {
    uint64_t at_us;
    std::string name;
};
std::vector<planned_key> planned;

bool in_play = false;
int room = 0;
int goals = 0;
int goals_wanted = 1;
bool finishing = false;
uint64_t quit_at = 0;
bool quit_sent = false;
int item_door = -1;
bool item_is_door = false;
uint64_t last_tick_us = UINT64_MAX;
uint64_t first_tick_us = 0;
uint64_t give_up_at = 0;  // 0: never
int deaths = 0;
int deaths_in[ROOM_LIMIT + 1] = {};
long bumps = 0;  // ticks in which the circle ran into a wall
// Per room: ticks of play and those of them into a wall.
long ticks_in[ROOM_LIMIT + 1] = {};
long bumps_in[ROOM_LIMIT + 1] = {};
int last_x = -1, last_y = -1;
char last_landed = 0;
std::string goal_times;

// Human mode: direction keys decided on but not yet pressed.
bool human = false;
struct queued_key {
    uint64_t at_us;
    char key;
};
std::vector<queued_key> queued;
char landed_key = 0;  // the last direction key pressed in this room
uint64_t last_land_us = 0;
uint32_t jitter_state = 1;

// The place the planner plans from: the player's position, or in human mode
// where the player will be when the next decided key lands.
int from_x = 0, from_y = 0;

// Per room: the path being followed and what it leads to.
std::vector<int> path;
int path_origin = -1;
int path_target = -1;
char last_key = 0;
int patrol_leg = 0;
bool unreachable[4] = {};

uint64_t now() { return platform::now_us(); }

// The planner's grid: one cell per position of the play area, row by row.
int grid_width() { return play_max_x + 1; }
int grid_height() { return play_max_y + 1; }

// The key that steers in direction d.
char direction_key(int d) { return direction_digit(direction_steps[d].dx, direction_steps[d].dy); }

int direction_of_key(char key) { return key ? key_direction(key) : -1; }

void press(uint64_t at, const std::string& name) {
    if (name == "enter")
        push_key(13);
    else if (name == "esc")
        push_key(KEY_ESCAPE);
    else
        push_key(static_cast<unsigned char>(name[0]));
    if (name.size() == 1 && direction_of_key(name[0]) >= 0) landed_key = name[0];
    record.push_back({at, "key " + name});
}

void plan_keys(std::initializer_list<const char*> names) {
    for (const char* n : names) planned.push_back({now() + 300 * MS, n});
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
}

bool near_wall(int x, int y) {
    uint8_t& known = near_known[static_cast<std::size_t>(y * grid_width() + x)];
    if (known == 0) {
        known = 1;
        for (int d = 0; d < 8 && known == 1; ++d)
            for (int r = 6; r <= CLEARANCE; r += 2)
                if (is_wall_pixel(x + r * direction_steps[d].dx, y + r * direction_steps[d].dy)) known = 2;
    }
    return known == 2;
}

void observe(const char* event) {
    int number = 0;
    char word[16] = "";
    if (std::sscanf(event, "room %d", &number) == 1) {
        room = number;
        in_play = number > 0;
        // Keys pressed while the room starts are discarded; play from its
        // first tick, a tick length after the start at the earliest.
        first_tick_us = now() + TICK_BASE_US + TICK_UNIT_US * static_cast<uint64_t>(std::max<int>(speed_delay, 0));
        path.clear();
        path_target = -1;
        last_key = 0;
        queued.clear();
        landed_key = 0;
        forget_walls();
        item_door = -1;
        std::fill(std::begin(unreachable), std::end(unreachable), false);
        if (finishing && number == 1 && quit_at == 0) quit_at = now() + 2000 * MS;
    } else if (std::strcmp(event, "screen title") == 0) {
        in_play = false;
        if (quit_at == 0) plan_keys({"x"});
    } else if (std::sscanf(event, "item %d %15s", &number, word) == 2) {
        item_door = number;
        item_is_door = std::strcmp(word, "door") == 0;
        forget_walls();
    } else if (std::strncmp(event, "take", 4) == 0 || std::strncmp(event, "expire", 6) == 0) {
        item_door = -1;
        forget_walls();
    } else if (std::strncmp(event, "goal", 4) == 0) {
        in_play = false;
        char at[32];
        std::snprintf(at, sizeof at, " %.1f s", static_cast<double>(now()) / 1e6);
        goal_times += at;
        if (++goals >= goals_wanted) finishing = true;
        // After the last round there is no next one to enter: Escape at the
        // goal message ends the game there.
        if (finishing && !round_exists(static_cast<int16_t>(round_number + 1)))
            plan_keys({"esc"});
        else
            plan_keys({"x"});
    } else if (std::strncmp(event, "dead", 4) == 0) {
        in_play = false;
        ++deaths;
        ++deaths_in[room];
        queued.clear();
        plan_keys({"x"});
    } else if (std::strcmp(event, "screen scores0") == 0) {
        plan_keys({"x"});
    } else if (std::strcmp(event, "screen scores1") == 0) {
        plan_keys({"R", "o", "u", "t", "e", "enter"});
    } else if (std::strncmp(event, "name ", 5) == 0) {
        plan_keys({"x"});
    }
}

// --- Steering ---------------------------------------------------------------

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
            if (is_wall_pixel(nx + ring_offsets[ring].dx, ny + ring_offsets[ring].dy)) known = 2;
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
    const int current = direction_of_key(last_key);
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

// Rooms' distances to the goal room over the maze.
std::vector<int> goal_distances() {
    std::vector<int> dist(ROOM_LIMIT + 1, 1000);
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
    const std::vector<int> dist = goal_distances();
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

// A jitter from -JITTER_US to +JITTER_US, the same for the same seed.
int64_t jitter() {
    jitter_state ^= jitter_state << 13;
    jitter_state ^= jitter_state >> 17;
    jitter_state ^= jitter_state << 5;
    return static_cast<int64_t>(jitter_state % (2 * JITTER_US + 1)) - static_cast<int64_t>(JITTER_US);
}

void steer(uint64_t at, char key) {
    if (key == last_key) return;
    last_key = key;
    if (!human) {
        press(at, std::string(1, key));
        return;
    }
    const uint64_t land = std::max(static_cast<uint64_t>(static_cast<int64_t>(at + REACTION_US) + jitter()),
                                   last_land_us + KEY_GAP_US);
    last_land_us = land;
    queued.push_back({land, key});
}

// Human mode: where the player will be at `until`, moving as the game moves
// it tick by tick and turning at each queued key (the tick that reads a key
// does not move).
void predict_position(uint64_t at, uint64_t until, int& x, int& y) {
    x = player_x;
    y = player_y;
    int direction = direction_of_key(landed_key);
    const uint64_t tick = TICK_BASE_US + TICK_UNIT_US * static_cast<uint64_t>(std::max<int>(speed_delay, 0));
    std::size_t next = 0;
    for (uint64_t t = at + tick; t <= until; t += tick) {
        if (next < queued.size() && queued[next].at_us <= t) {
            direction = direction_of_key(queued[next++].key);
            continue;
        }
        int nx, ny;
        if (direction >= 0 && may_step(x, y, direction, nx, ny)) {
            x = nx;
            y = ny;
        }
    }
}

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

const std::vector<int>& field_to(int target) {
    std::vector<int>& dist = target_fields[target];
    if (!dist.empty()) return dist;
    if (near_known.empty()) forget_walls();
    const int width = grid_width(), height = grid_height();
    dist.assign(static_cast<std::size_t>(width * height), FAR);
    std::vector<std::vector<int>> buckets(1);
    for (int y = PLAYER_MARGIN; y <= play_max_y - PLAYER_MARGIN; ++y)
        for (int x = PLAYER_MARGIN; x <= play_max_x - PLAYER_MARGIN; ++x)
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
            for (int d = 0; d < 8; ++d) {
                const int px = qx - direction_steps[d].dx, py = qy - direction_steps[d].dy;
                int nx, ny;
                if (px < 0 || py < 0 || px >= width || py >= height || !may_step(px, py, d, nx, ny)) continue;
                int& known = dist[static_cast<std::size_t>(py * width + px)];
                if (known <= nc) continue;
                known = nc;
                if (buckets.size() <= static_cast<std::size_t>(nc)) buckets.resize(static_cast<std::size_t>(nc) + 1);
                buckets[static_cast<std::size_t>(nc)].push_back(py * width + px);
            }
        }
    return dist;
}

// Human mode: one step down the target's field from where the circle will
// be, keeping the present direction while it is as good as any.
bool follow_field(uint64_t at, int target) {
    const std::vector<int>& dist = field_to(target);
    const int here = dist[static_cast<std::size_t>(from_y * grid_width() + from_x)];
    if (here == 0) return true;
    if (here == FAR) {
        if (target != 30) unreachable[target % 10] = true;
        return true;
    }
    const int current = direction_of_key(last_key);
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
    if (best >= 0 && best_cost < here) steer(at, direction_key(best));
    return false;
}

bool follow(uint64_t at, int target) {
    if (human) return follow_field(at, target);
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
        if (direction_steps[d].dx == step_x && direction_steps[d].dy == step_y) steer(at, direction_key(d));
    return false;
}

void play_tick(uint64_t at) {
    if (landed_key && landed_key == last_landed && player_x == last_x && player_y == last_y) {
        ++bumps;
        ++bumps_in[room];
    }
    ++ticks_in[room];
    last_x = player_x;
    last_y = player_y;
    last_landed = landed_key;
    from_x = player_x;
    from_y = player_y;
    if (human) predict_position(at, at + REACTION_US, from_x, from_y);
    const std::vector<int> useful = useful_doors();
    int target = -1;
    if (item_door >= 0 && item_is_door && contains(useful, item_door) && !door_open[room][item_door])
        target = item_door;
    else if (item_door >= 0 && !item_is_door && energy < FULL_ENERGY)
        target = item_door;
    for (int door : useful)
        if (target < 0 && door_open[room][door]) target = 10 + door;
    if (target >= 0) {
        follow(at, target);
        return;
    }
    // Waiting for an item: keep moving, so that the slower creatures fall
    // behind, on a round of the useful doors and the start point, passing
    // through each doorway where an item may come.
    if (useful.empty()) return;
    std::vector<int> legs(useful.begin(), useful.end());
    legs.push_back(30);
    const int leg = legs[static_cast<std::size_t>(patrol_leg) % legs.size()];
    if (follow(at, leg)) ++patrol_leg;
}

void drive(uint64_t at) {
    if (give_up_at && at >= give_up_at && !quit_sent) {
        quit_sent = true;
        record.push_back({at, "quit"});
        request_end();
        return;
    }
    while (!queued.empty() && queued.front().at_us <= at) {
        if (in_play) press(at, std::string(1, queued.front().key));
        queued.erase(queued.begin());
    }
    for (std::size_t i = 0; i < planned.size();) {
        if (planned[i].at_us <= at) {
            press(at, planned[i].name);
            planned.erase(planned.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (quit_at && at >= quit_at && !quit_sent) {
        quit_sent = true;
        record.push_back({at, "quit"});
        request_end();
        return;
    }
    if (in_play && at != last_tick_us && at >= first_tick_us) {
        last_tick_us = at;
        play_tick(at);
    }
}

bool write_script(const char* command, const char* path_out, const std::string& header) {
    std::string text = header;
    uint64_t last = 0;
    for (const pressed& p : record) {
        if (p.at_us > last) {
            char wait[64];
            std::snprintf(wait, sizeof wait, "wait %llu.%06llu\n",
                          static_cast<unsigned long long>((p.at_us - last) / 1000000),
                          static_cast<unsigned long long>((p.at_us - last) % 1000000));
            text += wait;
            last = p.at_us;
        }
        text += p.command + "\n";
    }
    std::string reason;
    if (save_file(path_out, text, reason)) return true;
    std::fprintf(stderr, "%s: cannot write %s: %s\n", command, path_out, reason.c_str());
    return false;
}

}  // namespace

int find_route(const char* command, int argc, char** argv) {
    int first = 0;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--human") == 0)
            human = true;
        else if (std::strcmp(argv[first], "--minutes") == 0 && first + 1 < argc)
            give_up_at = static_cast<uint64_t>(std::atof(argv[++first]) * 60e6);
        else
            break;
    }
    if (argc - first < 3) {
        // The synopsis with the command's own name, then what it does.
        std::fprintf(stderr, "usage: %s [--human] [--minutes N] SEED ROUNDS OUT.script [game options ...]\n%s",
                     command, std::strchr(route_usage, '\n') + 1);
        return 2;
    }
    const char* seed = argv[first];
    const char* out = argv[first + 2];
    goals_wanted = std::atoi(argv[first + 1]);
    jitter_state = static_cast<uint32_t>(std::atoi(seed)) * 2654435761u + 1;
    setenv("NIDREL_VIDEO", "headless", 1);
    setenv("NIDREL_SEED", seed, 1);
    for (const char* name : {"NIDREL_SCRIPT", "NIDREL_SHOT", "NIDREL_TIME_LIMIT", "NIDREL_REPLAY"}) unsetenv(name);
    // The game's own arguments: a program name, then the game options.
    std::string program = command;
    std::vector<char*> game_args{program.data()};
    std::string options;
    for (int i = first + 3; i < argc; ++i) {
        game_args.push_back(argv[i]);
        options += std::string(" ") + argv[i];
    }
    game_args.push_back(nullptr);
    // With NIDREL_RECORD the route's game is recorded as the binary records one.
    if (!harness_start() || !start_recording_or_replay(static_cast<int>(game_args.size() - 1), game_args.data(), data_file_limit))
        return 2;
    set_trace_observer(observe);
    set_input_source(drive);
    // The route never depends on, nor adds to, the table of the directory.
    keep_high_scores_in_memory();
    int status = 0;
    try {
        run_game(static_cast<int>(game_args.size() - 1), game_args.data());
    } catch (const program_exit& ending) {
        status = ending.status;
    }
    trace_end(status);
    const std::string header = std::string("# Made by nidrel-tool route: seed ") + seed + ", options" +
                               (options.empty() ? " none" : options) + "\n";
    if (!write_script(command, out, header)) return 1;
    // Where the energy went, for an author mending rooms.
    for (int r = 0; r <= ROOM_LIMIT; ++r)
        if (ticks_in[r])
            std::printf("room %d: %ld ticks, %ld into walls (%.1f %%), %d deaths\n", r, ticks_in[r], bumps_in[r],
                        100.0 * static_cast<double>(bumps_in[r]) / static_cast<double>(ticks_in[r]), deaths_in[r]);
    std::string by_room;
    for (int r = 0; r <= ROOM_LIMIT; ++r)
        if (deaths_in[r]) by_room += " " + std::to_string(r) + ":" + std::to_string(deaths_in[r]);
    std::printf("goals reached: %d, keys: %zu, status %d, deaths %d (by room%s), wall ticks %ld, goals at:%s\n",
                goals, record.size(), status, deaths, by_room.empty() ? " none" : by_room.c_str(), bumps,
                goal_times.empty() ? " none" : goal_times.c_str());
    return goals >= goals_wanted && status == 0 ? 0 : 1;
}
