// The screens in process: key waits, end-of-round messages, the high-score
// table, name entry and the instructions, driven by scripted keys on the
// virtual clock and checked on the pixels of page 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "frame/startup.h"
#include "gamedata/artwork.h"
#include "gamedata/room.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/snapshot.h"
#include "platform/end_request.h"
#include "harness/script_queue.h"
#include "platform/text.h"
#include "platform/timing.h"
#include "screens/high_scores.h"
#include "screens/instructions.h"
#include "screens/messages.h"
#include "screens/name_entry.h"
#include "frame/title.h"
#include "support.h"

namespace {

using page = std::vector<uint8_t>;

page visible_page() {
    const uint8_t* p = page_pixels(0);
    return page(p, p + SCREEN_WIDTH * SCREEN_HEIGHT);
}

struct box {
    int left = SCREEN_WIDTH, top = SCREEN_HEIGHT, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

// The bounding box of the ink (any colour but 0) inside a rectangle.
box ink_in(const page& pixels, int x1, int y1, int x2, int y2) {
    box b;
    for (int y = std::max(y1, 0); y <= std::min(y2, SCREEN_HEIGHT - 1); ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, SCREEN_WIDTH - 1); ++x)
            if (pixels[static_cast<std::size_t>(y) * SCREEN_WIDTH + x] != 0) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// Runs of rows holding ink in the rectangle: {first, last} each.
std::vector<std::pair<int, int>> ink_bands(const page& pixels, int x1, int y1, int x2, int y2) {
    std::vector<std::pair<int, int>> bands;
    for (int y = y1; y <= y2; ++y) {
        const bool inked = !ink_in(pixels, x1, y, x2, y).empty();
        if (inked && (bands.empty() || bands.back().second != y - 1)) bands.push_back({y, y});
        if (inked) bands.back().second = y;
    }
    return bands;
}

// The pixels a piece of text gives on an empty page.
page text_alone(int font, int size, int horizontal, int x, int y, const char* text) {
    const int active = getactivepage();
    setactivepage(1);
    cleardevice();
    setcolor(15);
    settextstyle(font, HORIZ_DIR, size);
    settextjustify(horizontal, TOP_TEXT);
    outtextxy(x, y, text);
    const uint8_t* p = page_pixels(1);
    page result(p, p + SCREEN_WIDTH * SCREEN_HEIGHT);
    setactivepage(active);
    return result;
}

// Whether two pages agree inside a rectangle.
bool same_region(const page& a, const page& b, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * SCREEN_WIDTH + x;
            if (a[i] != b[i]) return false;
        }
    return true;
}

bool same_rows(const page& a, const page& b, int y1, int y2) {
    return same_region(a, b, 0, y1, SCREEN_WIDTH - 1, y2);
}

// Space-separated script key names, one key every 20 ms from half a second on.
std::string key_script(const std::string& words) {
    std::istringstream in(words);
    std::string script = "wait 0.5\n", word;
    while (in >> word) script += "key " + word + "\nwait 0.02\n";
    return script;
}

// n copies of one key name, space separated.
std::string times(int n, const std::string& word) {
    std::string s;
    for (int i = 0; i < n; ++i) s += word + " ";
    return s;
}

// Snapshots for review go to the folder NIDREL_SCREEN_SHOTS names, else
// into the scratch folder.
std::string review_path(const std::string& name) {
    const char* folder = std::getenv("NIDREL_SCREEN_SHOTS");
    return (folder ? std::string(folder) : std::string(".")) + "/" + name;
}

void review_shot(const char* name) { write_snapshot(review_path(name).c_str()); }

double seconds_now() { return static_cast<double>(platform::now_us()) / 1e6; }

struct screens : testing::Test {
    scratch_dir dir;
    int16_t kept_round = round_number;
    void SetUp() override {
        start_headless_graphics();
        set_end_request_handler(nullptr);
        load_high_scores();  // no file here: the default table
        for (auto& entry : room_palette) entry[0] = entry[1] = entry[2] = 0;
        room_palette[15][0] = room_palette[15][1] = room_palette[15][2] = 63;
    }
    void TearDown() override {
        // Scripted input a test left unused falls due here, not in the next test.
        platform::delay(1000000);
        reset_keyboard();
        set_end_request_handler(nullptr);
        round_number = kept_round;
    }
    void queue(const std::string& script) { ASSERT_TRUE(queue_script(script.c_str())) << script; }
    std::string names() const {
        std::string all;
        for (const score_entry& e : score_table) all += std::string(e.name) + "|";
        return all;
    }
};

}  // namespace

// ---------------------------------------------------------------- key waits

TEST_F(screens, KeyWaitDropsKeysThatWereWaitingAndReturnsTheNextOne) {
    push_key('z');
    push_extended_key(SCAN_UP);
    queue("wait 0.5\nkey x\n");
    EXPECT_EQ(wait_key_timed(), 'x');
    EXPECT_FALSE(kbhit());
}

TEST_F(screens, KeyWaitGivesAnExtendedKeyAsZeroAndLeavesItsScanCode) {
    queue("wait 0.5\nkey left\n");
    EXPECT_EQ(wait_key_timed(), 0);
    ASSERT_TRUE(kbhit());
    EXPECT_EQ(getch(), SCAN_LEFT);
}

// The pushed-back character is invisible to kbhit, so it survives the
// discarding and the wait; it comes out first when a real key arrives.
TEST_F(screens, KeyWaitPassesOverAPushedBackKeyUntilARealOneArrives) {
    ungetch('q');
    const double start = seconds_now();
    queue("wait 2\nkey x\n");
    EXPECT_EQ(wait_key_timed(), 'q');
    EXPECT_GE(seconds_now() - start, 2.0);
    EXPECT_EQ(getch(), 'x');
}

TEST_F(screens, KeyWaitEndsByItselfJustAfterThreeMinutes) {
    const double start = seconds_now();
    EXPECT_EQ(wait_key_timed(), KEY_TIMEOUT);
    // 180 s, rounded up to the clock's next 1/18.2 s tick.
    EXPECT_GT(seconds_now() - start, 180.0);
    EXPECT_LT(seconds_now() - start, 180.12);
}

// --------------------------------------------------- end-of-round messages

namespace {

// The message band (210 down) and the prompt band (440 down) hold exactly
// these texts.
void expect_message_and_prompt(const page& shown, const char* message) {
    const page alone = text_alone(SANS_SERIF_FONT, 4, CENTER_TEXT, 320, 210, message);
    EXPECT_TRUE(same_rows(shown, alone, 200, 250)) << message;
    const page prompt =
        text_alone(SMALL_FONT, 6, CENTER_TEXT, 320, 440, "press any key to continue");
    EXPECT_TRUE(same_rows(shown, prompt, 435, 479));
}

}  // namespace

TEST_F(screens, GoalMessageOffersTheNextRoundOrEndsTheGameAtTheLast) {
    const struct {
        bool next_round_exists;
        const char* keys;
        int result;
        int round_after;
    } cases[] = {
        {true, "x", NEXT_ROUND, 3},
        {true, "esc", KEY_ESCAPE, 3},
        // The last round: the score (12) is offered to the table, whose
        // prompt gives the result; the round is taken back by one.
        {false, "x y", 'y', 2},
        {false, "esc", KEY_ESCAPE, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.next_round_exists << " " << c.keys);
        start_headless_graphics();
        std::remove("0.4");
        if (c.next_round_exists) write_file("0.4", "Next\n");
        round_number = 3;
        // A key every half second: each wait has started before its key comes.
        std::string script;
        std::istringstream in(c.keys);
        for (std::string k; in >> k;) script += "wait 0.5\nkey " + k + "\n";
        queue(script);
        const int result = show_goal_message(12.0f);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(round_number, c.round_after);
        EXPECT_STREQ(score_table[9].name, "The Lost Wagon");
        if (c.result != 'y') expect_message_and_prompt(visible_page(), "You've Found the Nidrel");
    }
    EXPECT_EQ(round_number, 3);
}

TEST_F(screens, DeathMessageOffersTheScoreUnlessEscaped) {
    queue("wait 0.5\nkey esc\n");
    EXPECT_EQ(show_death_message(5000.0f), KEY_ESCAPE);
    expect_message_and_prompt(visible_page(), "Life Force Diminished");
    EXPECT_STREQ(score_table[CANDIDATE_ROW].name, "");  // not offered

    queue("wait 0.5\nkey x\nwait 0.5\ntype Di\nwait 0.5\nkey enter\nwait 0.5\nkey #200\n");
    EXPECT_EQ(show_death_message(5000.0f), 200);
    EXPECT_STREQ(score_table[3].name, "Di");
    EXPECT_EQ(score_table[3].score, 5000.0f);
}

// ------------------------------------------------------- high-score table

namespace {

constexpr int ROW_HEIGHT = 32;
int row_top(int row) { return 92 + ROW_HEIGHT * row; }

// Every text of a table screen inside its own band, the bands apart, and in
// each row the score right-aligned at 634 and clear of the name.
void expect_table_layout(const page& shown, const char* message) {
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
    const int big = textheight("H");
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    const int small = textheight("H");
    const box title = ink_in(shown, 0, 0, 639, 69);
    EXPECT_EQ(title.top, 30);
    EXPECT_LT(title.bottom, 30 + big);
    EXPECT_NEAR((title.left + title.right) / 2.0, 320, 2);
    const box line = ink_in(shown, 0, 70, 639, row_top(0) - 1);
    if (message) {
        EXPECT_TRUE(same_rows(shown, text_alone(SMALL_FONT, 6, CENTER_TEXT, 320, 70, message), 62,
                              row_top(0) - 1))
            << message;
        EXPECT_LT(line.bottom, 70 + small);
    } else {
        EXPECT_TRUE(line.empty());
    }
    for (int row = 0; row < SHOWN_ROWS; ++row) {
        SCOPED_TRACE(row);
        const int top = row_top(row);
        const box all = ink_in(shown, 0, top, 639, top + ROW_HEIGHT - 1);
        EXPECT_GE(all.top, top);
        EXPECT_LT(all.bottom, top + ROW_HEIGHT - 1);  // a blank row below every row
        char score[32];
        std::snprintf(score, sizeof score, "%.0f", static_cast<double>(score_table[row].score));
        const int score_x = 634 - 22 * static_cast<int>(std::strlen(score));
        const box digits = ink_in(shown, score_x, top, 639, top + ROW_HEIGHT - 1);
        EXPECT_LE(digits.right, 634);
        EXPECT_GE(digits.right, 620);
        const box number = ink_in(shown, 0, top, 67, top + ROW_HEIGHT - 1);
        EXPECT_GE(number.left, row < 9 ? 22 : 0);
        EXPECT_LE(number.left, row < 9 ? 30 : 8);
        // A clear gap of at least one blank glyph between the name and the score.
        EXPECT_TRUE(ink_in(shown, score_x - 18, top, score_x - 1, top + ROW_HEIGHT - 1).empty());
    }
    const box prompt = ink_in(shown, 0, row_top(SHOWN_ROWS), 639, 479);
    EXPECT_EQ(prompt.top, 440);
    EXPECT_LT(prompt.bottom, 440 + small);
}

}  // namespace

TEST_F(screens, ViewedFromTheTitleTheTableShowsEveryRowInItsPlace) {
    queue("wait 0.5\nkey #200\n");
    EXPECT_EQ(show_high_scores(SCORES_VIEWED), 200);
    review_shot("scores_mode2.png");
    const page shown = visible_page();
    expect_table_layout(shown, nullptr);
    // Rows as "%d. %-18s" from x 22 (the tenth from x 0), then the score.
    const page first =
        text_alone(SANS_SERIF_FONT, 4, LEFT_TEXT, 22, row_top(0), "1. Corp Mudboots");
    const page tenth =
        text_alone(SANS_SERIF_FONT, 4, LEFT_TEXT, 0, row_top(9), "10. The Lost Wagon");
    const page score = text_alone(SANS_SERIF_FONT, 4, LEFT_TEXT, 634 - 22 * 5, row_top(0), "31768");
    EXPECT_TRUE(same_region(shown, first, 0, row_top(0), 499, row_top(1) - 1));
    EXPECT_TRUE(same_region(shown, score, 500, row_top(0), 639, row_top(1) - 1));
    EXPECT_TRUE(same_region(shown, tenth, 0, row_top(9), 499, row_top(10) - 1));
    EXPECT_EQ(palette_registers()[15].red, 63);
    EXPECT_EQ(palette_registers()[1].blue, 0);  // the room's colours, not the standard ones
}

TEST_F(screens, FinalScoreAgainstTheDefaultTable) {
    const struct {
        float score;
        const char* message;
        int row;  // -1: not entered
        const char* table;
    } cases[] = {
        {12, "Sorry no high score this time.", -1,
         "Corp Mudboots|The Professor|Agent Seven|The Governor|The Sculptor|The Jack of Clubs|"
         "The Badger|Nurse Grimsby|The Old Poet|The Lost Wagon||"},
        // Equal to the last score: the empty candidate sorts above it.
        {13, "Congratulations... add your name to the list.", 9,
         "Corp Mudboots|The Professor|Agent Seven|The Governor|The Sculptor|The Jack of Clubs|"
         "The Badger|Nurse Grimsby|The Old Poet|Ann|The Lost Wagon|"},
        {31768, "Congratulations... add your name to the list.", 0,
         "Ann|Corp Mudboots|The Professor|Agent Seven|The Governor|The Sculptor|"
         "The Jack of Clubs|The Badger|Nurse Grimsby|The Old Poet|The Lost Wagon|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        start_headless_graphics();
        load_high_scores();
        // A shot for review halfway through the name.
        const std::string shot =
            "shot " + review_path("scores_" + std::to_string(static_cast<int>(c.score)) + ".png") +
            "\n";
        queue(c.row >= 0 ? "wait 0.5\ntype An\nwait 0.3\n" + shot +
                               "wait 0.2\nkey n\nwait 0.5\nkey enter\nwait 0.5\nkey q\n"
                         : "wait 0.5\n" + shot + "wait 0.5\nkey q\n");
        EXPECT_EQ(check_final_score(c.score), 'q');
        EXPECT_EQ(names(), c.table);
        EXPECT_EQ(score_table[c.row >= 0 ? c.row : CANDIDATE_ROW].score, c.score);
        const page shown = visible_page();
        expect_table_layout(shown, c.message);
        if (c.row >= 0) {
            // The typed name, drawn at x 68, which is where the table shows
            // names: the row's number and its name as one text line up with
            // the typed name.
            EXPECT_EQ(table_name_x(), NAME_X);
            EXPECT_EQ(NAME_X, 68);
            const int top = row_top(c.row), bottom = row_top(c.row + 1) - 1;
            const page name = text_alone(SANS_SERIF_FONT, 4, LEFT_TEXT, NAME_X, top, "Ann");
            const std::string number = std::to_string(c.row + 1) + ". ";
            const page whole = text_alone(SANS_SERIF_FONT, 4, LEFT_TEXT, c.row < 9 ? 22 : 0, top,
                                          (number + "Ann").c_str());
            EXPECT_TRUE(same_region(shown, name, 60, top, 400, bottom));
            EXPECT_TRUE(same_region(whole, name, 60, top, 400, bottom));
            // Halfway through, the row shows the letters typed so far and
            // nothing else: no cursor is drawn on the page.
            decoded_png halfway;
            ASSERT_TRUE(read_png(review_path("scores_" + std::to_string(static_cast<int>(c.score)) + ".png"),
                                 &halfway));
            const page typed = text_alone(SANS_SERIF_FONT, 4, LEFT_TEXT, NAME_X, top, "An");
            EXPECT_TRUE(same_region(page(halfway.pixels.begin(), halfway.pixels.end()), typed, 60, top,
                                    400, bottom));
        }
    }
}

// ------------------------------------------------------------- name entry

namespace {

// Runs the name entry on row 0 of the table shown in mode 1 (the fonts and
// colours it leaves) and returns the page before the typing.
page enter_name_on_top_row(const std::string& script) {
    score_table[CANDIDATE_ROW].name[0] = '\0';
    score_table[CANDIDATE_ROW].score = 50000;
    sort_high_scores();
    show_high_scores(SCORES_ENTERED);
    const page before = visible_page();
    EXPECT_TRUE(queue_script(script.c_str()));
    enter_name(0);
    return before;
}

}  // namespace

// The count of typed characters shows through the letters kept: it goes up
// with every letter (kept or not), is pinned at 88 once the name is full,
// and goes down with every backspace, on an empty name too. In the default font
// (font 3, size 4) "M" is 26 pixels wide, "i" 10: twelve M or thirty i reach
// the 300-pixel limit, after which a letter takes the position after the name
// and the next replaces it.
TEST_F(screens, NameEntryKeepsTheLettersItsCountAndWidthAllow) {
    const std::string twelve_m = times(12, "M");
    const struct {
        std::string keys;
        const char* name;
    } cases[] = {
        {"", "?"},
        {"space space", "?"},
        {"space A space", " A "},
        {"B o b", "Bob"},
        {"backspace backspace a", "a"},
        {"a b backspace c", "ac"},
        {"a backspace backspace", "?"},
        // Digits, punctuation, Escape, Tab and codes above 127 are ignored.
        {"1 ! esc tab # . #200 #0 a", "a"},
        // Extended keys give 0 (ignored) and then their scan code.
        {"left right up down", "KMHP"},
        {"home end del ins pgup pgdn f1 f10", "GOSRIQD"},
        // The width limit: twelve letters, then the overflow position.
        {twelve_m + "X", "MMMMMMMMMMMMX"},
        {twelve_m + "X Y", "MMMMMMMMMMMMY"},
        // Three backspaces take the overflow letter and two more; the count,
        // 85, leaves room for two letters, though the width has room for more.
        {twelve_m + "X backspace backspace backspace i j k l", "MMMMMMMMMMijl"},
        // Ninety narrow letters: thirty fit, the rest share the overflow position.
        {times(89, "i") + "Z", "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiZ"},
        // Cleared after the overflow, the count stands at 75: twelve letters
        // fit. Backspaces on the empty name still lower it.
        {twelve_m + "X " + times(13, "backspace") + times(12, "i") + "Z Y", "iiiiiiiiiiiiY"},
        {twelve_m + "X " + times(14, "backspace") + times(12, "i") + "Z Y", "iiiiiiiiiiiiZY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        start_headless_graphics();
        load_high_scores();
        const page before = enter_name_on_top_row(key_script(c.keys + " enter"));
        EXPECT_STREQ(score_table[0].name, c.name);
        EXPECT_EQ(score_table[0].score, 50000.0f);
        EXPECT_STREQ(score_table[1].name, "Corp Mudboots");
        // On the screen: the final name as typed, nothing left of erased
        // letters ("?" is not drawn).
        page expected = before;
        std::copy(expected.begin(), expected.end(), page_pixels_mut(1));
        setactivepage(1);
        setcolor(15);
        settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
        settextjustify(LEFT_TEXT, TOP_TEXT);
        if (std::strcmp(c.name, "?") != 0) outtextxy(table_name_x(), row_top(0), c.name);
        setactivepage(0);
        expected.assign(page_pixels(1), page_pixels(1) + SCREEN_WIDTH * SCREEN_HEIGHT);
        EXPECT_TRUE(visible_page() == expected);
    }
}

TEST_F(screens, NameEntryEndsAsEnterAfterAMinuteWithoutAKey) {
    const struct {
        const char* script;
        const char* name;
        double last_key;  // seconds after the start
    } cases[] = {
        {"", "?", 0.0},
        {"wait 0.5\ntype Al\n", "Al", 0.5},
        // An ignored key restarts the idle minute as a letter does.
        {"wait 0.5\ntype Al\nwait 50\nkey 7\n", "Al", 50.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        start_headless_graphics();
        load_high_scores();
        const double start = seconds_now();
        enter_name_on_top_row(c.script);
        const double ended = seconds_now() - start;
        EXPECT_STREQ(score_table[0].name, c.name);
        // 60 s, rounded up to the clock's next tick.
        EXPECT_GT(ended, c.last_key + 60.0);
        EXPECT_LT(ended, c.last_key + 60.12);
    }
}

// An orderly end request during the entry keeps the name typed so far and
// ends the program as shutdown does, writing the table.
TEST_F(screens, EndRequestDuringNameEntryKeepsTheNameSoFar) {
    const struct {
        const char* script;
        const char* saved_name;
    } cases[] = {
        {"wait 0.5\ntype Bo\nwait 0.5\nquit\n", "Bo"},
        {"wait 0.5\nkey space\nwait 0.5\nquit\n", "?"},
        {"wait 0.5\nquit\n", "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        start_headless_graphics();
        load_high_scores();
        set_end_request_handler(shutdown);  // as main sets it
        queue(c.script);
        EXPECT_EQ(exit_status_of([] { check_final_score(31768); }), 0);
        EXPECT_EQ(read_file("hiscores.dat"),
                  "31768\n" + std::string(c.saved_name) + "\n" +
                      default_score_file().substr(0, default_score_file().rfind("13\n")));
        std::remove("hiscores.dat");
        set_end_request_handler(nullptr);
    }
}

// Two games sharing one table: the file is read again when saved, and this
// game's names are placed into it as they were placed into its own table,
// so a name another game saved meanwhile is kept, whichever ends last. A
// game that saved its names does not add them twice.
TEST_F(screens, TheTableIsMergedWithWhatAnotherGameSavedMeanwhile) {
    write_file("hiscores.dat", default_score_file());
    load_high_scores();
    queue("wait 0.5\ntype Ann\nkey enter\nwait 0.5\nkey q\n");
    EXPECT_EQ(check_final_score(5000), 'q');
    // The other game, started from the same table, ended first with Bob.
    write_file("hiscores.dat", "31768\nCorp Mudboots\n8086\nThe Professor\n7007\nAgent Seven\n6000\nBob\n"
                               "1984\nThe Governor\n1847\nThe Sculptor\n1155\nThe Jack of Clubs\n944\nThe Badger\n"
                               "911\nNurse Grimsby\n501\nThe Old Poet\n");
    ASSERT_TRUE(save_high_scores());
    const std::string both = "31768\nCorp Mudboots\n8086\nThe Professor\n7007\nAgent Seven\n6000\nBob\n5000\nAnn\n"
                             "1984\nThe Governor\n1847\nThe Sculptor\n1155\nThe Jack of Clubs\n944\nThe Badger\n"
                             "911\nNurse Grimsby\n";
    EXPECT_EQ(read_file("hiscores.dat"), both);
    // Saved again (the end after a save at the entry), Ann is there once.
    ASSERT_TRUE(save_high_scores());
    EXPECT_EQ(read_file("hiscores.dat"), both);
    std::remove("hiscores.dat");
}

// ------------------------------------------------------------------ title

// Frame k stands as a 17 x 22 block (the artwork's size) of colour k + 1. A
// key stops the animation, so the frame on the page when the title returns
// is the one shown at the key's time.
TEST_F(screens, TitleAnimationShowsItsFramesInTurnAtTheirPlace) {
    write_minimal_round(dir.path, 0);
    round_number = 0;
    image_block kept[TITLE_FRAME_COUNT];
    setactivepage(1);
    for (int k = 0; k < TITLE_FRAME_COUNT; ++k) {
        kept[k].swap(title_frames[k]);
        setfillstyle(SOLID_FILL, k + 1);
        bar(0, 0, 16, 21);
        title_frames[k] = grab_image(0, 0, 16, 21);
    }
    setactivepage(0);
    // 7.5 s without a frame, then each frame 0.2 s, frames 3 and 7 0.5 s more.
    std::vector<std::pair<double, int>> cases = {{0.5, -1}, {7.4, -1}};
    double start = 7.5;
    for (int k = 0; k < TITLE_SEQUENCE_LENGTH; ++k) {
        const int frame = title_sequence[k];
        cases.push_back({start + 0.1, frame});
        start += 0.2 + (frame == 3 || frame == 7 ? 0.5 : 0.0);
    }
    EXPECT_NEAR(start, 14.6, 1e-9);
    cases.push_back({14.6 + 7.4, 0});  // the next pass idles on the last frame
    cases.push_back({14.6 + 7.6, 0});
    cases.push_back({14.6 + 7.8, 1});
    for (const auto& [when, frame] : cases) {
        SCOPED_TRACE(testing::Message() << when << " s");
        start_headless_graphics();
        char script[64];
        std::snprintf(script, sizeof script, "wait %.2f\nkey x\n", when);
        queue(script);
        run_title_loop();
        EXPECT_EQ(getch(), 'x');  // given back for the round
        const page shown = visible_page();
        const box area = ink_in(shown, 261, 186, 277, 207);
        if (frame < 0) {
            EXPECT_TRUE(area.empty());
        } else {
            EXPECT_EQ(shown[186 * SCREEN_WIDTH + 261], frame + 1);
            EXPECT_EQ(shown[207 * SCREEN_WIDTH + 277], frame + 1);
            const box around = ink_in(shown, 200, 150, 400, 250);
            EXPECT_EQ(around.left, 261);
            EXPECT_EQ(around.top, 186);
            EXPECT_EQ(around.right, 277);
            EXPECT_EQ(around.bottom, 207);
        }
    }
    for (int k = 0; k < TITLE_FRAME_COUNT; ++k) title_frames[k].swap(kept[k]);
}

// ----------------------------------------------------------- instructions

namespace {

int font_height(int font, int size) {
    settextstyle(font, HORIZ_DIR, size);
    return textheight("Mg");
}

// The tops of the text lines between the title and the prompt.
std::vector<int> line_tops(const page& shown) {
    std::vector<int> tops;
    for (const auto& band : ink_bands(shown, 0, 66, 639, 439)) tops.push_back(band.first);
    return tops;
}

}  // namespace

// Heights are what textheight reports; the ink must agree: capitals start on
// the line's y and descenders end by y + height, so that the steps of
// height + 3 and height + 2 keep blank rows between lines.
TEST_F(screens, InstructionLinesStepByTheFontHeights) {
    const int h6 = font_height(SMALL_FONT, 6), h5 = font_height(SMALL_FONT, 5);
    const box heading =
        ink_in(text_alone(SMALL_FONT, 6, CENTER_TEXT, 312, 100, " Moving gjpqy"), 0, 0, 639, 479);
    EXPECT_EQ(heading.top, 100);
    EXPECT_GE(heading.bottom, 100 + h6 - 1);
    EXPECT_LE(heading.bottom, 100 + h6);
    const box body =
        ink_in(text_alone(SMALL_FONT, 5, CENTER_TEXT, 320, 100, "Use the keys 1 to 9 gjpqy"), 0, 0,
               639, 479);
    EXPECT_EQ(body.top, 100);
    EXPECT_GE(body.bottom, 100 + h5 - 1);
    EXPECT_LE(body.bottom, 100 + h5);

    // With the stroked fonts as they stand, h6 = 17 and h5 = 14: the three
    // lines start at 75, 95 and 118.
    const std::string long_line(1100, 'H');
    const struct {
        std::string file;
        std::vector<int> tops;
    } cases[] = {
        {"*Moving\nUse the keys 1 to 9\n*Scoring\n", {75, 75 + h6 + 3, 75 + h6 + 3 + h5 + 2 + 7}},
        {"*Moving\nUse the keys 1 to 9\n*Scoring", {75, 75 + h6 + 3, 75 + h6 + 3 + h5 + 2 + 7}},
        {"*Moving\r\nUse the keys 1 to 9\r\n*Scoring\r\n",
         {75, 75 + h6 + 3, 75 + h6 + 3 + h5 + 2 + 7}},
        // Empty and blank lines take a body step each.
        {"A\n\nB\n \nC\n", {68, 68 + 2 * (h5 + 2), 68 + 4 * (h5 + 2)}},
        // A heading of nothing but the '*' shows nothing and takes its step.
        {"*\nA\n", {68 + 7 + h6 + 3}},
        // A long line is cut, not continued on a line of its own.
        {long_line + "\nB\n", {68, 68 + h5 + 2}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 40));
        start_headless_graphics();
        write_file("instr.dat", c.file);
        queue("wait 0.5\nkey esc\n");
        EXPECT_EQ(show_instructions(), KEY_ESCAPE);
        const page shown = visible_page();
        EXPECT_EQ(line_tops(shown), c.tops);
        // The title and the prompt.
        EXPECT_TRUE(same_rows(
            shown, text_alone(SANS_SERIF_FONT, 4, CENTER_TEXT, 320, 30, "Instructions"), 0, 65));
        EXPECT_TRUE(same_rows(
            shown, text_alone(SMALL_FONT, 6, CENTER_TEXT, 320, 440, "press any key to continue"),
            435, 479));
    }
}

TEST_F(screens, InstructionLinesAreCutAt1023Characters) {
    // Tabs have no glyph and take no room: of this line only its 1023rd
    // character, "A", is shown.
    write_file("instr.dat", std::string(1022, '\t') + "AB\n");
    queue("wait 0.5\nkey x\n");
    EXPECT_EQ(show_instructions(), 'x');
    EXPECT_TRUE(
        same_rows(visible_page(), text_alone(SMALL_FONT, 5, CENTER_TEXT, 320, 68, "A"), 66, 435));
}

TEST_F(screens, InstructionHeadingsAreCentredLeftOfTheBody) {
    write_file("instr.dat", "*Moving\nUse the keys 1 to 9\n");
    queue("wait 0.5\nkey x\n");
    EXPECT_EQ(show_instructions(), 'x');
    const page shown = visible_page();
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    const int h6 = textheight("M");
    // The heading's blank takes the place of the '*', so "Moving" sits right
    // of the centre at 312 by half a blank.
    const page heading = text_alone(SMALL_FONT, 6, CENTER_TEXT, 312, 75, " Moving");
    EXPECT_TRUE(same_rows(shown, heading, 66, 75 + h6 + 2));
    const page body =
        text_alone(SMALL_FONT, 5, CENTER_TEXT, 320, 75 + h6 + 3, "Use the keys 1 to 9");
    EXPECT_TRUE(same_rows(shown, body, 75 + h6 + 3, 435));
}

TEST_F(screens, InstructionsWithoutTheFileSaySoAndStillWait) {
    const double start = seconds_now();
    EXPECT_EQ(show_instructions(), KEY_TIMEOUT);
    EXPECT_GT(seconds_now() - start, 180.0);
    const page shown = visible_page();
    EXPECT_TRUE(same_rows(
        shown, text_alone(SMALL_FONT, 6, CENTER_TEXT, 320, 240, "Couldn't open instr.dat file."),
        66, 435));
}

// The instructions shipped in data/, for review: every line on the screen,
// none reaching the prompt.
TEST_F(screens, DefaultInstructionsFitAboveThePrompt) {
    const std::string shipped = std::string(NIDREL_SOURCE_DIR) + "/data/instr.dat";
    if (!file_exists(shipped)) GTEST_SKIP() << "no data/instr.dat yet";
    write_file("instr.dat", read_file(shipped));
    queue("wait 0.5\nkey x\n");
    EXPECT_EQ(show_instructions(), 'x');
    review_shot("instructions.png");
    const page shown = visible_page();
    const std::vector<std::pair<int, int>> bands = ink_bands(shown, 0, 66, 639, 479);
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands.back().first, 440);  // the prompt, apart from the text
    if (bands.size() >= 2) {
        EXPECT_LT(bands[bands.size() - 2].second, 438);
    }
    const box text = ink_in(shown, 0, 66, 639, 437);
    EXPECT_GT(text.left, 0);
    EXPECT_LT(text.right, 639);
}
