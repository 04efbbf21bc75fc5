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

#include "route/autopilot.h"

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
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "harness/record.h"
#include "harness/harness.h"
#include "harness/trace_file.h"
#include "platform/end_request.h"
#include "harness/tool_hooks.h"
#include "platform/timing.h"
#include "play/player.h"
#include "play/round.h"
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
// The direction key last decided on.
char last_key = 0;

uint64_t now() { return platform::now_us(); }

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

void observe(const char* event) {
    int number = 0;
    char word[16] = "";
    if (std::sscanf(event, "room %d", &number) == 1) {
        room = number;
        in_play = number > 0;
        // Keys pressed while the room starts are discarded; play from its
        // first tick, a tick length after the start at the earliest.
        first_tick_us = now() + TICK_BASE_US + TICK_UNIT_US * static_cast<uint64_t>(std::max<int>(speed_delay, 0));
        last_key = 0;
        queued.clear();
        landed_key = 0;
        autopilot_enter_room(number);
        if (finishing && number == 1 && quit_at == 0) quit_at = now() + 2000 * MS;
    } else if (std::strcmp(event, "screen title") == 0) {
        in_play = false;
        if (quit_at == 0) plan_keys({"x"});
    } else if (std::sscanf(event, "item %d %15s", &number, word) == 2) {
        autopilot_item_placed(number, std::strcmp(word, "door") == 0);
        autopilot_forget_walls();
    } else if (std::strncmp(event, "take", 4) == 0 || std::strncmp(event, "expire", 6) == 0) {
        autopilot_item_gone();
        autopilot_forget_walls();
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
        if (direction >= 0 && autopilot_may_step(x, y, direction, nx, ny)) {
            x = nx;
            y = ny;
        }
    }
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
    const char key = autopilot_key(from_x, from_y, last_key, autopilot_goal_doors(), human);
    if (key) steer(at, key);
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
