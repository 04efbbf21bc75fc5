// nidrel-tool map: a round's rooms laid out by its maze in one picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support.h"

namespace {

struct map_picture {
    run_result run;
    decoded_png png;
};

map_picture map_of(const std::string& maze) {
    scratch_dir dir;
    start_headless_graphics();
    fixture_round round;
    round.rooms = 4;
    round.maze = maze;
    write_fixture_round(dir.path, round);
    map_picture m;
    m.run = run_program(NIDREL_TOOL, dir.path, {"map", "0", "map.png"});
    if (m.run.status == 0) {
        EXPECT_TRUE(read_png(dir.file("map.png"), &m.png));
    }
    return m;
}

// The rows at the bottom of the picture that hold anything but its
// background: how many of their pixels have a colour that is not a grey.
int coloured_pixels_at_bottom(const decoded_png& png, int rows) {
    const uint8_t* background = &png.pixels[0];
    int last = png.height - 1;
    auto plain = [&](int y) {
        for (int x = 0; x < png.width; ++x)
            for (int k = 0; k < 3; ++k)
                if (png.pixels[3 * (std::size_t(y) * png.width + x) + k] != background[k])
                    return false;
        return true;
    };
    while (last > 0 && plain(last)) --last;
    int coloured = 0;
    for (int y = std::max(0, last - rows); y <= last; ++y)
        for (int x = 0; x < png.width; ++x) {
            const uint8_t* p = &png.pixels[3 * (std::size_t(y) * png.width + x)];
            if (std::abs(p[0] - p[1]) + std::abs(p[1] - p[2]) > 24) ++coloured;
        }
    return coloured;
}

}  // namespace

// Room 2 of the fixture is reached from room 1 in one maze and not in the
// other: there it stands greyed in a row of its own under the rest.
TEST(MapTool, RoomsRoomOneCannotReachStandApartGreyed) {
    const map_picture reached = map_of("3\n0 1 1 1 1\n1 2 3 3 3\n2 1 1 1 1\n");
    const map_picture apart = map_of("3\n0 1 1 1 1\n1 3 3 3 3\n2 1 1 1 1\n");
    ASSERT_EQ(reached.run.status, 0) << reached.run.err;
    ASSERT_EQ(apart.run.status, 0) << apart.run.err;
    for (const map_picture* m : {&reached, &apart}) {
        EXPECT_EQ(m->png.colour_type, PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(m->png.bit_depth, 8);
        // Three thumbnails of a quarter of the screen at least side by side
        // or one above another, and the title room over them.
        EXPECT_GE(m->png.width, 2 * 160);
        EXPECT_GE(m->png.height, 3 * 120);
        EXPECT_NE(m->run.out.find(std::to_string(m->png.width) + "x" +
                                  std::to_string(m->png.height) + " pixels"),
                  std::string::npos)
            << m->run.out;
    }
    EXPECT_EQ(reached.run.out.find("not reachable"), std::string::npos) << reached.run.out;
    EXPECT_NE(apart.run.out.find("4 rooms, goal 3 at distance 1 from room 1; not reachable from "
                                 "room 1: 2\n"),
              std::string::npos)
        << apart.run.out;
    // The set-apart row makes the picture taller, and its thumbnail is grey
    // where the same room in the maze shows its colours.
    EXPECT_GT(apart.png.height, reached.png.height);
    EXPECT_EQ(coloured_pixels_at_bottom(apart.png, 100), 0);
    EXPECT_GT(coloured_pixels_at_bottom(reached.png, 100), 100);
}

// A room without a file is drawn as such; a round without its artwork or
// maze ends with the game's message and writes no picture.
TEST(MapTool, MissingFilesAreShownOrReported) {
    scratch_dir dir;
    start_headless_graphics();
    fixture_round round;
    round.rooms = 2;  // the goal room 2 has no file
    round.maze = "2\n0 1 1 1 1\n1 2 2 2 2\n";
    write_fixture_round(dir.path, round);
    run_result r = run_program(NIDREL_TOOL, dir.path, {"map", "0", "map.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(file_exists(dir.file("map.png")));

    std::remove(dir.file("maze.0").c_str());
    r = run_program(NIDREL_TOOL, dir.path, {"map", "0", "other.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Unrecoverable Error --- LEVELS - can't open input file maze.0\n");
    EXPECT_FALSE(file_exists(dir.file("other.png")));
    r = run_program(NIDREL_TOOL, dir.path, {"map", "7", "other.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Unrecoverable Error --- CALLER - unable to open image file\n");
    EXPECT_FALSE(file_exists(dir.file("other.png")));
}

namespace {

namespace fs = std::filesystem;

// What the check's summary and the map's line say of the round's size:
// "N rooms, goal G at distance D from room 1".
std::string check_says(const std::string& folder, const std::string& round) {
    const run_result r = run_program(NIDREL_TOOL, folder, {"check", round});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The summary is the last line, after the walks to each play room's doorways.
    const std::size_t last = r.out.rfind('\n', r.out.size() >= 2 ? r.out.size() - 2 : 0);
    const std::string summary = last == std::string::npos ? r.out : r.out.substr(last + 1);
    const std::string head = "round " + round + ": ", tail = ", no problems\n";
    if (summary.rfind(head, 0) != 0 || summary.size() < head.size() + tail.size()) return r.out;
    return summary.substr(head.size(), summary.size() - head.size() - tail.size());
}
std::string map_says(const std::string& folder, const std::string& round, const std::string& out) {
    const run_result r = run_program(NIDREL_TOOL, folder, {"map", round, out});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::size_t at = r.out.find(" pixels, ");
    if (at == std::string::npos) return r.out;
    return r.out.substr(at + 9, r.out.find_first_of(";\n", at) - at - 9);
}

}  // namespace

// check and map count a round's rooms alike: the title room, the rooms of the
// maze up to its goal, and any other room file of the round. So they do for
// every shipped round, and for the fixture as its maze grows by a room and as
// a room file past its goal comes in.
TEST(MapTool, CountsTheRoomsAsTheCheckDoes) {
    scratch_dir dir;
    const std::string data = std::string(NIDREL_SOURCE_DIR) + "/data";
    int rounds = 0;
    for (const std::string& name : files_in(data)) {
        if (name.rfind("maze.", 0) != 0) continue;
        const std::string round = name.substr(5);
        SCOPED_TRACE("round " + round);
        EXPECT_EQ(map_says(data, round, dir.file("map.png")), check_says(data, round));
        ++rounds;
    }
    EXPECT_GT(rounds, 0);

    start_headless_graphics();
    write_fixture_round(dir.path, sound_fixture_round());
    EXPECT_EQ(check_says(dir.path, "0"), "6 rooms, goal 5 at distance 3 from room 1");
    EXPECT_EQ(map_says(dir.path, "0", "map.png"), check_says(dir.path, "0"));
    // A room more: room 5 becomes a play room, its top exit leading to the new goal 6.
    fs::rename(dir.file("5.0"), dir.file("6.0"));
    fs::copy_file(dir.file("4.0"), dir.file("5.0"));
    std::string maze = read_file(dir.file("maze.0"));
    maze = "6" + maze.substr(maze.find('\n')) + "5 6 4 5 5\n";
    write_file(dir.file("maze.0"), maze);
    EXPECT_EQ(check_says(dir.path, "0"), "7 rooms, goal 6 at distance 4 from room 1");
    EXPECT_EQ(map_says(dir.path, "0", "map.png"), check_says(dir.path, "0"));

    // A room file past the goal counts too, and the map shows it apart.
    fs::copy_file(dir.file("1.0"), dir.file("7.0"));
    const run_result r = run_program(NIDREL_TOOL, dir.path, {"map", "0", "map.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(", 8 rooms, goal 6 at distance 4 from room 1; not in the maze: 7\n"),
              std::string::npos)
        << r.out;
}
