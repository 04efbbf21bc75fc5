// nidrel-soak: plays the game in process, headless, for a stretch of virtual
// time, steering like the autopilot with random keys between, and reports
// how it held up and how much of the rounds it played.
//
//   nidrel-soak SEED VIRTUAL_SECONDS [game options ...]
//
// Run in a round directory. Its files are copied into a temporary folder and
// played there, so its hiscores.dat is never written; the copy is removed at
// the end. Each run_game is one session, from start-up to the program end
// (Escape, the title's automatic turn-off, or the end requested when the
// virtual time is used up); sessions follow one another until it is, mostly
// keeping the table the last one wrote. The first session's game seed is
// SEED, later ones are drawn from the tool's own generator, which SEED also
// seeds: the same SEED, time and options give the same soak.
//
// The keys: in play, spells of steering as the autopilot steers, toward a
// door that leads on (on entering a room the player decides to make for the
// goal, or for the neighbouring room it has entered least often so far, or,
// after a while in the room, for any door), broken by wrong turns, pauses,
// odd keys and spells of random play: keypad digits held for random
// stretches, repeating as a held key does, turning away from the walls now
// and then. Any key at the title and the "press any key" prompts, sometimes
// S or I at the title; letters, spaces, a Backspace now and then and Enter in
// name entry; rarely Escape; now and then a long pause, so that the waits
// time out and the title turns itself off.
//
// Prints two lines: the summary (virtual hours, sessions, games, rooms
// entered and how many a game, names, the distinct rooms entered in each
// round out of those that room 1 leads to, peak memory, wall time), then
// which of those rooms were never entered, or that every one was. Exits 0
// when every session ended with status 0, else 1 after the first failing
// one, naming its seed and times (1 also when interrupted); 2 on a bad
// command line or when the game cannot start.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/settings.h"
#include "frame/startup.h"
#include "core/program_end.h"
#include "gamedata/file_names.h"
#include "gamedata/maze.h"
#include "gamedata/text_reader.h"
#include "platform/keyboard.h"
#include "harness/harness.h"
#include "platform/end_request.h"
#include "harness/tool_hooks.h"
#include "platform/timing.h"
#include "play/creatures.h"
#include "play/player.h"
#include "play/round.h"
#include "route/autopilot.h"
#include "screens/high_scores.h"
#include "screens/messages.h"
#include "screens/name_entry.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t MS = 1000;
constexpr uint64_t SECOND = 1000 * MS;

// The tool's own generator (splitmix64), apart from the game's.
uint64_t generator_state = 0;

uint64_t next_random() {
    uint64_t z = (generator_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t below(uint64_t n) { return next_random() % n; }
// A moment from low to high milliseconds after `from`.
uint64_t later(uint64_t from, uint64_t low_ms, uint64_t high_ms) {
    return from + (low_ms + below(high_ms - low_ms + 1)) * MS;
}

// What the game is showing, as the trace tells it.
enum class phase { waiting, title, prompt, name, play };

phase current = phase::waiting;
uint64_t next_action_us = 0;

// Play goes in spells: of steering as the autopilot does, or of random keys.
bool steering = false;
uint64_t spell_end_us = 0;
// Steering: the room's first tick, the tick the player looked at last, and
// until when it lets the circle go on by itself.
uint64_t next_look_us = 0;
uint64_t last_look_us = 0;
uint64_t aside_until_us = 0;
// The room being played: entered when, whether the player makes for the
// goal in it, and after how long it takes any door that leads on.
int room = 0;
uint64_t room_start_us = 0;
bool toward_goal = false;
uint64_t patience_us = 0;

// Random play: the key held down (0 for none), until when and how often it
// repeats. Both: the direction key pressed last, which the circle keeps
// going in.
char held_key = 0;
uint64_t hold_until_us = 0;
uint64_t repeat_us = 0;
char moving_key = 0;
// How far ahead the random player watches for walls in this stretch (0: not
// at all); how soon the player reacts once the circle stops (or a wall
// comes), and when it pressed a direction last.
int lookahead = 0;
uint64_t reaction_us = 0;
uint64_t turned_us = 0;
int16_t seen_x = -1, seen_y = -1;
uint64_t still_since_us = 0;
uint64_t looked_us = UINT64_MAX;

// How often in a hundred the player answers the prompt shown with Escape.
uint64_t escape_odds = 2;

// Name entry: the keys still to type.
std::string typing;

struct totals {
    int sessions = 0;
    int games = 0;
    int rooms = 0;
    int names = 0;
} counted;

// The rounds of the directory, 0 up to the first missing one: the rooms
// that room 1 leads to over the maze file (the goal room left out, since
// entering it ends the round), and how often the soak entered each room.
struct round_rooms {
    int16_t goal = 0;
    std::vector<bool> expected = std::vector<bool>(ROOM_LIMIT + 1, false);
    std::vector<long> entered = std::vector<long>(ROOM_LIMIT + 1, 0);
};
std::vector<round_rooms> rounds;
std::size_t rounds_read = 0;

volatile std::sig_atomic_t stop_signal = 0;
bool stop_sent = false;

void on_stop_signal(int) { stop_signal = 1; }

void press(int key) { push_key(static_cast<unsigned char>(key)); }

// Any key for a "press any key" wait: mostly a letter, digit, space or Enter.
int any_key() {
    switch (below(4)) {
        case 0: return 'a' + static_cast<int>(below(26));
        case 1: return '1' + static_cast<int>(below(9));
        case 2: return ' ';
        default: return KEY_ENTER;
    }
}

// How long a player takes to answer a wait; now and then one walks away for
// longer than the game waits (the prompts give up after 180 s, name entry
// after 60 s, the title turns off after 900 s).
uint64_t answer_time(uint64_t now, uint64_t walk_away_ms) {
    if (below(200) == 0) return later(now, walk_away_ms, walk_away_ms + 30000);
    return later(now, 300, 3000);
}

void plan_name(uint64_t now) {
    typing.clear();
    const int length = below(20) == 0 ? static_cast<int>(below(NAME_COUNT_LIMIT + 10))
                                      : static_cast<int>(below(16));
    for (int i = 0; i < length; ++i) {
        const uint64_t r = below(40);
        if (r == 0)
            typing += static_cast<char>(KEY_BACKSPACE);
        else if (r < 5)
            typing += ' ';
        else if (r < 15)
            typing += static_cast<char>('A' + below(26));
        else
            typing += static_cast<char>('a' + below(26));
    }
    typing += static_cast<char>(KEY_ENTER);
    next_action_us = answer_time(now, 61000);
}

void enter_phase(phase p, uint64_t now) {
    current = p;
    held_key = moving_key = 0;
    hold_until_us = 0;
    lookahead = 0;
    turned_us = still_since_us = now;
    reaction_us = 500 * MS;
    switch (p) {
        case phase::title: next_action_us = answer_time(now, 901000); break;
        case phase::prompt:
            escape_odds = 2;
            next_action_us = answer_time(now, 181000);
            break;
        case phase::name: plan_name(now); break;
        case phase::play: next_action_us = later(now, 0, 500); break;
        case phase::waiting: break;
    }
}

round_rooms& round_of(int number) {
    if (number < 0) number = 0;
    if (static_cast<std::size_t>(number) >= rounds.size()) rounds.resize(static_cast<std::size_t>(number) + 1);
    return rounds[static_cast<std::size_t>(number)];
}

// A spell of random play, from low to high milliseconds long.
void random_spell(uint64_t now, uint64_t low_ms, uint64_t high_ms) {
    steering = false;
    spell_end_us = later(now, low_ms, high_ms);
    hold_until_us = next_action_us = now;
}

// Mostly a spell of steering; else a short one of random play, which soon
// runs the circle into walls and costs energy.
void start_spell(uint64_t now) {
    if (below(100) < 8) {
        random_spell(now, 500, 6000);
        return;
    }
    steering = true;
    held_key = 0;
    spell_end_us = later(now, 5000, 60000);
    aside_until_us = 0;
    reaction_us = (30 + below(70)) * MS;
}

void enter_room(int number, uint64_t now) {
    room = number;
    room_start_us = now;
    autopilot_enter_room(number);
    round_rooms& round = round_of(round_number);
    if (number <= ROOM_LIMIT) ++round.entered[static_cast<std::size_t>(number)];
    // The player makes for the goal in one room in three, in two once every
    // room of the round has been entered; else for the neighbouring room
    // entered least often.
    bool all_entered = true;
    for (int r = 0; r <= ROOM_LIMIT; ++r)
        if (round.expected[static_cast<std::size_t>(r)] && round.entered[static_cast<std::size_t>(r)] == 0)
            all_entered = false;
    toward_goal = below(3) < (all_entered ? 2u : 1u);
    patience_us = (5 + below(36)) * SECOND;
    // The circle stands at the start; keys pressed while the room is drawn
    // are discarded, so the first look comes with the first tick.
    held_key = moving_key = 0;
    hold_until_us = 0;
    still_since_us = turned_us = now;
    start_spell(now);
    next_look_us = now + TICK_BASE_US + TICK_UNIT_US * static_cast<uint64_t>(std::max<int>(speed_delay, 0));
}

// The walls of the room being played, named by the round and the room: a
// room is drawn the same way each time, but for its doorways. A route to a
// doorway is looked for only while that door is closed, one out through it
// only while it is open, and the other doorways are dead ends either way. An
// item drawn or erased changes only pixels inside a closed doorway's frame,
// which is wall either way.
uint64_t walls_name() {
    return (1ull << 32) | (static_cast<uint64_t>(static_cast<uint16_t>(round_number)) << 8) |
           static_cast<uint64_t>(room);
}

// The doors the steering player makes for in this room.
std::vector<int> doors_to_take(uint64_t now) {
    if (toward_goal || room >= ROOM_LIMIT) return autopilot_goal_doors();
    const bool impatient = now - room_start_us >= patience_us;
    const round_rooms& round = round_of(round_number);
    std::vector<int> doors;
    long fewest = 0;
    for (int door = 0; door < 4; ++door) {
        const int next = exit_table[room][door ^ 1];
        if (next < 1 || autopilot_door_unreachable(door)) continue;
        if (impatient) {
            doors.push_back(door);
            continue;
        }
        if (next == goal_room) continue;
        const long count = round.entered[static_cast<std::size_t>(next)];
        if (doors.empty() || count < fewest) {
            doors.clear();
            fewest = count;
        }
        if (count == fewest) doors.push_back(door);
    }
    return doors.empty() ? autopilot_goal_doors() : doors;
}

void observe(const char* event) {
    const uint64_t now = platform::now_us();
    int number = 0;
    char word[16] = "";
    if (std::sscanf(event, "room %d", &number) == 1) {
        if (number > 0) {
            ++counted.rooms;
            if (current != phase::play) enter_phase(phase::play, now);
            enter_room(number, now);
        }
    } else if (std::sscanf(event, "item %d %15s", &number, word) == 2) {
        autopilot_item_placed(number, std::strcmp(word, "door") == 0);
    } else if (std::sscanf(event, "take %d %15s", &number, word) == 2) {
        autopilot_item_gone();
        // A door opened: its doorway is floor now.
        if (std::strcmp(word, "door") == 0) autopilot_forget_walls();
    } else if (std::strncmp(event, "expire ", 7) == 0) {
        autopilot_item_gone();
    } else if (std::strcmp(event, "screen title") == 0) {
        enter_phase(phase::title, now);
    } else if (std::strcmp(event, "screen scores1") == 0) {
        enter_phase(phase::name, now);
    } else if (std::strncmp(event, "screen ", 7) == 0) {
        enter_phase(phase::prompt, now);
    } else if (std::strncmp(event, "dead ", 5) == 0 || std::strncmp(event, "goal ", 5) == 0) {
        ++counted.games;
        enter_phase(phase::prompt, now);
        // After the last round's goal the game stays in that round for the
        // rest of the session: one in two ends it there, and the next
        // session starts again from the first.
        if (event[0] == 'g' && round_number + 1 >= static_cast<int>(rounds_read)) escape_odds = 50;
    } else if (std::strncmp(event, "name ", 5) == 0) {
        ++counted.names;
        enter_phase(phase::prompt, now);
    }
}

// The steps, up to limit, that the circle can take in the direction before
// the player's wall rule stops it: the ring points of the direction around
// the point stepped to must hold no wall.
int free_steps(int16_t direction, int limit) {
    int x = player_x, y = player_y;
    for (int step = 0; step < limit; ++step) {
        x += direction_steps[direction].dx;
        y += direction_steps[direction].dy;
        for (int16_t ring : probe_order[direction])
            if (is_wall_pixel(x + ring_offsets[ring].dx, y + ring_offsets[ring].dy)) return step;
    }
    return limit;
}

void hold(uint64_t now, char key) {
    held_key = key;
    if (key_direction(key) >= 0) moving_key = key;
    hold_until_us = later(now, 100, 3000);
    repeat_us = (30 + below(71)) * MS;
    lookahead = below(4) == 0 ? 0 : static_cast<int>(5 + below(36));
    reaction_us = (20 + below(150)) * MS;
    turned_us = now;
    press(key);
    // A held key starts repeating after the keyboard's delay.
    next_action_us = std::min(later(now, 250, 500), hold_until_us);
}

// A new stretch of play: mostly a direction key held down, sometimes no key,
// very rarely Escape.
void choose_stretch(uint64_t now) {
    const uint64_t r = below(5000);
    if (r == 0) {
        press(KEY_ESCAPE);
        held_key = 0;
        hold_until_us = next_action_us = later(now, 2000, 5000);
    } else if (r < 600) {
        held_key = 0;
        hold_until_us = next_action_us = later(now, 100, 1500);
    } else {
        hold(now, static_cast<char>('1' + below(9)));
    }
}

// The player turns to one of the ways that lie open furthest.
void turn(uint64_t now) {
    const int limit = std::max(lookahead, 8);
    char keys[9];
    int count = 0, best = -1;
    for (char key = '1'; key <= '9'; ++key) {
        const int16_t direction = key_direction(key);
        if (direction < 0) continue;
        const int steps = free_steps(direction, limit);
        if (steps > best) count = 0;
        if (steps >= best) {
            best = steps;
            keys[count++] = key;
        }
    }
    hold(now, keys[below(static_cast<uint64_t>(count))]);
}

// Random play: a player turns away from a wall ahead, or from one the circle
// has run into, after a moment's reaction.
void watch_random(uint64_t now) {
    if (now - turned_us < reaction_us) return;
    const bool stopped = now - still_since_us >= reaction_us;
    const int16_t direction = moving_key ? key_direction(moving_key) : -1;
    const bool wall_ahead =
        lookahead > 0 && direction >= 0 && free_steps(direction, lookahead) < lookahead;
    if (stopped || wall_ahead) turn(now);
}

// Whether a thing that happens about once in mean_ms happens in the time
// since the last look.
bool happens(uint64_t since_us, uint64_t mean_ms) { return below(mean_ms * MS) < since_us; }

// Steering: the key the autopilot would press, now and then a wrong turn, a
// pause that lets the circle go on by itself, an odd key, or a moment of
// random play.
void steer(uint64_t now) {
    if (now < next_look_us) return;
    const uint64_t since = std::min(now - last_look_us, SECOND);
    last_look_us = now;
    // Going on by itself until the circle stands (against a wall, mostly).
    if (now < aside_until_us && now - still_since_us < reaction_us) return;
    // Held up by something the routes do not know of, with the key pressed
    // again: a moment of random play.
    if (moving_key && now - still_since_us >= 4 * reaction_us) {
        random_spell(now, 500, 3000);
        return;
    }
    if (happens(since, 20000)) {
        const char wrong = static_cast<char>('1' + below(9));
        press(wrong);
        if (key_direction(wrong) >= 0) moving_key = wrong;
        aside_until_us = later(now, 200, 1500);
        return;
    }
    if (happens(since, 30000)) {
        aside_until_us = later(now, 300, 4000);
        return;
    }
    if (happens(since, 25000)) {
        press(below(2) == 0 ? '5' : any_key());
        return;
    }
    if (happens(since, 60000)) {
        random_spell(now, 500, 5000);
        return;
    }
    autopilot_walls_named(walls_name());
    const char key = autopilot_key(player_x, player_y, moving_key, doors_to_take(now), true);
    if (!key) return;
    // A key again when the circle stands, in case the game dropped the last.
    const bool standing = now - still_since_us >= reaction_us && now - turned_us >= reaction_us;
    if (key != moving_key || standing) {
        press(key);
        moving_key = key;
        turned_us = now;
    }
}

// Once a tick of play.
void watch_play(uint64_t now) {
    if (player_x != seen_x || player_y != seen_y) {
        seen_x = player_x;
        seen_y = player_y;
        still_since_us = now;
    }
    if (now >= spell_end_us) start_spell(now);
    if (steering)
        steer(now);
    else
        watch_random(now);
}

void drive(uint64_t now) {
    if (stop_signal && !stop_sent) {
        stop_sent = true;
        request_end();
    }
    if (current == phase::play && now != looked_us) {
        looked_us = now;
        watch_play(now);
    }
    if (now < next_action_us) return;
    switch (current) {
        case phase::waiting: next_action_us = UINT64_MAX; break;
        case phase::title: {
            const uint64_t r = below(1000);
            if (r < 15)
                press(KEY_ESCAPE);
            else if (r < 100)
                press('s');
            else if (r < 150)
                press('I');
            else
                press(any_key());
            // Pressed again if the game has not moved on by then.
            next_action_us = later(now, 3000, 8000);
            break;
        }
        case phase::prompt:
            press(below(100) < escape_odds ? KEY_ESCAPE : any_key());
            next_action_us = later(now, 3000, 8000);
            break;
        case phase::name:
            if (typing.empty()) {
                next_action_us = later(now, 3000, 8000);
                typing = std::string(1, static_cast<char>(KEY_ENTER));
                break;
            }
            press(static_cast<unsigned char>(typing[0]));
            typing.erase(0, 1);
            next_action_us = later(now, 80, 400);
            break;
        case phase::play:
            if (steering) {
                next_action_us = UINT64_MAX;
            } else if (now >= hold_until_us) {
                choose_stretch(now);
            } else if (held_key) {
                press(held_key);
                next_action_us = std::min(now + repeat_us, hold_until_us);
            } else {
                next_action_us = hold_until_us;
            }
            break;
    }
}

bool parse_count(const char* text, uint64_t high, uint64_t& value) {
    if (!*text || std::strlen(text) > 9) return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    value = std::strtoull(text, nullptr, 10);
    return value <= high;
}

std::string clock_text(uint64_t us) {
    const uint64_t s = us / SECOND;
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu",
                  static_cast<unsigned long long>(s / 3600),
                  static_cast<unsigned long long>(s / 60 % 60),
                  static_cast<unsigned long long>(s % 60));
    return text;
}

// A copy of the directory's files in a new temporary folder; empty on a fault.
std::string copy_to_temporary(const fs::path& from) {
    std::string pattern = (fs::temp_directory_path() / "nidrel-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        if (!entry.is_regular_file()) continue;
        fs::copy_file(entry.path(), fs::path(pattern) / entry.path().filename(), error);
        if (error) break;
    }
    if (error) {
        std::fprintf(stderr, "nidrel-soak: cannot copy %s: %s\n", from.c_str(),
                     error.message().c_str());
        fs::remove_all(pattern, error);
        return "";
    }
    return pattern;
}

// The rounds of the directory (in the current folder) and the rooms room 1
// leads to in each, by the game's reader of the maze file.
void read_rounds() {
    for (int number = 0; number <= INT16_MAX; ++number) {
        std::error_code ignored;
        if (!fs::is_regular_file(room_file_name(0, number), ignored)) break;
        round_rooms& round = round_of(number);
        rounds_read = rounds.size();
        text_reader reader;
        if (!open_text_file(maze_file_name(number).c_str(), MAZE_FILE_LIMIT, reader, false)) continue;
        const maze_reading maze = read_maze_text(reader);
        if (maze.goal < 1 || maze.goal > ROOM_LIMIT) continue;
        round.goal = maze.goal;
        // The rows as the game stores them, a later row of a room over an
        // earlier one; numbers out of range (the game stops at them) lead
        // nowhere.
        int16_t exits[ROOM_LIMIT][4] = {};
        bool listed[ROOM_LIMIT] = {};
        for (const maze_row_reading& row : maze.rows) {
            const int16_t listed_room = row.number[0];
            if (listed_room < 0 || listed_room >= ROOM_LIMIT) continue;
            listed[listed_room] = true;
            for (int e = 0; e < 4; ++e) exits[listed_room][e] = row.number[e + 1];
        }
        if (maze.goal == 1) continue;
        std::vector<int> reached{1};
        round.expected[1] = true;
        for (std::size_t i = 0; i < reached.size(); ++i) {
            const int from = reached[i];
            if (from >= ROOM_LIMIT || !listed[from]) continue;
            for (int16_t next : exits[from]) {
                if (next < 1 || next >= maze.goal || round.expected[static_cast<std::size_t>(next)]) continue;
                round.expected[static_cast<std::size_t>(next)] = true;
                reached.push_back(next);
            }
        }
    }
}

// For each round: "ROUND:ENTERED/ROOMS", the distinct rooms it leads to that
// were entered out of all of them.
std::string rooms_by_round() {
    std::string text;
    for (std::size_t number = 0; number < rounds.size(); ++number) {
        int expected = 0, entered = 0;
        for (int r = 0; r <= ROOM_LIMIT; ++r) {
            if (!rounds[number].expected[static_cast<std::size_t>(r)]) continue;
            ++expected;
            if (rounds[number].entered[static_cast<std::size_t>(r)] > 0) ++entered;
        }
        char entry[48];
        std::snprintf(entry, sizeof entry, "%s%zu:%d/%d", text.empty() ? "" : " ", number, entered, expected);
        text += entry;
    }
    return text.empty() ? "none" : text;
}

// "round R rooms 4 10-11, round S rooms 1-12" for the rooms never entered.
std::string never_entered() {
    std::string text;
    for (std::size_t number = 0; number < rounds.size(); ++number) {
        std::string list;
        const round_rooms& round = rounds[number];
        for (int r = 1; r <= ROOM_LIMIT; ++r) {
            const auto missed = [&round](int n) {
                return n <= ROOM_LIMIT && round.expected[static_cast<std::size_t>(n)] &&
                       round.entered[static_cast<std::size_t>(n)] == 0;
            };
            if (!missed(r)) continue;
            int last = r;
            while (missed(last + 1)) ++last;
            char rooms[32];
            if (last > r)
                std::snprintf(rooms, sizeof rooms, " %d-%d", r, last);
            else
                std::snprintf(rooms, sizeof rooms, " %d", r);
            list += rooms;
            r = last;
        }
        if (list.empty()) continue;
        char heading[48];
        std::snprintf(heading, sizeof heading, "%sround %zu rooms", text.empty() ? "" : ", ", number);
        text += heading;
        text += list;
    }
    return text;
}

// The directory's own hiscores.dat, or none when it has none, in place of
// the one the sessions have written.
void restore_table(const fs::path& home) {
    std::error_code ignored;
    if (fs::is_regular_file(home / SCORE_FILE, ignored))
        fs::copy_file(home / SCORE_FILE, SCORE_FILE, fs::copy_options::overwrite_existing,
                      ignored);
    else
        fs::remove(SCORE_FILE, ignored);
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t seed = 0, seconds = 0;
    if (argc < 3 || !parse_count(argv[1], 65535, seed) ||
        !parse_count(argv[2], 999999999, seconds) || seconds == 0) {
        std::fprintf(stderr, "usage: nidrel-soak SEED VIRTUAL_SECONDS [game options ...]\n"
                             "  SEED 0..65535; run in a round directory\n");
        return 2;
    }
    const auto wall_start = std::chrono::steady_clock::now();
    generator_state = seed;
    const uint64_t end_us = seconds * SECOND;

    const fs::path home = fs::current_path();
    const std::string scratch = copy_to_temporary(home);
    if (scratch.empty()) return 2;
    fs::current_path(scratch);
    read_rounds();

    setenv("NIDREL_VIDEO", "headless", 1);
    setenv("NIDREL_TIME_LIMIT", argv[2], 1);
    for (const char* name : {"NIDREL_SCRIPT", "NIDREL_SHOT", "NIDREL_TRACE"}) unsetenv(name);
    std::vector<char*> game_args{argv[0]};
    for (int i = 3; i < argc; ++i) game_args.push_back(argv[i]);
    game_args.push_back(nullptr);

    int failed_status = 0;
    uint64_t session_seed = seed, session_start = 0;
    bool setup_fault = false;
    while (platform::now_us() < end_us && !stop_signal) {
        session_seed = counted.sessions == 0 ? seed : below(65536);
        // The table carries over from session to session, so that it fills
        // up; one session in four starts again from the directory's own, so
        // that names keep being entered.
        if (counted.sessions > 0 && below(4) == 0) restore_table(home);
        setenv("NIDREL_SEED", std::to_string(session_seed).c_str(), 1);
        if (!harness_start()) {
            setup_fault = true;
            break;
        }
        std::signal(SIGINT, on_stop_signal);
        std::signal(SIGTERM, on_stop_signal);
        set_trace_observer(observe);
        set_input_source(drive);
        current = phase::waiting;
        next_action_us = 0;
        typing.clear();
        session_start = platform::now_us();
        int status = 0;
        try {
            run_game(static_cast<int>(game_args.size() - 1), game_args.data());
        } catch (const program_exit& ending) {
            status = ending.status;
        }
        ++counted.sessions;
        std::fflush(stdout);
        if (status != 0) {
            failed_status = status;
            break;
        }
        // A session that takes no time (the usage text for a bad option)
        // would repeat for ever.
        if (platform::now_us() == session_start) {
            std::fprintf(stderr, "nidrel-soak: a session ended at once; check the game options\n");
            setup_fault = true;
            break;
        }
    }

    fs::current_path(home);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const uint64_t played = platform::now_us();
    char per_game[32] = "no game ended";
    if (counted.games > 0)
        std::snprintf(per_game, sizeof per_game, "%.1f a game",
                      static_cast<double>(counted.rooms) / counted.games);
    std::printf("soak: seed %llu, %.2f virtual hours, %d sessions, %d games, %d rooms (%s), %d names, "
                "rooms entered by round %s, peak %.1f MB, wall %.1f s\n",
                static_cast<unsigned long long>(seed),
                static_cast<double>(played) / (3600.0 * SECOND),
                counted.sessions, counted.games, counted.rooms, per_game, counted.names,
                rooms_by_round().c_str(), static_cast<double>(usage.ru_maxrss) / 1024.0, wall);
    const std::string missed = never_entered();
    std::printf("soak: %s\n", missed.empty() ? "every room entered" : ("never entered: " + missed).c_str());
    if (failed_status != 0) {
        std::printf("soak: session %d (game seed %llu, virtual %s to %s) ended with status %d\n",
                    counted.sessions, static_cast<unsigned long long>(session_seed),
                    clock_text(session_start).c_str(), clock_text(played).c_str(), failed_status);
        return 1;
    }
    if (setup_fault) return 2;
    if (stop_signal) {
        std::fprintf(stderr, "nidrel-soak: interrupted at virtual %s\n",
                     clock_text(played).c_str());
        return 1;
    }
    return 0;
}
