/*
 * Writes small room files, runs them through the room code and compares the globals, pixels,
 * palette registers and fatal messages that result. A room goes through load_room, check_room,
 * draw_room and free_room, while show_room takes a room from file to screen in one call. The
 * title, palette, clip records and round number are globals that outlive a test, so the fixture
 * resets them before each one. Pieces are copied from art drawn on page 1 and appear on page 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/settings.h"
#include "gamedata/file_names.h"
#include "gamedata/room.h"
#include "play/play_screen.h"
#include "gamedata/room_fade.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "play/doors.h"
#include "play/status_bar.h"
#include "support.h"

namespace {

// Gives colour i red (base + i) % 64, green i and blue 63 - i, so each component stays within 0 to
// 63 and a register read back later shows which colour it came from.
std::string palette_lines(int base = 0) {
    std::string text;
    for (int i = 0; i < 16; ++i)
        text += std::to_string((base + i) % 64) + " " + std::to_string(i) + " " +
                std::to_string(63 - i) + "\n";
    return text;
}

struct room_fixture : testing::Test {
    scratch_dir dir;
    void SetUp() override {
        start_headless_graphics();
        // The round number is the extension of the room file, so load must write "7.2" for
        // load_room(7) to find it.
        round_number = 2;
        free_room();
        std::strcpy(room_title, "Previous");
        // Red, green and blue start at 50, 51 and 52 in all entries; a red still at 50 after a
        // load shows that the entry was not written.
        for (int i = 0; i < 16; ++i)
            for (int c = 0; c < 3; ++c) room_palette[i][c] = static_cast<int16_t>(50 + c);
    }
    void TearDown() override { free_room(); }
    // Loads text as room 7 and lists the records as "x1,y1,x2,y2:p p p|".
    std::string load(const std::string& text) {
        free_room();
        write_file("7.2", text);
        load_room(7);
        std::string shown;
        for (const clip_record& r : clip_records) {
            // Used records lie together from the start of the array, so the first unused one ends
            // the listing.
            if (!r.used) break;
            shown += std::to_string(r.x1) + "," + std::to_string(r.y1) + "," +
                     std::to_string(r.x2) + "," + std::to_string(r.y2) + ":";
            // The positions form a ring whose head holds no position: the walk starts after the
            // head and stops on coming back to it, and an empty list prints nothing.
            for (const point_node* p = r.positions->next; p != r.positions; p = p->next)
                shown += std::to_string(p->x) + "/" + std::to_string(p->y) + " ";
            shown += "|";
        }
        return shown;
    }
    // The fatal message and any diagnostic line of check_room, or "".
    std::string check(const std::string& text) {
        load(text);
        std::string out;
        // Only check_room runs under exit_status_of; the load before it has to succeed in the test
        // itself. A status of -1 stands for a check that returned without exiting.
        const int status = exit_status_of([] { check_room(); }, &out);
        if (status != -1) {
            EXPECT_EQ(status, 1);
        }
        return out;
    }
};

}  // namespace

TEST_F(room_fixture, ReadingRules) {
    const std::string pal = palette_lines();
    // Numbers missing at the end of the file keep their last values: "10 11 12" gives 10/11 and
    // then 12/11, and "9 8" after 1 2 3 4 gives 9,8,3,4. The first position stays first and the
    // later ones come out reversed. Ctrl-Z ends the text, so the nines behind it make no record,
    // and numbers beyond 16 bits stop at 32767 or -32768.
    const struct {
        const char* what;
        std::string text;
        const char* title;
        std::string records;
    } cases[] = {
        {"empty file", "", "Previous", ""},
        {"empty first line", "\n" + pal + "1 2 3 4 5 6 -1 -1\n", "", "1,2,3,4:5/6 |"},
        {"ends after the palette", "Hall\n" + pal, "Hall", ""},
        {"ends after a rectangle", "Hall\n" + pal + "1 2 3 4", "Hall", "1,2,3,4:|"},
        {"ends inside positions", "Hall\n" + pal + "1 2 3 4 10 11 12", "Hall",
         "1,2,3,4:10/11 12/11 |"},
        {"ends inside a rectangle", "Hall\n" + pal + "1 2 3 4 -1 -1 9 8", "Hall",
         "1,2,3,4:|9,8,3,4:|"},
        {"first position -1 -1", "Hall\n" + pal + "1 2 3 4 -1 -1 5 6 7 8 1 1 -1 0", "Hall",
         "1,2,3,4:|5,6,7,8:1/1 |"},
        {"x of -1 ends whatever its y", "Hall\n" + pal + "1 2 3 4 5 5 -1 300 6 6 7 7 -1 9",
         "Hall", "1,2,3,4:5/5 |6,6,7,7:|"},
        {"draw order p1 p4 p3 p2", "Hall\n" + pal + "1 2 3 4 1 1 2 2 3 3 4 4 -1 -1", "Hall",
         "1,2,3,4:1/1 4/4 3/3 2/2 |"},
        {"text that is not a number", "Hall\n" + pal + "1 2 3 4 5 5 x 6 6 -1 -1", "Hall",
         "1,2,3,4:5/5 |"},
        {"carriage returns and Ctrl-Z", "Ha\rll\r\n" + pal + "1 2 3 4\r\n-1 -1\x1a 9 9 9 9",
         "Hall", "1,2,3,4:|"},
        {"out of 16 bits", "Hall\n" + pal + "99999 -99999 3 4 -1 -1", "Hall",
         "32767,-32768,3,4:|"},
        {"sixty-character title", std::string(60, 'T') + "\n" + pal, "", ""},
    };
    for (const auto& c : cases) {
        // Called again by hand for each case, since the empty file must find "Previous" in the
        // title and not what the case before it left there.
        SetUp();
        EXPECT_EQ(load(c.text), c.records) << c.what;
        if (std::string(c.what) == "sixty-character title") {
            // Titles are cut to 49 characters; the title field of this case is not compared.
            EXPECT_EQ(std::string(room_title), std::string(49, 'T'));
        } else {
            EXPECT_STREQ(room_title, c.title) << c.what;
        }
        free_room();
    }
}

TEST_F(room_fixture, PaletteRepeatsTheLastReadEntryWhereTheFileEnds) {
    load("Hall\n1 2 3\n4 5 6\n7 8");
    EXPECT_EQ(room_palette[0][0], 1);
    EXPECT_EQ(room_palette[1][2], 6);
    EXPECT_EQ(room_palette[2][0], 7);  // a read cut short is not exhausted
    EXPECT_EQ(room_palette[2][2], 6);
    EXPECT_EQ(room_palette[3][0], 7);  // exhausted: repeats the holders
    EXPECT_EQ(room_palette[4][0], 50);  // untouched from the previous room
    // Here the text ends after a whole entry, so entry 2 is already the repeat, 4 5 6.
    load("Hall\n1 2 3\n4 5 6\n");
    EXPECT_EQ(room_palette[2][0], 4);
    EXPECT_EQ(room_palette[2][2], 6);
    // An empty file keeps the previous palette and title.
    room_palette[0][0] = 33;
    load("");
    EXPECT_EQ(room_palette[0][0], 33);
}

TEST_F(room_fixture, TwentyRecordsAtMost) {
    std::string text = "Hall\n" + palette_lines();
    for (int i = 0; i < 20; ++i) text += "0 0 1 1 -1 -1\n";
    // 900 lies off the 640x480 page, so the empty result of check below also proves that this
    // record was not taken in.
    text += "900 900 900 900 900 900 -1 -1\n";  // never read or validated
    load(text);
    EXPECT_EQ(clip_records[19].used, 1);
    EXPECT_EQ(check(text), "");
}

TEST_F(room_fixture, FailuresWithTheirDiagnosticLines) {
    const std::string pal = palette_lines();
    // Coordinates pass up to x 639 and y 479, in rectangles and positions alike, and corners may
    // be reversed. The maxy of 459 in the message is not the limit applied: 479 passes and 480
    // fails. An x of -2 is a bad position, not an end mark, and 99999 is reported as the 32767 it
    // was read as.
    const struct {
        std::string text;
        const char* out;
    } cases[] = {
        {"Hall\n0 0 64\n", "Unrecoverable Error --- LEVELS - pallet corrupt\n"},
        {"Hall\n0 -1 0\n", "Unrecoverable Error --- LEVELS - pallet corrupt\n"},
        {"Hall\n" + pal + "0 0 640 10 -1 -1",
         "0 0 640 10\nUnrecoverable Error --- LEVELS - clip data file corrupt\n"},
        {"Hall\n" + pal + "0 480 10 10 -1 -1",
         "0 480 10 10\nUnrecoverable Error --- LEVELS - clip data file corrupt\n"},
        {"Hall\n" + pal + "0 0 10 10 5 5 -2 7 -1 -1",
         "maxx:639 maxy:459 ... -2 7\nUnrecoverable Error --- LEVELS - put data file corrupt\n"},
        {"Hall\n" + pal + "0 0 10 10 5 480 -1 -1",
         "maxx:639 maxy:459 ... 5 480\nUnrecoverable Error --- LEVELS - put data file corrupt\n"},
        {"Hall\n" + pal + "0 0 10 10 99999 5 -1 -1",
         "maxx:639 maxy:459 ... 32767 5\nUnrecoverable Error --- LEVELS - put data file corrupt\n"},
        {"Hall\n" + pal + "639 479 0 0 639 479 -1 -1 10 20 30 40 0 479 -1 -1", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check(c.text), c.out) << c.text.substr(0, 12);
        free_room();
    }
    std::string out;
    EXPECT_EQ(exit_status_of([] { load_room(8); }, &out), 1);
    EXPECT_EQ(out, "Unrecoverable Error --- LEVELS - can't open input file 8.2\n");
    // At four bits a pixel, 640x205 takes 65600 bytes, already over the 65535 that 16 bits can
    // count; 204 rows would take 65280.
    write_file("8.2", "Big\n" + pal + "0 0 639 204 -1 -1\n");
    EXPECT_EQ(exit_status_of([] { show_room(8); }, &out), 1);
    EXPECT_EQ(out,
              "Unrecoverable Error --- LEVELS - not enough heap space for (0,0,639,204).\n\n");
}

namespace {

// Art page: a 640x2 band of colour 5 at rows 0-1, a 10x10 block of colour 9
// at (20, 20), a 10x10 block of colour 12 at (40, 20).
void draw_fixture_art() {
    setactivepage(1);
    cleardevice();
    setfillstyle(SOLID_FILL, 5);
    bar(0, 0, 639, 1);
    setfillstyle(SOLID_FILL, 9);
    bar(20, 20, 29, 29);
    setfillstyle(SOLID_FILL, 12);
    bar(40, 20, 49, 29);
    // Page 0 becomes active again, so that the clearing, drawing and pixel reads of the tests
    // leave the art alone.
    setactivepage(0);
}

// Counts on the active page, with both y1 and y2 included.
int count_colour(int colour, int y1 = 0, int y2 = 479) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = 0; x < 640; ++x) n += getpixel(x, y) == colour;
    return n;
}

}  // namespace

TEST_F(room_fixture, DrawOrderAndPutRules) {
    draw_fixture_art();
    const std::string pal = palette_lines();
    // Positions p1 p2 p3 drawn p1 p3 p2: at (100,100) the block of p2 is drawn
    // last and covers p3's; reversed corners copy the same pixels.
    write_file("7.2", "Hall\n" + pal +
                          "29 29 20 20 100 100 300 300 105 105 -1 -1\n"
                          "40 20 49 29 200 200 -1 -1\n"
                          "0 0 639 1 1 50 0 60 -1 -1\n"
                          "20 20 29 29 0 475 -1 -1\n");
    load_room(7);
    check_room();
    cleardevice();
    draw_room();
    EXPECT_EQ(getpixel(100, 100), 9);
    EXPECT_EQ(getpixel(204, 204), 12);
    EXPECT_EQ(count_colour(5, 50, 51), 0);    // 640 wide at x = 1: not drawn
    // 640 columns by 2 rows make 1280 pixels. The same band one pixel further right is left out
    // whole, not clipped.
    EXPECT_EQ(count_colour(5, 60, 61), 1280);  // at x = 0: drawn
    // The 10x10 block put at y 475 keeps rows 475 to 479, 5 rows of 10 pixels; unlike the right
    // edge, the bottom edge clips.
    EXPECT_EQ(count_colour(9, 475, 479), 50);  // cut at row 479
    free_room();
    // Overlap order: p2 over p3.
    write_file("7.2", "Hall\n" + pal + "20 20 29 29 0 0 -1 -1\n40 20 49 29 400 400 405 405 "
                                          "403 403 -1 -1\n");
    cleardevice();
    load_room(7);
    draw_room();
    free_room();
    EXPECT_EQ(getpixel(404, 404), 12);
}

TEST_F(room_fixture, ShowRoomBuildsThePlayRoomAndFadesItIn) {
    draw_fixture_art();
    write_file("7.2", "Kitchen\n" + palette_lines(3) + "20 20 29 29 100 100 -1 -1\n");
    write_file("0.2", "Title\n" + palette_lines(3) + "20 20 29 29 100 100 -1 -1\n");
    energy = 100;
    score = 0;
    clear_doors();
    open_door(7, DOOR_TOP);
    show_room(7);
    EXPECT_EQ(getpixel(105, 105), 9);
    EXPECT_EQ(getpixel(0, 470), 15);    // the bar
    EXPECT_EQ(getpixel(219, 470), 0);   // gauge frame
    EXPECT_EQ(getpixel(330, 470), 0);   // gauge beyond energy 100 black
    // palette_lines(3) gives colour 4 a red of 3 + 4 = 7 and colour 15 a blue of 63 - 15 = 48, so
    // the fade has to end on the room's exact values.
    EXPECT_EQ(palette_registers()[4].red, 7);
    EXPECT_EQ(palette_registers()[15].blue, 48);
    // The pieces are released; the next read starts afresh.
    EXPECT_EQ(clip_records[0].used, 0);
    // The title room gets the bar but no gauge frame.
    show_room(0);
    EXPECT_EQ(getpixel(219, 470), 15);
    EXPECT_EQ(getpixel(105, 105), 9);
}

TEST_F(room_fixture, FadeOutClearsAndBlackensFadeInRestores) {
    load("Hall\n" + palette_lines(10));
    putpixel(5, 5, 3);
    room_fade(0);
    EXPECT_EQ(getpixel(5, 5), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(palette_registers()[i].red + palette_registers()[i].green +
                      palette_registers()[i].blue,
                  0);
    // Put back after the fade-out wiped the page, to show that fading in changes the registers and
    // not the pixels.
    putpixel(5, 5, 3);
    room_fade(1);
    // A second fade-in must end on the same colours: for colour 3, red 10 + 3 = 13 and blue 63 - 3
    // = 60.
    room_fade(1);
    EXPECT_EQ(getpixel(5, 5), 3);
    EXPECT_EQ(palette_registers()[3].red, 13);
    EXPECT_EQ(palette_registers()[3].blue, 60);
}

// Room files are named room number first, then round; maze and image files carry only the round,
// which may have two digits.
TEST_F(room_fixture, RoundFileNames) {
    EXPECT_EQ(room_file_name(7, 2), "7.2");
    EXPECT_EQ(room_file_name(0, 3), "0.3");
    EXPECT_EQ(room_file_name(12, 3), "12.3");
    EXPECT_EQ(maze_file_name(10), "maze.10");
    EXPECT_EQ(image_file_name(0), "image.0");
}
