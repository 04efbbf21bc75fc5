/*
 * Checks text metrics, placement and drawing by measuring strings and comparing page pixels. The
 * JhfGlyphs tests work on parsed font data alone and draw nothing; the TextTest ones set a style,
 * then measure text or draw it and examine the pages. Drawing state is shared by the whole
 * process: SetUp resets colour, active page and justification but not the text style, so a test
 * must set its style before it measures or draws. Drawing checks mostly go through drawn_alone,
 * then compare two page copies or look at the box from ink_of.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/text.h"
#include "platform/text_glyphs.h"
#include "support.h"

// The JHF text that parse_jhf reads. These declarations must stay outside the unnamed namespace,
// since inside it they would name separate variables with internal linkage.
extern const char font_small_jhf[];
extern const char font_sans_jhf[];

namespace {

struct text_style {
    int font, size;
};

// The styles the game draws with.
constexpr text_style game_styles[] = {
    {SMALL_FONT, 5}, {SMALL_FONT, 6}, {SANS_SERIF_FONT, 4}};

std::string style_name(const text_style& s) {
    return "font " + std::to_string(s.font) + " size " + std::to_string(s.size);
}

// The 95 characters from space (32) to tilde (126), in code order.
std::string printable_characters() {
    std::string all;
    for (int c = 32; c <= 126; ++c) all += static_cast<char>(c);
    return all;
}

// Splits text into pieces no wider than max_width at the current style.
std::vector<std::string> fitting_pieces(const std::string& text, int max_width) {
    // Starting with one empty piece keeps back() valid from the first character. Joined together,
    // the pieces give the text again; a single character wider than max_width would still be
    // added, to a new piece of its own.
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (textwidth((pieces.back() + c).c_str()) > max_width) pieces.emplace_back();
        pieces.back() += c;
    }
    return pieces;
}

using page_copy = std::vector<uint8_t>;

// Returns a copy rather than the pointer, so that the result keeps its pixels when the page is
// drawn on again. Pixels are one byte each, row after row.
page_copy copy_page(int page) {
    const uint8_t* px = page_pixels(page);
    return page_copy(px, px + SCREEN_WIDTH * SCREEN_HEIGHT);
}

struct ink_box {
    // The box starts inside out, so the first pixel found sets the four sides through min and max.
    // A found pixel makes right at least 0, which is why empty() needs no other side.
    int left = SCREEN_WIDTH, top = SCREEN_HEIGHT, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

// Bounding box of the pixels of page 0 in the given colour (any colour but 0
// when colour is -1).
ink_box ink_of(int colour = -1) {
    ink_box box;
    const uint8_t* px = page_pixels(0);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const int c = px[y * SCREEN_WIDTH + x];
            // Skips what does not count: colour 0 when any ink is wanted, otherwise each pixel of
            // another colour.
            if (colour < 0 ? c == 0 : c != colour) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first: it starts the graphics if needed and clears both pages, so ink left by
        // an earlier test cannot be counted.
        start_headless_graphics();
        setactivepage(0);
        setcolor(15);
        settextjustify(LEFT_TEXT, TOP_TEXT);
    }

    // Page 0 after drawing text alone on it.
    static page_copy drawn_alone(int x, int y, const char* text) {
        // Clears the active page but copies page 0, so page 0 has to be active. Colour, style and
        // justification are those currently set.
        cleardevice();
        outtextxy(x, y, text);
        return copy_page(0);
    }
};

// --- Glyph data ---------------------------------------------------------------

void expect_same_glyphs(const glyph_font& a, const glyph_font& b) {
    // The counts are asserted first because the loop and the memcmp index both fonts by a's
    // counts. A failed assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(a.glyph_count, b.glyph_count);
    ASSERT_EQ(a.vertex_count, b.vertex_count);
    for (int g = 0; g < a.glyph_count; ++g) {
        SCOPED_TRACE("glyph " + std::string(1, static_cast<char>(GLYPH_FIRST + g)));
        EXPECT_EQ(a.glyphs[g].first, b.glyphs[g].first);
        EXPECT_EQ(a.glyphs[g].count, b.glyphs[g].count);
        EXPECT_EQ(a.glyphs[g].advance, b.glyphs[g].advance);
    }
    EXPECT_EQ(0, std::memcmp(a.vertices, b.vertices, sizeof a.vertices[0] * a.vertex_count));
}

// Breaks every long line of JHF text after `every` characters, as the original
// distribution wraps long glyphs; breaks may fall inside a coordinate pair.
std::string wrapped(const char* text, std::size_t every, const char* line_end) {
    std::string out;
    std::size_t column = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            out += line_end;
            column = 0;
            continue;
        }
        // The break goes in before the next character, so a line of exactly `every` characters
        // gets none. With 9, a line of 20 becomes 9, 9 and 2.
        if (column == every) {
            out += line_end;
            column = 0;
        }
        out += *p;
        ++column;
    }
    return out;
}

TEST(JhfGlyphs, EmbeddedFontsAreCompleteWithMeasuredCapsAndDescenders) {
    for (const glyph_font* font : {&small_glyphs(), &sans_glyphs()}) {
        EXPECT_EQ(font->glyph_count, GLYPH_COUNT);
        // Units are negative upwards: capitals start at -12 and descenders end at 16, a span of 28
        // units, from which the pixel heights tested below follow.
        EXPECT_EQ(font->cap_top, -12);
        EXPECT_EQ(font->descender_bottom, 16);
        EXPECT_EQ(font->glyphs[0].count, 0) << "space has no strokes";
        EXPECT_EQ(font->glyphs['0' - GLYPH_FIRST].advance, 20);
    }
}

TEST(JhfGlyphs, GlyphsContinuedOnFollowingLinesReadAsUnbroken) {
    struct jhf_case {
        const char* name;
        const char* text;
    } cases[] = {{"futural", font_small_jhf}, {"futuram", font_sans_jhf}};
    for (const jhf_case& c : cases) {
        // `pieces` is reused for each wrapping, so this also needs parse_jhf to start afresh
        // instead of adding to what the font already holds.
        glyph_font whole, pieces;
        ASSERT_TRUE(parse_jhf(c.text, &whole)) << c.name;
        // A JHF glyph opens with eight columns of number and count. The first break at 72 leaves
        // 64 characters, whole coordinate pairs; 31 leaves 23 and 9 leaves 1, so those cut a pair
        // in two.
        for (std::size_t every : {72u, 31u, 9u}) {
            for (const char* line_end : {"\n", "\r\n"}) {
                SCOPED_TRACE(std::string(c.name) + " wrapped every " + std::to_string(every) +
                             (line_end[0] == '\r' ? " with CRLF" : ""));
                const std::string text = wrapped(c.text, every, line_end);
                ASSERT_TRUE(parse_jhf(text.c_str(), &pieces));
                expect_same_glyphs(whole, pieces);
            }
        }
    }
}

TEST(JhfGlyphs, TruncatedTextKeepsTheGlyphsBeforeTheCut) {
    // Ten whole lines and half of the eleventh.
    std::string text;
    const char* p = font_small_jhf;
    for (int lines = 0; lines < 10; ++lines) {
        const char* end = std::strchr(p, '\n');
        text.append(p, end + 1);
        p = end + 1;
    }
    // Twelve characters cover the eight header columns and two coordinate pairs, so the eleventh
    // glyph promises more than the text holds.
    text.append(p, 12);
    glyph_font font;
    // Failure is reported, yet the ten complete glyphs stay usable: the double quote, at index 2,
    // still has its advance.
    EXPECT_FALSE(parse_jhf(text.c_str(), &font));
    EXPECT_EQ(font.glyph_count, 10);
    EXPECT_EQ(font.glyphs['"' - GLYPH_FIRST].advance, small_glyphs().glyphs['"' - GLYPH_FIRST].advance);
}

// --- Metrics --------------------------------------------------------------------

TEST_F(TextTest, HeightAndGlyphAdvancesAtEachStyle) {
    struct advance_case {
        text_style style;
        char glyph;
        int width;
    } cases[] = {
        // Advances in units: 0 20, B 21, I 8, space 16, m 30, W 26; font 3's
        // space is narrowed to 11, so that "1. " is 46 pixels wide.
        {{SMALL_FONT, 5}, '0', 10},  {{SMALL_FONT, 5}, 'B', 11},  {{SMALL_FONT, 5}, 'I', 4},
        {{SMALL_FONT, 5}, ' ', 8},   {{SMALL_FONT, 6}, 'B', 13},  {{SMALL_FONT, 6}, 'm', 18},
        {{SANS_SERIF_FONT, 4}, '0', 22}, {{SANS_SERIF_FONT, 4}, 'W', 29},
        {{SANS_SERIF_FONT, 4}, 'm', 34}, {{SANS_SERIF_FONT, 4}, ' ', 12},
    };
    for (const advance_case& c : cases) {
        // textwidth measures at the current style, so the style has to be set before each case.
        settextstyle(c.style.font, HORIZ_DIR, c.style.size);
        const char text[2] = {c.glyph, '\0'};
        EXPECT_EQ(textwidth(text), c.width) << style_name(c.style) << " '" << c.glyph << "'";
    }
    struct height_case {
        text_style style;
        int height;
    } heights[] = {{{SMALL_FONT, 5}, 14}, {{SMALL_FONT, 6}, 17}, {{SANS_SERIF_FONT, 4}, 31}};
    for (const height_case& h : heights) {
        settextstyle(h.style.font, HORIZ_DIR, h.style.size);
        // The 28 units from cap top to descender become 14 pixels at size 5, the same half pixel
        // per unit that makes the 20-unit 0 ten wide.
        EXPECT_EQ(textheight("Ag"), h.height) << style_name(h.style);
    }
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
    // Five digits of 22 make 110. In "1. " the digit takes 22 and the space 12, which leaves 12
    // for the full stop; one more digit gives 68.
    EXPECT_EQ(textwidth("00000"), 110);
    EXPECT_EQ(textwidth("1. "), 46);
    EXPECT_EQ(textwidth("10. "), 68);
}

TEST_F(TextTest, WidthIsTheSumOfGlyphWidthsAndIgnoresNonPrintables) {
    const std::string all = printable_characters();
    for (const text_style& style : game_styles) {
        settextstyle(style.font, HORIZ_DIR, style.size);
        int sum = 0;
        for (char c : all) {
            const char one[2] = {c, '\0'};
            sum += textwidth(one);
        }
        // Holds only if widths are rounded glyph by glyph: B is 11 pixels at size 5, so "BB" is
        // 22, although its 42 units at half a pixel would make 21.
        EXPECT_EQ(textwidth(all.c_str()), sum) << style_name(style);
        // The literal is split before B because a hex escape takes as many hex digits as follow,
        // and B is one.
        EXPECT_EQ(textwidth("A\x01\t\x7f\x80\xff" "B\n"), textwidth("AB")) << style_name(style);
        EXPECT_EQ(textwidth(""), 0);
    }
}

// --- Placement ------------------------------------------------------------------

TEST_F(TextTest, DigitsAtSansSize4Are22PixelsApart) {
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
    const page_copy whole = drawn_alone(50, 100, "00000");
    cleardevice();
    // The digits start at 50, 72, 94, 116 and 138, which must give the same pixels as the single
    // call.
    for (int k = 0; k < 5; ++k) outtextxy(50 + 22 * k, 100, "0");
    EXPECT_TRUE(copy_page(0) == whole);
}

TEST_F(TextTest, TextDrawnInPiecesMatchesTextDrawnWhole) {
    // Some heads end and some tails start with a space, so the space's advance counts in the
    // placement too.
    struct split_case {
        const char* head;
        const char* tail;
    } cases[] = {{"Score:", "123"}, {"Lives ", "3"}, {"press any key", " to continue"},
                 {"Wi", "lma"}, {"Level", " 17"}};
    for (const text_style& style : game_styles) {
        settextstyle(style.font, HORIZ_DIR, style.size);
        for (const split_case& c : cases) {
            SCOPED_TRACE(style_name(style) + " \"" + c.head + "\" + \"" + c.tail + "\"");
            const std::string text = std::string(c.head) + c.tail;
            EXPECT_EQ(textwidth(text.c_str()), textwidth(c.head) + textwidth(c.tail));
            const page_copy whole = drawn_alone(7, 40, text.c_str());
            // Two blank pages would compare equal, so the whole text must have left ink first.
            ASSERT_FALSE(ink_of().empty());
            cleardevice();
            outtextxy(7, 40, c.head);
            outtextxy(7 + textwidth(c.head), 40, c.tail);
            EXPECT_TRUE(copy_page(0) == whole);
        }
    }
}

TEST_F(TextTest, GlyphShapesDoNotDependOnWhereTheyAreDrawn) {
    const std::string all = printable_characters();
    for (const text_style& style : game_styles) {
        settextstyle(style.font, HORIZ_DIR, style.size);
        for (const std::string& piece : fitting_pieces(all, 500)) {
            SCOPED_TRACE(style_name(style) + " \"" + piece + "\"");
            const page_copy base = drawn_alone(20, 30, piece.c_str());
            // Pieces are at most 500 wide, so even at shift 33 their advances end by column 553.
            for (int shift : {1, 2, 3, 7, 33}) {
                const page_copy moved = drawn_alone(20 + shift, 30 + shift, piece.c_str());
                bool same = true;
                // The bounds stop where the shifted pixel would leave the page. `same` is in the
                // outer condition because the break leaves only the inner loop.
                for (int y = 0; y + shift < SCREEN_HEIGHT && same; ++y)
                    for (int x = 0; x + shift < SCREEN_WIDTH; ++x)
                        if (base[y * SCREEN_WIDTH + x] !=
                            moved[(y + shift) * SCREEN_WIDTH + x + shift]) {
                            same = false;
                            break;
                        }
                EXPECT_TRUE(same) << "shifted by " << shift;
            }
        }
    }
}

TEST_F(TextTest, HorizontalJustificationPlacesTheLeftEnd) {
    // Widths of "GAME OVER" are odd at each style, so centring's halving shows.
    for (const text_style& style : game_styles) {
        settextstyle(style.font, HORIZ_DIR, style.size);
        const char* text = "GAME OVER";
        const int width = textwidth(text);
        // An even width would halve exactly and hide which way centring rounds. With a width of 87
        // the half is 43, so text centred at 144 starts at 101.
        ASSERT_EQ(width % 2, 1) << style_name(style);
        const page_copy from_left = drawn_alone(101, 50, text);
        settextjustify(CENTER_TEXT, TOP_TEXT);
        EXPECT_TRUE(drawn_alone(101 + width / 2, 50, text) == from_left) << style_name(style);
        // One pixel further right must differ, which shows that the comparison does notice a
        // shift.
        EXPECT_FALSE(drawn_alone(101 + width / 2 + 1, 50, text) == from_left);
        settextjustify(RIGHT_TEXT, TOP_TEXT);
        EXPECT_TRUE(drawn_alone(101 + width, 50, text) == from_left) << style_name(style);
        // Back to left placement, since the next style's from_left page is drawn with it.
        settextjustify(LEFT_TEXT, TOP_TEXT);
    }
}

TEST_F(TextTest, VerticalPlacementFromCapTopAndCentre) {
    for (const text_style& style : game_styles) {
        SCOPED_TRACE(style_name(style));
        settextstyle(style.font, HORIZ_DIR, style.size);
        const int height = textheight("H");

        drawn_alone(10, 200, "HELLO");
        EXPECT_EQ(ink_of().top, 200) << "top of the capitals";
        drawn_alone(10, 200, "gjpqy");
        // The lowest ink may fall on either of two rows because of rounding: with a height of 14,
        // row 213 or 214.
        EXPECT_GE(ink_of().bottom, 200 + height - 1) << "bottom of the descenders";
        EXPECT_LE(ink_of().bottom, 200 + height);

        // Centring moves the top up by half the height, rounded down: with a height of 17, text
        // centred at 200 matches text whose top is at 192.
        const page_copy top_placed = drawn_alone(10, 200 - height / 2, "Hg centre");
        settextjustify(LEFT_TEXT, CENTER_TEXT);
        EXPECT_TRUE(drawn_alone(10, 200, "Hg centre") == top_placed);
        settextjustify(LEFT_TEXT, TOP_TEXT);
    }
}

// Characters whose strokes rise above the capitals by design (brackets, bars,
// slash, #, $, ^); the status bar and menus draw none of these.
bool rises_above_capitals(char c) { return std::strchr("#$()/[]^{|}", c) != nullptr; }

TEST_F(TextTest, StatusBarTextStaysInsideTheBar) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 5);
    std::string text;
    for (char c : printable_characters())
        if (!rises_above_capitals(c)) text += c;
    for (const std::string& piece : fitting_pieces(text, 630)) {
        SCOPED_TRACE(piece);
        drawn_alone(4, 462, piece.c_str());
        const ink_box box = ink_of();
        // Each piece needs at least one character as tall as the capitals, so another piece width
        // or character set can upset this check.
        EXPECT_EQ(box.top, 462);
        EXPECT_LE(box.bottom, 479);
    }
}

TEST_F(TextTest, SansLines32ApartKeepABlankRowBetween) {
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
    std::string text;
    for (char c : printable_characters())
        if (!rises_above_capitals(c)) text += c;
    for (const std::string& upper : fitting_pieces(text, 630)) {
        for (const std::string& lower : fitting_pieces(text, 630)) {
            cleardevice();
            // Two colours let ink_of measure each line by itself on the shared page.
            setcolor(14);
            outtextxy(0, 100, upper.c_str());
            setcolor(13);
            outtextxy(0, 132, lower.c_str());
            // The + 1 demands a gap, not mere separation: with the lower line's ink starting at
            // row 132, the upper may reach 130 at most, leaving row 131 blank.
            EXPECT_LT(ink_of(14).bottom + 1, ink_of(13).top) << upper << " over " << lower;
        }
    }
}

// --- Drawing ----------------------------------------------------------------------

TEST_F(TextTest, RedrawingInTheBackgroundColourErasesExactly) {
    struct erase_case {
        int horizontal, vertical, x, y;
        const char* text;
    } cases[] = {
        {LEFT_TEXT, TOP_TEXT, 0, 0, "Score: 4711"},
        {LEFT_TEXT, TOP_TEXT, 3, 101, "press any key to continue"},
        {LEFT_TEXT, TOP_TEXT, 601, 200, "clipped at the right"},
        {LEFT_TEXT, TOP_TEXT, -25, 300, "clipped at the left"},
        {LEFT_TEXT, TOP_TEXT, 5, 470, "clipped below"},
        {CENTER_TEXT, TOP_TEXT, 320, 240, "GAME OVER"},
        {CENTER_TEXT, CENTER_TEXT, 319, 77, "Level 3 of 9"},
        {RIGHT_TEXT, TOP_TEXT, 639, 462, "Time 0:59"},
    };
    // Ink must differ from the background and from the stripe's colour 4, because text pixels are
    // recognised by their colour alone.
    const int background = 1, ink = 14;
    for (const text_style& style : game_styles) {
        settextstyle(style.font, HORIZ_DIR, style.size);
        for (const erase_case& c : cases) {
            SCOPED_TRACE(style_name(style) + " \"" + c.text + "\" at " + std::to_string(c.x) +
                         "," + std::to_string(c.y));
            settextjustify(c.horizontal, c.vertical);
            setfillstyle(SOLID_FILL, background);
            bar(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
            setfillstyle(SOLID_FILL, 4);
            bar(300, 0, 310, SCREEN_HEIGHT - 1);  // a stripe the text may cross
            const page_copy before = copy_page(0);
            setcolor(ink);
            outtextxy(c.x, c.y, c.text);
            const page_copy with_text = copy_page(0);
            // Guards against a case clipped away entirely, for which the erase check would pass
            // without testing anything.
            ASSERT_FALSE(with_text == before);
            setcolor(background);
            outtextxy(c.x, c.y, c.text);
            const page_copy after = copy_page(0);
            // Text pixels turn to the background (over the stripe too); all
            // others are as before.
            int wrong = 0;
            // Where text crossed the stripe, a pixel goes from 4 to 14 to 1, not back to 4;
            // outside the text, 4 must still be 4.
            for (std::size_t i = 0; i < after.size(); ++i)
                wrong += after[i] != (with_text[i] == ink ? background : before[i]);
            EXPECT_EQ(wrong, 0);
        }
    }
    settextjustify(LEFT_TEXT, TOP_TEXT);
}

TEST_F(TextTest, EveryPrintableGlyphDrawsAndOthersDrawNothing) {
    const std::string all = printable_characters();
    for (const text_style& style : game_styles) {
        settextstyle(style.font, HORIZ_DIR, style.size);
        for (char c : all) {
            const char one[2] = {c, '\0'};
            drawn_alone(40, 40, one);
            EXPECT_EQ(ink_of().empty(), c == ' ') << style_name(style) << " '" << c << "'";
        }
        // Skipped characters must not move the pen either, or B would land elsewhere. The two
        // calls may run in either order, as each clears the page and returns its own copy.
        EXPECT_TRUE(drawn_alone(40, 40, "A\x01\t\x7f\x80\xff" "B\n") == drawn_alone(40, 40, "AB"))
            << style_name(style);
    }
}

TEST_F(TextTest, DrawsOnTheActivePageOnly) {
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
    // SetUp left both pages blank, so ink on page 0 could come only from this call.
    setactivepage(1);
    outtextxy(10, 10, "page one");
    const page_copy blank(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
    EXPECT_TRUE(copy_page(0) == blank);
    EXPECT_FALSE(copy_page(1) == blank);
    setactivepage(0);
}

}  // namespace
