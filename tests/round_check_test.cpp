// The round checker on a small fixture round, written afresh and broken in
// one way for each case: every way is reported in the one line it should be,
// with its file and line; and nidrel-tool check prints those lines, or a
// summary, with its statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "gamedata/artwork.h"
#include "gamedata/room.h"
#include "platform/graphics.h"
#include "authoring/round_check.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

// The sound fixture round alone in the current directory.
void write_sound_fixture() {
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    write_fixture_round(".", sound_fixture_round());
}

// Line feeds are dropped, and one at the very end adds no empty line. A file of 14 lines gives 14
// strings, whether or not the last ends in a line feed.
std::vector<std::string> lines_of(const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream text(read_file(name));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// Each line gets its line feed back, the last one too, so that text appended later starts on a
// line of its own.
void write_lines(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    write_file(name, text);
}

// Line n (from 1) of a file becomes `text`.
void edit_line(const std::string& name, int n, const std::string& text) {
    std::vector<std::string> lines = lines_of(name);
    // at() throws when the file has no line n, so a case cannot silently edit nothing if the
    // shipped file becomes shorter.
    lines.at(static_cast<std::size_t>(n - 1)) = text;
    write_lines(name, lines);
}

// The first n lines of a file are kept.
void keep_lines(const std::string& name, int n) {
    std::vector<std::string> lines = lines_of(name);
    // n must not exceed the file's length, since resize would otherwise pad it with empty lines.
    lines.resize(static_cast<std::size_t>(n));
    write_lines(name, lines);
}

// The text goes straight behind the last byte. It starts on the line next_line names only if the
// file ends in a line feed.
void append(const std::string& name, const std::string& text) {
    write_file(name, read_file(name) + text);
}

// The pieces a room file holds: each one's list of places ends in "-1 -1".
int records_in(const std::string& name) {
    int records = 0;
    // The line must be exactly "-1 -1"; an end mark sharing its line with other numbers is not
    // counted.
    for (const std::string& line : lines_of(name)) records += line == "-1 -1";
    return records;
}

// The line that text appended to the file now would start on.
int next_line(const std::string& name) { return static_cast<int>(lines_of(name).size()) + 1; }

// Gives the form the checker prints, for example "1.0:2: " and then the text.
std::string at_line(const std::string& name, int line, const std::string& text) {
    return name + ":" + std::to_string(line) + ": " + text;
}

// Draws on the art page of image.0 and saves it again, four strips of 640x120.
void edit_art(const std::function<void()>& draw) {
    // load_image takes its file from the round number and draws on the active page, so both are
    // set before it runs. The callback then finds the art page active and can use putpixel and bar
    // directly.
    round_number = 0;
    setactivepage(ART_PAGE);
    load_image();
    draw();
    std::string bytes;
    // Strips start at rows 0, 120, 240 and 360. Each grabbed block carries its own 6-byte header,
    // so the file is 4 x 38406 = 153624 bytes long.
    for (int y = 0; y < SCREEN_HEIGHT; y += IMAGE_STRIP_ROWS) {
        const image_block strip = grab_image(0, y, SCREEN_WIDTH - 1, y + IMAGE_STRIP_ROWS - 1);
        bytes.append(strip.begin(), strip.end());
    }
    setactivepage(0);
    write_file("image.0", bytes);
}

// Copies a rectangle of the art page (active) to another place of it.
void copy_art(const screen_rect& from, int to_x, int to_y) {
    // Pixels are read and written one at a time from the top left, so the two places must not
    // overlap where that would read a pixel already replaced.
    for (int y = from.y1; y <= from.y2; ++y)
        for (int x = from.x1; x <= from.x2; ++x)
            putpixel(to_x + x - from.x1, to_y + y - from.y1, getpixel(x, y));
}

// Checks round 0 in the current directory and returns its problems as printed, in the checker's
// order. The facts are wanted by one test; elsewhere the pointer stays null.
std::vector<std::string> problem_lines(round_facts* facts = nullptr) {
    std::vector<std::string> lines;
    for (const round_problem& problem : check_round(0, facts))
        lines.push_back(format_problem(problem));
    return lines;
}

struct round_check : testing::Test {
    scratch_dir dir;
    void SetUp() override {
        start_headless_graphics();
        play_max_x = 639;
        play_max_y = 459;
        write_sound_fixture();
    }
};

// One way of breaking the round, and the line that the check gives for it.
struct broken_case {
    const char* what;
    std::function<std::string()> mutate;  // breaks the fixture and returns the line expected
};

// The fixture's play rooms: the title, the palette (colour i on line i + 2),
// then the edge walls.
constexpr int EDGE_WALLS_LINE = 18;  // "0 0 63 16", 64x17, at (0, 0) on line 19

// A piece of wall (the fixture's 64x17 block, colour 1) put at (x, y).
std::string wall_at(int x, int y) {
    return "0 0 63 16\n" + std::to_string(x) + " " + std::to_string(y) + "\n-1 -1\n";
}
// A wall across the top doorway's opening (291 to 348), just below its frame.
const std::string TOP_DOORWAY_WALLED = wall_at(288, 17);

const broken_case room_file_cases[] = {
    {"a missing room file",
     [] {
         fs::remove("4.0");
         return std::string("4.0: can't open the room file (room 2's top exit leads here)");
     }},
    {"an empty room file",
     [] {
         write_file("3.0", "");
         return std::string(
             "3.0: the file is empty: the room would keep the title and colours "
             "of the room shown before it");
     }},
    {"a palette component above 63",
     [] {
         edit_line("1.0", 2, "3 64 6");
         return at_line("1.0", 2, "colour 0's green 64 is outside 0 to 63");
     }},
    {"a palette component beyond 16 bits",
     [] {
         // The number is reported as written, not as the -32768 that load_room would make of it.
         edit_line("1.0", 6, "24 27 -99999");
         return at_line("1.0", 6, "colour 4's blue -99999 is outside 0 to 63");
     }},
    {"a file that ends in the palette",
     [] {
         // Ten lines are the title and colours 0 to 8, so the next number due is colour 9's red.
         // The line given is the last one that exists.
         keep_lines("1.0", 10);
         return at_line("1.0", 10, "the file ends within the palette, before colour 9's red");
     }},
    {"text that is not a number",
     [] {
         edit_line("1.0", 20, "64 25x4");
         return at_line("1.0", 20, "\"x4\" is not a number");
     }},
    {"a rectangle off the page",
     [] {
         edit_line("1.0", EDGE_WALLS_LINE, "0 0 640 16");
         return at_line("1.0", EDGE_WALLS_LINE,
                        "the piece's rectangle (0,0)-(640,16) lies off the page");
     }},
    {"a rectangle over an image block's 16 bits",
     [] {
         // 301 rows of 320 bytes and the 6-byte header make 96326. The rectangle lies on the page,
         // so its size is the one thing wrong.
         edit_line("1.0", EDGE_WALLS_LINE, "0 0 639 300");
         return at_line("1.0", EDGE_WALLS_LINE,
                        "the piece (0,0)-(639,300) takes 96326 bytes, more than an image "
                        "block's 65535");
     }},
    {"a rectangle cut short",
     [] {
         keep_lines("1.0", EDGE_WALLS_LINE - 1);
         append("1.0", "0 0\n");
         return at_line("1.0", EDGE_WALLS_LINE, "the file ends within a piece's rectangle");
     }},
    {"a put position off the page",
     [] {
         edit_line("1.0", EDGE_WALLS_LINE + 1, "0 480");
         return at_line("1.0", EDGE_WALLS_LINE + 1, "the put position (0, 480) lies off the page");
     }},
    {"a put position cut short",
     [] {
         keep_lines("1.0", EDGE_WALLS_LINE);
         append("1.0", "0\n");
         return at_line("1.0", EDGE_WALLS_LINE + 1, "the file ends within a put position");
     }},
    {"a piece put past the right edge",
     [] {
         const int line = next_line("1.0") + 1;
         append("1.0", wall_at(600, 300));
         return at_line("1.0", line,
                        "the piece put at (600, 300) would pass the right edge at x 663: the "
                        "game leaves it out");
     }},
    {"a 21st piece",
     [] {
         // Runs until the room holds CLIP_RECORDS + 1 pieces, however many the shipped file has.
         // The added pieces have no places, so they change nothing in the picture.
         for (int records = records_in("1.0"); records <= CLIP_RECORDS; ++records)
             append("1.0", "258 50 269 57\n-1 -1\n");
         // Now counted after the appends: the last piece takes two lines, so its rectangle is two
         // before the next free line.
         const int line = next_line("1.0") - 2;
         return at_line("1.0", line,
                        "a piece after the first 20: a room holds 20 and nothing from here on is "
                        "read");
     }},
};

// The fixture's maze: the goal on line 1, then the rows of rooms 0 to 4 on
// lines 2 to 6.
const broken_case maze_cases[] = {
    {"a missing maze",
     [] {
         fs::remove("maze.0");
         return std::string("maze.0: can't open the maze file");
     }},
    {"a goal room past the door table",
     [] {
         edit_line("maze.0", 1, "51");
         return at_line("maze.0", 1, "the goal room 51 is outside 0 to 50");
     }},
    {"a goal room that leaves no room to play",
     [] {
         // The rows for rooms beyond the new goal are cut as well, so that the goal line remains
         // the thing to report.
         edit_line("maze.0", 1, "1");
         keep_lines("maze.0", 3);
         return at_line("maze.0", 1,
                        "the goal room 1 leaves no room to play: play starts in room 1, which "
                        "must come before the goal");
     }},
    {"an exit past the goal room",
     [] {
         edit_line("maze.0", 6, "4 5 2 4 6");
         return at_line("maze.0", 6, "6 is outside 0 to the goal room 5");
     }},
    {"an exit to the title room",
     [] {
         edit_line("maze.0", 6, "4 5 2 4 0");
         return at_line("maze.0", 6, "room 4's left exit leads to room 0, the title room");
     }},
    {"text that is not a number",
     [] {
         edit_line("maze.0", 4, "2 4 ten 3 2");
         return at_line("maze.0", 4, "\"ten\" is not a number");
     }},
    {"a row cut short",
     [] {
         append("maze.0", "3 3 3\n");
         return at_line("maze.0", 7, "the file ends within a row");
     }},
    {"a room listed twice",
     [] {
         append("maze.0", "3 3 3 3 2\n");
         return at_line("maze.0", 7,
                        "a second row for room 3 (the first is on line 5): the later one counts");
     }},
    {"a row after the last one read",
     [] {
         append("maze.0", "5 1 1 1 1\n3 3 3 3 2\n");
         return at_line("maze.0", 8,
                        "a row after the first 6: the maze of goal room 5 has 6 rows and "
                        "nothing from here on is read");
     }},
    {"a room reached without a row",
     [] {
         std::vector<std::string> lines = lines_of("maze.0");
         lines.erase(lines.begin() + 4);  // room 3's row
         write_lines("maze.0", lines);
         return std::string("maze.0: room 3 is reached but has no row: its exits are unknown");
     }},
    {"a goal that cannot be reached",
     [] {
         edit_line("maze.0", 6, "4 2 2 4 4");  // room 4's top exit leads back to room 2
         return std::string("maze.0: the goal room 5 cannot be reached from room 1");
     }},
};

const broken_case play_room_cases[] = {
    {"a wall on the start point",
     [] {
         const int line = next_line("1.0") + 1;
         append("1.0", wall_at(300, 225));
         return at_line("1.0", line,
                        "the start point (319, 229) is not on floor: wall colour 1 at (318, 227) "
                        "under the player's circle");
     }},
    {"a doorway walled off from the start",
     [] {
         append("1.0", TOP_DOORWAY_WALLED);
         return std::string(
             "1.0: no open path from the start (319, 229) to the top doorway, "
             "whose exit leads to room 2");
     }},
    {"too little floor for the creatures",
     [] {
         // The fixture's field of one-pixel pockets over the room, but for
         // twelve of its 64x64 cells around the start, x 192 to 447 and y 128
         // to 319, and a corridor from there up to the top doorway.
         std::string pockets = "100 0 163 63\n";
         for (int y = 0; y < 460; y += 64)
             for (int x = 0; x < 640; x += 64)
                 if (x < 192 || x > 447 || y < 128 || y > 319)
                     pockets += std::to_string(x) + " " + std::to_string(y) + "\n";
         append("1.0", pockets + "-1 -1\n500 0 508 127 315 0 -1 -1\n");
         return std::string(
             "1.0: only 17% of the creatures' spawn range (3,3)-(636,456) is "
             "floor they can move on: at least 25% is needed");
     }},
    {"creature colours on the floor",
     [] {
         const int line = next_line("1.0") + 1;
         append("1.0", "286 23 302 44\n100 100\n-1 -1\n");  // title frame 1, a 2x2 dot
         return at_line("1.0", line,
                        "colour 15 at (102, 110) and 3 more pixels of 12 to 15 on the floor: "
                        "colours 12 to 15 pass for creatures and the player");
     }},
    {"a creature colour close to the floor's",
     [] {
         edit_line("1.0", 15, "5 8 9");
         return at_line("1.0", 15,
                        "colour 13 (5 8 9) is too close to the floor colour 0 (0 0 0): distance "
                        "13.0, at least 45 needed");
     }},
    {"a player colour close to the floor's",
     [] {
         edit_line("1.0", 17, "40 40 40");
         return at_line("1.0", 17,
                        "colour 15 (40 40 40) is too close to the floor colour 0 (0 0 0): "
                        "distance 69.3, at least 80 needed");
     }},
    {"a title the bar cuts",
     [] {
         // " Room" takes 5 of the 49 characters, leaving 44, so 45 is the shortest title that is
         // cut.
         edit_line("1.0", 1, std::string(45, 'i'));
         return at_line("1.0", 1,
                        "the title is 45 characters long: the bar forms \"%s Room\" in 49, which "
                        "leaves 44 for the title");
     }},
    {"a title that runs into the gauge",
     [] {
         // At 28 characters this title is well within the 44 allowed, so its drawn width is what
         // fails: it ends at x 635 and grows to the left.
         edit_line("1.0", 1, "Wide Western Watchtower Hall");
         return at_line("1.0", 1,
                        "\"Wide Western Watchtower Hall Room\" reaches from x 341 to 635 on the "
                        "bar, over the score and gauge: it must start at x 424 or right of it");
     }},
};

const broken_case artwork_cases[] = {
    {"a missing artwork file",
     [] {
         fs::remove("image.0");
         return std::string("image.0: can't open the artwork file");
     }},
    {"an artwork file far too long",
     [] {
         std::filesystem::resize_file("image.0", 3ull << 30);
         return std::string(
             "image.0: the file is 3221225472 bytes long: four strips of 640x120 make "
             "153624");
     }},
    {"a short artwork file",
     [] {
         // Fewer bytes than the 153624 of four whole strips, so the length is reported and no
         // picture is judged.
         write_file("image.0", read_file("image.0").substr(0, 120000));
         return std::string(
             "image.0: the file is 120000 bytes long: four strips of 640x120 make "
             "153624");
     }},
    {"a strip of the wrong size",
     [] {
         std::string bytes = read_file("image.0");
         // Byte 2 of a strip is the low byte of its height, stored as one less than the rows: 100
         // reads as 101 rows. Three strips of 38406 bytes put strip 4 at byte 115218.
         bytes[3 * IMAGE_STRIP_SIZE + 2] = 100;
         write_file("image.0", bytes);
         return std::string("image.0: strip 4 at byte 115218 is headed 640x101, not 640x120");
     }},
    {"a door frame with a hole in its doorway",
     [] {
         // One pixel of colour 0 inside the frame is enough, since a door frame must be wall
         // throughout to close its doorway.
         edit_art([] { putpixel(400, 230, 0); });
         return std::string(
             "image.0: the bottom door frame (378,225)-(449,241) does not close "
             "its doorway: colour 0 at (400, 230) is no wall");
     }},
    {"a door frame with a creature colour",
     [] {
         edit_art([] { putpixel(379, 226, 13); });
         return std::string(
             "image.0: the bottom door frame (378,225)-(449,241) has colour 13 at "
             "(379, 226): colours 12 to 15 pass for creatures and the player");
     }},
    {"door and energy items alike",
     [] {
         // After the copy the two items are identical, so 0 pixels differ, where a tenth of the
         // 370 is required.
         edit_art([] {
             copy_art(DOOR_ITEM_HORIZONTAL_PLACE, ENERGY_ITEM_HORIZONTAL_PLACE.x1,
                      ENERGY_ITEM_HORIZONTAL_PLACE.y1);
         });
         return std::string(
             "image.0: the horizontal door and energy items look alike: they "
             "differ in 0 of their 370 common pixels, at least 37 needed");
     }},
    {"a blank item",
     [] {
         edit_art([] {
             // The rectangle includes both corners, as bar does, so the whole 10x38 item becomes
             // colour 2 with no pixel left over to tell it from a blank.
             const screen_rect& r = ENERGY_ITEM_VERTICAL_PLACE;
             setfillstyle(SOLID_FILL, 2);
             bar(r.x1, r.y1, r.x2, r.y2);
         });
         return std::string(
             "image.0: the vertical energy item (449,64)-(458,101) is blank: all "
             "colour 2");
     }},
    {"a gauge not drawn full",
     [] {
         // The gauge is 200x12 = 2400 pixels, and a single one of colour 0 is already reported.
         edit_art([] { putpixel(10, 305, 0); });
         return std::string(
             "image.0: the gauge (0,300)-(199,311) is not drawn full: 1 of its "
             "2400 pixels are colour 0, the empty gauge's colour");
     }},
    {"two title frames alike",
     [] {
         edit_art([] {
             const screen_rect one = title_frame_place(1), two = title_frame_place(2);
             copy_art(one, two.x1, two.y1);
         });
         return std::string("image.0: title frames 1 and 2 are alike");
     }},
    {"two empty title frames",
     [] {
         // Frame 0 is the fixture's one empty frame.
         edit_art([] {
             const screen_rect r = title_frame_place(5);
             setfillstyle(SOLID_FILL, 0);
             bar(r.x1, r.y1, r.x2, r.y2);
         });
         return std::string("image.0: title frames 0 and 5 are alike: both all colour 0");
     }},
};

const broken_case title_room_cases[] = {
    {"a piece in the animation place",
     [] {
         const int line = next_line("0.0") + 1;
         append("0.0", wall_at(255, 180));
         return at_line("0.0", line,
                        "colour 1 at (261, 186) in the animation place (261,186)-(277,207), which "
                        "must be left floor (colour 0)");
     }},
};

void check_cases(const broken_case* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].what);
        write_sound_fixture();
        const std::string expected = cases[i].mutate();
        EXPECT_EQ(problem_lines(), std::vector<std::string>{expected});
    }
}

}  // namespace

TEST_F(round_check, TheFixtureRoundHasNoProblem) {
    round_facts facts;
    EXPECT_EQ(problem_lines(&facts), std::vector<std::string>{});
    EXPECT_EQ(facts.rooms, 6);
    EXPECT_EQ(facts.goal, 5);
    EXPECT_EQ(facts.goal_distance, 3);
}

TEST_F(round_check, RoomFileFaultsAreFoundWithTheirLine) {
    check_cases(room_file_cases, std::size(room_file_cases));
}

TEST_F(round_check, MazeFaultsAreFoundWithTheirLine) {
    check_cases(maze_cases, std::size(maze_cases));
}

TEST_F(round_check, PlayRoomsArePlayable) {
    check_cases(play_room_cases, std::size(play_room_cases));
}

TEST_F(round_check, TheArtworkHoldsItsFixedPlaces) {
    check_cases(artwork_cases, std::size(artwork_cases));
}

TEST_F(round_check, TheTitleRoomLeavesTheAnimationPlaceFree) {
    check_cases(title_room_cases, std::size(title_room_cases));
}

// Room files that play never comes to, numbered past the maze's goal or
// reached by no way from room 1, are each reported as not in the maze and
// checked on their own, as a play room whose four doorways all lead on.
TEST_F(round_check, RoomFilesNotInTheMazeAreCheckedOnTheirOwn) {
    const std::string beyond = "6.0: room 6 is not in the maze: maze.0 ends at the goal room 5";
    const struct {
        const char* what;
        std::function<void()> mutate;
        std::vector<std::string> expected;
    } cases[] = {
        {"a sound room past the goal", [] { fs::copy_file("1.0", "6.0"); }, {beyond}},
        {"a room past the goal with a bad colour",
         [] {
             fs::copy_file("1.0", "6.0");
             edit_line("6.0", 2, "3 64 6");
         },
         {beyond, "6.0:2: colour 0's green 64 is outside 0 to 63"}},
        {"a room past the goal with a doorway walled off",
         [] {
             fs::copy_file("1.0", "6.0");
             append("6.0", TOP_DOORWAY_WALLED);
         },
         {beyond, "6.0: no open path from the start (319, 229) to the top doorway"}},
        {"a room of the maze that no way from room 1 leads to",
         // Room 2's right exit led to room 3; now back to room 2.
         [] { edit_line("maze.0", 4, "2 4 1 2 2"); },
         {"3.0: room 3 is not in the maze: no way from room 1 leads to it"}},
        {"a room file past the rooms a maze can hold",
         [] { fs::copy_file("1.0", "50.0"); },
         {"50.0: room 50 is not in the maze: maze.0 ends at the goal room 5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_sound_fixture();
        c.mutate();
        round_facts facts;
        EXPECT_EQ(problem_lines(&facts), c.expected);
    }
}

// A door colour close to that of the wall beside its frame: the fixture's
// doors stand in edge walls of colour 1 (20 20 40) on every side.
TEST_F(round_check, DoorsMustStandOutFromTheWallBesideThem) {
    edit_line("1.0", 4, "22 22 38");
    std::vector<std::string> expected;
    for (const char* door : {"bottom", "top", "left", "right"})
        expected.push_back(at_line("1.0", 4,
                                   std::string("the ") + door +
                                       " door in colour 2 (22 22 38) does not stand out from the "
                                       "wall colour 1 (20 20 40) beside its frame: distance 3.5, "
                                       "at least 20 needed"));
    EXPECT_EQ(problem_lines(), expected);
    // Far enough from it.
    edit_line("1.0", 4, "40 40 20");
    EXPECT_EQ(problem_lines(), std::vector<std::string>{});
}

// The real binary: for a sound round the walks to the doorways, the summary
// and status 0; every problem on a line of its own, in the order of the
// files, and status 1 for a broken one, without the walks; the usage and
// status 2 for wrong arguments.
TEST_F(round_check, TheToolPrintsTheProblemsOrASummary) {
    const run_result sound = run_program(NIDREL_TOOL, dir.path, {"check", "0"});
    EXPECT_EQ(sound.status, 0) << sound.err;
    // The walks to the doorways of play rooms 1 to 4, what they add up to,
    // then the summary.
    round_facts facts;
    ASSERT_EQ(problem_lines(&facts), std::vector<std::string>{});
    ASSERT_EQ(facts.detours.size(), 4u);
    std::string expected;
    for (std::size_t i = 0; i < facts.detours.size(); ++i) {
        EXPECT_EQ(facts.detours[i].first, std::to_string(i + 1) + ".0");
        expected += format_detour(facts.detours[i].first, facts.detours[i].second) + "\n";
    }
    expected += format_detour_count(0, facts.detours) + "\n";
    expected += "round 0: 6 rooms, goal 5 at distance 3 from room 1, no problems\n";
    EXPECT_EQ(sound.out, expected);
    EXPECT_EQ(sound.err, "");

    edit_line("1.0", 2, "3 64 6");
    edit_line("maze.0", 6, "4 5 2 4 0");
    const run_result broken = run_program(NIDREL_TOOL, dir.path, {"check", "0"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out,
              "maze.0:6: room 4's left exit leads to room 0, the title room\n"
              "1.0:2: colour 0's green 64 is outside 0 to 63\n");
    EXPECT_EQ(broken.err, "");

    const run_result missing = run_program(NIDREL_TOOL, dir.path, {"check", "4"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out,
              "image.4: can't open the artwork file\n"
              "maze.4: can't open the maze file\n"
              "0.4: can't open the room file (the title room)\n"
              "1.4: can't open the room file (play starts in room 1)\n");

    for (const std::vector<std::string>& args : {std::vector<std::string>{"check"},
                                                 {"check", "x"},
                                                 {"check", "-1"},
                                                 {"check", "0", "1"}}) {
        const run_result usage = run_program(NIDREL_TOOL, dir.path, args);
        EXPECT_EQ(usage.status, 2) << args.size();
        EXPECT_EQ(usage.out, "");
        EXPECT_NE(usage.err.find("usage: nidrel-tool check ROUND"), std::string::npos);
    }
    EXPECT_FALSE(file_exists(dir.file("hiscores.dat")));
}
