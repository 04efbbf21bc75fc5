// The default rounds in data/: the round check finds no problem in them, and
// beyond what it asks: every room has a title, the mazes lead from room 1 to
// a distant goal through every room, every play room can be crossed on wide
// paths, the palettes keep the creatures apart and the text bright, the
// artwork's door frames and items are drawn as the rounds mean them and the
// instructions fit their screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "core/settings.h"
#include "gamedata/artwork.h"
#include "gamedata/maze.h"
#include "gamedata/room.h"
#include "play/play_screen.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "play/doors.h"
#include "authoring/round_check.h"
#include "play/status_bar.h"
#include "support.h"

namespace {

// The rounds of data/, by their maze files, in order.
std::vector<int> shipped_rounds() {
    std::vector<int> rounds;
    for (const auto& entry : std::filesystem::directory_iterator(NIDREL_SOURCE_DIR "/data")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("maze.", 0) == 0 && name.size() > 5 &&
            name.find_first_not_of("0123456789", 5) == std::string::npos)
            rounds.push_back(std::stoi(name.substr(5)));
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds;
}

constexpr int PLAY_ROWS = 460;  // rows 0-459: the play area above the bar
constexpr int START_X = 319, START_Y = 229;

bool is_wall(int colour) { return colour >= 1 && colour <= 11; }

// A scratch copy of data/ as the current directory, with graphics started and
// the round's artwork and maze loaded the way the game loads them.
struct default_rounds : testing::TestWithParam<int> {
    scratch_dir dir;
    void SetUp() override {
        for (const auto& entry : std::filesystem::directory_iterator(NIDREL_SOURCE_DIR "/data"))
            std::filesystem::copy(entry.path(), dir.file(entry.path().filename().string()));
        start_headless_graphics();
        play_max_x = 639;
        play_max_y = 459;
        round_number = static_cast<int16_t>(GetParam());
        energy = FULL_ENERGY;
        score = 0.0f;
        ASSERT_EQ(exit_status_of([] {
                      setactivepage(ART_PAGE);
                      load_image();
                      setactivepage(0);
                      load_maze();
                  }),
                  -1);
    }
    std::string room_name(int room) const {
        return std::to_string(room) + "." + std::to_string(GetParam());
    }
    // Shows the room as the game does; false when the game ends on it.
    bool show(int room) {
        std::string printed;
        const int status = exit_status_of([room] { show_room(static_cast<int16_t>(room)); }, &printed);
        EXPECT_EQ(status, -1) << room_name(room) << ": " << printed;
        return status == -1;
    }
};

// Positions of the player's centre reachable from the start over the page,
// where a position counts as open when no wall pixel lies within `reach`
// of it (a square for the game's own clearance, a disc for the width test).
std::vector<char> reachable(const uint8_t* page, int reach, bool disc) {
    std::vector<char> near_wall(SCREEN_WIDTH * PLAY_ROWS, 0);
    for (int y = 0; y < PLAY_ROWS; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            if (!is_wall(page[y * SCREEN_WIDTH + x])) continue;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    if (disc && dx * dx + dy * dy > reach * reach) continue;
                    const int px = x + dx, py = y + dy;
                    if (px >= 0 && px < SCREEN_WIDTH && py >= 0 && py < PLAY_ROWS)
                        near_wall[py * SCREEN_WIDTH + px] = 1;
                }
        }
    std::vector<char> seen(SCREEN_WIDTH * PLAY_ROWS, 0);
    auto open = [&](int x, int y) {
        return x >= 4 && x <= 635 && y >= 4 && y <= 455 && !near_wall[y * SCREEN_WIDTH + x];
    };
    if (!open(START_X, START_Y)) return seen;
    std::queue<int> todo;
    todo.push(START_Y * SCREEN_WIDTH + START_X);
    seen[START_Y * SCREEN_WIDTH + START_X] = 1;
    while (!todo.empty()) {
        const int at = todo.front();
        todo.pop();
        const int x = at % SCREEN_WIDTH, y = at / SCREEN_WIDTH;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (!open(nx, ny) || seen[ny * SCREEN_WIDTH + nx]) continue;
            seen[ny * SCREEN_WIDTH + nx] = 1;
            todo.push(ny * SCREEN_WIDTH + nx);
        }
    }
    return seen;
}

// Which of the four exits (top, bottom, right, left) the reached positions
// touch: x = 4 or 635 with 196 < y < 253, y = 4 or 455 with 291 < x < 348.
std::string exits_reached(const std::vector<char>& seen) {
    bool top = false, bottom = false, right = false, left = false;
    for (int y = 197; y < 253; ++y) {
        left |= seen[y * SCREEN_WIDTH + 4] != 0;
        right |= seen[y * SCREEN_WIDTH + 635] != 0;
    }
    for (int x = 292; x < 348; ++x) {
        top |= seen[4 * SCREEN_WIDTH + x] != 0;
        bottom |= seen[455 * SCREEN_WIDTH + x] != 0;
    }
    return std::string(top ? "T" : "-") + (bottom ? "B" : "-") + (right ? "R" : "-") + (left ? "L" : "-");
}

int brightness(const int16_t* c) { return std::max({c[0], c[1], c[2]}); }

}  // namespace

// Every room file of the round reads and shows without fault, every exit
// leads to a room with a file, every play room is open from the start to its
// doorways with floor for the creatures, the colours stand out, the titles
// fit the bar and the artwork holds its fixed pictures.
TEST_P(default_rounds, PassTheRoundCheck) {
    round_facts facts;
    std::vector<std::string> problems;
    for (const round_problem& problem : check_round(static_cast<int16_t>(GetParam()), &facts))
        problems.push_back(format_problem(problem));
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_EQ(facts.goal, goal_room);
    EXPECT_EQ(facts.rooms, goal_room + 1) << "every room of the maze is used";
}

// Half the play rooms at least turn the way to two of their doorways aside,
// so that the player has to find it.
TEST_P(default_rounds, HalfThePlayRoomsHideTwoDoorways) {
    round_facts facts;
    ASSERT_EQ(check_round(static_cast<int16_t>(GetParam()), &facts).size(), 0u);
    int hiding = 0;
    std::string rooms;
    for (const auto& [file, detour] : facts.detours)
        if (detour.hidden() >= 2) {
            ++hiding;
            rooms += " " + file;
        }
    EXPECT_GE(2 * hiding, static_cast<int>(facts.detours.size())) << "hiding two:" << rooms;
}

TEST_P(default_rounds, EveryRoomHasATitle) {
    ASSERT_GE(goal_room, 2) << "no play room before the goal";
    for (int room = 0; room <= goal_room; ++room) {
        load_room(static_cast<int16_t>(room));
        free_room();
        EXPECT_GT(std::strlen(room_title), 0u) << room_name(room);
    }
}

TEST_P(default_rounds, TheMazeLeadsFromRoomOneToADistantGoal) {
    for (int exit = 0; exit < 4; ++exit) EXPECT_EQ(exit_table[0][exit], 1) << "title room row";
    // Breadth first from room 1: the goal is at least four exits away and
    // every play room can be reached.
    std::vector<int> distance(static_cast<std::size_t>(goal_room) + 1, -1);
    std::queue<int> todo;
    distance[1] = 0;
    todo.push(1);
    while (!todo.empty()) {
        const int room = todo.front();
        todo.pop();
        if (room == goal_room) continue;
        for (int exit = 0; exit < 4; ++exit) {
            const int to = exit_table[room][exit];
            if (to < 1 || to > goal_room || distance[static_cast<std::size_t>(to)] >= 0) continue;
            distance[static_cast<std::size_t>(to)] = distance[static_cast<std::size_t>(room)] + 1;
            todo.push(to);
        }
    }
    EXPECT_GE(distance[static_cast<std::size_t>(goal_room)], 4);
    for (int room = 1; room < goal_room; ++room)
        EXPECT_GE(distance[static_cast<std::size_t>(room)], 0) << "room " << room << " is never reached";
    // Some loops and some dead ends: more links between rooms than a tree
    // has, and a room whose every exit leads to the same neighbour.
    std::set<std::pair<int, int>> links;
    bool dead_end = false;
    for (int room = 1; room < goal_room; ++room) {
        std::set<int> neighbours;
        for (int exit = 0; exit < 4; ++exit) {
            const int to = exit_table[room][exit];
            neighbours.insert(to);
            if (to != room) links.insert({std::min(room, to), std::max(room, to)});
        }
        dead_end |= neighbours.size() == 1;
    }
    EXPECT_GT(static_cast<int>(links.size()), goal_room);
    EXPECT_TRUE(dead_end);
}

// Drawn as the game draws it, with all four doors open: a player who keeps 8
// pixels clear on all sides (paths 15 pixels wide or more) reaches every exit,
// and a third of the play area at least is floor.
TEST_P(default_rounds, EveryPlayRoomCanBeCrossedFromTheStart) {
    for (int room = 1; room < goal_room; ++room) {
        clear_doors();
        if (!show(room)) continue;
        for (int16_t door = 0; door < 4; ++door) open_door(static_cast<int16_t>(room), door);
        paint_open_doorways(static_cast<int16_t>(room));
        const uint8_t* page = page_pixels(0);
        long floor = 0;
        for (int i = 0; i < SCREEN_WIDTH * PLAY_ROWS; ++i) floor += page[i] == 0;
        EXPECT_GE(floor * 100, 35L * SCREEN_WIDTH * PLAY_ROWS) << room_name(room);
        EXPECT_EQ(exits_reached(reachable(page, 7, true)), "TBRL") << room_name(room) << " (wide paths)";
    }
}

// The title room leaves the animation's place (261,186)-(277,207) black, with
// 4 pixels to spare all round (the round check asks for the place itself),
// and has a picture around it.
TEST_P(default_rounds, TheTitleRoomLeavesTheAnimationPlaceFree) {
    ASSERT_TRUE(show(0));
    const uint8_t* page = page_pixels(0);
    const screen_rect frame = title_frame_place(0);
    const int left = TITLE_ANIMATION_POSITION.x, top = TITLE_ANIMATION_POSITION.y;
    for (int y = top - 4; y <= top + frame.y2 - frame.y1 + 4; ++y)
        for (int x = left - 4; x <= left + frame.x2 - frame.x1 + 4; ++x)
            ASSERT_EQ(page[y * SCREEN_WIDTH + x], 0) << x << "," << y;
    long drawn = 0;
    for (int i = 0; i < SCREEN_WIDTH * PLAY_ROWS; ++i) drawn += page[i] != 0;
    EXPECT_GE(drawn * 4, 1L * SCREEN_WIDTH * PLAY_ROWS) << "a quarter of the title at least is picture";
}

// The floor is dark, the creatures (12, 13, 14) are bright and stand out from
// each other, and the player and the text (15) are near white.
TEST_P(default_rounds, PalettesKeepCreaturesAndTextInSight) {
    for (int room = 0; room < goal_room; ++room) {
        load_room(static_cast<int16_t>(room));
        free_room();
        const auto& p = room_palette;
        EXPECT_LE(brightness(p[0]), 16) << room_name(room) << ": floor too bright";
        EXPECT_GE(std::min({p[15][0], p[15][1], p[15][2]}), 50) << room_name(room);
        for (int c = 12; c <= 14; ++c) {
            EXPECT_GE(brightness(p[c]), 48) << room_name(room) << " colour " << c;
            for (int d = c + 1; d <= 14; ++d)
                EXPECT_GE(colour_distance(p[c], p[d]), 30.0) << room_name(room) << " " << c << "/" << d;
        }
    }
}

// The door frames are wall colours all over, and plain colour 2 where an item
// lies in the closed doorway, so a closed doorway looks the same before and
// after an item; the door and energy items differ in a sixth of their pixels
// at least.
TEST_P(default_rounds, TheArtworkHoldsItsFixedPictures) {
    setactivepage(ART_PAGE);
    for (int door = 0; door < 4; ++door) {
        const screen_rect& f = DOOR_FRAME_PLACES[door];
        // The item rectangle of the doorway, moved from the play page onto the frame.
        const int dx = f.x1 - door_frame_positions[door].x, dy = f.y1 - door_frame_positions[door].y;
        const screen_rect& item = item_rects[door];
        for (int y = f.y1; y <= f.y2; ++y)
            for (int x = f.x1; x <= f.x2; ++x) {
                const int colour = getpixel(x, y);
                if (x >= item.x1 + dx && x <= item.x2 + dx && y >= item.y1 + dy && y <= item.y2 + dy)
                    ASSERT_EQ(colour, 2) << "door " << door << " at " << x << "," << y;
                else
                    ASSERT_TRUE(is_wall(colour)) << "door " << door << " at " << x << "," << y;
            }
    }
    // Items drawn on the doorway's colour 2: compare them cut to one size.
    const screen_rect& door_item = DOOR_ITEM_HORIZONTAL_PLACE;
    const screen_rect& energy_item = ENERGY_ITEM_HORIZONTAL_PLACE;
    int differing = 0;
    for (int y = 0; y <= door_item.y2 - door_item.y1; ++y)
        for (int x = 0; x <= door_item.x2 - door_item.x1; ++x)
            differing += getpixel(door_item.x1 + x, door_item.y1 + y) !=
                         getpixel(energy_item.x1 + x, energy_item.y1 + y);
    EXPECT_GE(differing, 60) << "door and energy items look alike";
    setactivepage(0);
}

INSTANTIATE_TEST_SUITE_P(Rounds, default_rounds, testing::ValuesIn(shipped_rounds()),
                         [](const testing::TestParamInfo<int>& info) {
                             return "round" + std::to_string(info.param);
                         });

// No two rooms of the shipped rounds share a title: the bar names the room.
TEST(default_titles, AreUniqueAcrossTheRounds) {
    std::set<std::string> seen;
    int rooms = 0;
    for (int round = 0; round <= 2; ++round)
        for (int room = 0; room <= ROOM_LIMIT; ++room) {
            std::ifstream file(NIDREL_SOURCE_DIR "/data/" + std::to_string(room) + "." + std::to_string(round));
            if (!file) continue;
            std::string title;
            std::getline(file, title);
            ++rooms;
            EXPECT_TRUE(seen.insert(title).second) << room << "." << round << ": \"" << title << "\" again";
        }
    EXPECT_EQ(rooms, 42);
}

// The instructions screen: no empty lines, every line fits the screen's width
// at its size, and the text ends above the prompt at y = 440.
TEST(default_instructions, FitTheirScreen) {
    start_headless_graphics();
    std::ifstream file(NIDREL_SOURCE_DIR "/data/instr.dat");
    ASSERT_TRUE(file.good());
    std::string line;
    int y = 68, lines = 0;
    while (std::getline(file, line)) {
        ++lines;
        ASSERT_FALSE(line.empty()) << "line " << lines << " is empty";
        const bool heading = line[0] == '*';
        if (heading) {
            line[0] = ' ';
            y += 7;
        }
        settextstyle(SMALL_FONT, HORIZ_DIR, heading ? 6 : 5);
        EXPECT_LE(textwidth(line.c_str()), 620) << "line " << lines << " too wide: " << line;
        y += textheight(line.c_str()) + (heading ? 3 : 2);
    }
    EXPECT_GT(lines, 10);
    EXPECT_LE(y, 440) << "the text runs into the prompt";
}
