// nidrel-tool convert: artwork files to PNGs and back, and the PNGs a paint
// program may write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>

#include "gamedata/artwork.h"
#include "platform/graphics.h"
#include "support.h"

namespace {

// Ends in a slash because file names such as "image.0" are appended to it directly.
const std::string data_dir = std::string(NIDREL_SOURCE_DIR) + "/data/";

// A PNG to write: its samples per pixel come from pixel(x, y), one value per
// channel of the colour type (the index for a palette PNG).
struct png_plan {
    // A case sets only what differs from a plain 8-bit RGB picture of the art page's size, so a
    // changed width stands out as the thing under test.
    int width = SCREEN_WIDTH, height = SCREEN_HEIGHT;
    int colour_type = PNG_COLOR_TYPE_RGB;
    int bit_depth = 8;
    bool interlaced = false;
    // Needed for a palette PNG. Left empty, no PLTE chunk is written.
    std::vector<png_color> palette;
    // Must be set before write_png, as calling an empty std::function throws. It has to return at
    // least channels_of(colour_type) values, each within the range of bit_depth: 0 to 3 at 2 bits,
    // 0 to 65535 at 16.
    std::function<std::vector<int>(int x, int y)> pixel;
};

// The default covers grey and palette pictures, which both store a single sample per pixel.
int channels_of(int colour_type) {
    switch (colour_type) {
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGBA: return 4;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        default: return 1;
    }
}

// Packs the samples into rows in PNG's own layout first, then hands the rows to libpng, so no
// libpng transformation stands between a plan's numbers and the file. It returns void because the
// ASSERT macros need that; a failed one leaves only this function, and the calling test goes on.
void write_png(const std::string& path, const png_plan& plan) {
    const int channels = channels_of(plan.colour_type);
    const std::size_t bits_per_row = std::size_t(plan.width) * channels * plan.bit_depth;
    // Rounded up to whole bytes: 640 pixels of one 2-bit sample take 1280 bits, or 160 bytes. The
    // rows start out as zeros, which the |= for small depths relies on.
    std::vector<std::vector<png_byte>> rows(plan.height,
                                            std::vector<png_byte>((bits_per_row + 7) / 8));
    for (int y = 0; y < plan.height; ++y)
        for (int x = 0; x < plan.width; ++x) {
            const std::vector<int> samples = plan.pixel(x, y);
            for (int k = 0; k < channels; ++k) {
                const int v = samples[k];
                // The sample's position in bits from the start of the row. At 16-bit RGBA, channel
                // 2 of pixel 3 is at (3 * 4 + 2) * 16 = 224, which is byte 28.
                const std::size_t bit = (std::size_t(x) * channels + k) * plan.bit_depth;
                if (plan.bit_depth == 16) {
                    // PNG stores 16-bit samples with the high byte first: 41121 becomes 160, then
                    // 161.
                    rows[y][bit / 8] = static_cast<png_byte>(v >> 8);
                    rows[y][bit / 8 + 1] = static_cast<png_byte>(v & 0xFF);
                } else if (plan.bit_depth == 8) {
                    rows[y][bit / 8] = static_cast<png_byte>(v);
                } else {
                    // Samples under 8 bits fill a byte from its high end. At 2 bits, pixel 1 has
                    // bit 2, so its value is shifted by 8 - 2 - 2 = 4; a 3 there sets 0x30 and
                    // leaves the neighbours in the byte alone.
                    rows[y][bit / 8] |=
                        static_cast<png_byte>(v << (8 - plan.bit_depth - bit % 8));
                }
            }
        }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a non-zero value, so a failure in any of
    // the calls below shows up as this assertion failing.
    ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
    png_init_io(png, file);
    png_set_IHDR(png, info, plan.width, plan.height, plan.bit_depth, plan.colour_type,
                 plan.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!plan.palette.empty())
        png_set_PLTE(png, info, plan.palette.data(), static_cast<int>(plan.palette.size()));
    // Writes out the header and the palette, so both have to be set by now, and the image data can
    // only follow it.
    png_write_info(png, info);
    // libpng takes an array of row pointers. They point into rows, which must not be resized until
    // the image is written. Given the whole image at once, png_write_image makes the seven Adam7
    // passes by itself when the plan is interlaced.
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the file; the tool, a separate process, reads it next.
    std::fclose(file);
}

// The colour indices of an artwork file, read back as the game reads it.
std::vector<uint8_t> art_page_of(const std::string& path) {
    const std::string art = read_file(path);
    // EXPECT with a return of its own, since ASSERT cannot be used in a function that returns a
    // value. The caller sees an empty page and has to check the size before indexing it.
    EXPECT_EQ(art.size(), IMAGE_STRIPS * std::size_t{IMAGE_STRIP_SIZE});
    if (art.size() != IMAGE_STRIPS * std::size_t{IMAGE_STRIP_SIZE}) return {};
    start_headless_graphics();
    // The file is a run of equally long strips from top to bottom. Strip 2 begins at byte 2 *
    // IMAGE_STRIP_SIZE and is drawn at row 2 * IMAGE_STRIP_ROWS. COPY_PUT replaces what is on the
    // page, so nothing drawn earlier shows through.
    for (int strip = 0; strip < IMAGE_STRIPS; ++strip)
        putimage(0, strip * IMAGE_STRIP_ROWS,
                 reinterpret_cast<const unsigned char*>(art.data()) + strip * IMAGE_STRIP_SIZE,
                 IMAGE_STRIP_SIZE, COPY_PUT);
    // One byte per pixel, row by row, copied so that later drawing cannot change the result.
    return std::vector<uint8_t>(page_pixels(0), page_pixels(0) + SCREEN_WIDTH * SCREEN_HEIGHT);
}

// A room file's sixteen colours, as 8-bit PNG entries.
std::vector<png_color> room_colours(const std::string& path) {
    std::istringstream text(read_file(path));
    std::string title;
    // The title takes the whole first line and has to be skipped as a line; the numbers after it
    // are then read regardless of how they are spaced.
    std::getline(text, title);
    std::vector<png_color> colours;
    for (int i = 0; i < COLOUR_COUNT; ++i) {
        int r, g, b;
        text >> r >> g >> b;
        // The file holds palette register values, which are expanded to 8 bits by the same
        // function default_colours() uses, so the two lists can be compared with a PNG's palette
        // in the same way.
        colours.push_back({expand_component(static_cast<uint8_t>(r)),
                           expand_component(static_cast<uint8_t>(g)),
                           expand_component(static_cast<uint8_t>(b))});
    }
    return colours;
}

// The registers the graphics start with, as 8-bit PNG entries.
std::vector<png_color> default_colours() {
    // Must come before the registers are read, so that they hold the starting colours and not
    // those of an earlier test.
    start_headless_graphics();
    std::vector<png_color> colours;
    for (int i = 0; i < COLOUR_COUNT; ++i) {
        const rgb6& c = palette_registers()[i];
        colours.push_back({expand_component(c.red), expand_component(c.green),
                           expand_component(c.blue)});
    }
    return colours;
}

// Compares entry by entry, so the order counts: the same colours at other indices are a different
// palette. The fields are compared one at a time because png_color is a plain C struct without an
// == operator.
bool same_colours(const std::vector<png_color>& a, const std::vector<png_color>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].red != b[i].red || a[i].green != b[i].green || a[i].blue != b[i].blue)
            return false;
    return true;
}

// The tool runs with the scratch folder as its current directory, so from and to are names
// relative to it.
run_result convert(const scratch_dir& dir, const std::string& from, const std::string& to) {
    return run_program(NIDREL_TOOL, dir.path, {"convert", from, to});
}

// The fixture round's artwork file.
std::string fixture_artwork() {
    // The folder is local to this call, so the artwork is handed back as bytes for the tests to
    // write, cut or alter in folders of their own.
    scratch_dir dir;
    start_headless_graphics();
    write_fixture_round(dir.path, {});
    return read_file(dir.file("image.0"));
}

}  // namespace

// Every shipped artwork comes back byte for byte, through the palette PNG and
// through a true-colour copy of it, which keeps the indices since its colours
// are those of room 1, the palette the forward conversion wrote.
TEST(ConvertTool, ShippedArtworksMakeTheRoundTripByteForByte) {
    std::vector<std::string> rounds;
    // The round's number is whatever follows "image.", so "image.0" gives "0".
    for (const std::string& name : files_in(data_dir))
        if (name.rfind("image.", 0) == 0) rounds.push_back(name.substr(6));
    // Without this, an empty data folder would let the test pass with no round tried.
    ASSERT_FALSE(rounds.empty());
    for (const std::string& round : rounds) {
        SCOPED_TRACE("round " + round);
        scratch_dir dir;
        const std::string original = read_file(data_dir + "image." + round);
        write_file(dir.file("image." + round), original);
        // Room 1 of the round, the only other file the conversion is given. Its colours go into
        // the PNG and later serve to match the true-colour copy.
        write_file(dir.file("1." + round), read_file(data_dir + "1." + round));

        run_result r = convert(dir, "image." + round, "art.png");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("room 1"), std::string::npos) << r.out;
        decoded_png png;
        ASSERT_TRUE(read_png(dir.file("art.png"), &png));
        EXPECT_EQ(png.width, SCREEN_WIDTH);
        EXPECT_EQ(png.height, SCREEN_HEIGHT);
        EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(png.bit_depth, 8);
        EXPECT_TRUE(same_colours(png.palette, room_colours(dir.file("1." + round))));

        // Removed so that the comparison below can only succeed on a file the tool has written
        // anew.
        std::remove(dir.file("image." + round).c_str());
        r = convert(dir, "art.png", "image." + round);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("indices kept"), std::string::npos) << r.out;
        // EXPECT_TRUE on the comparison, since EXPECT_EQ would print both binary files on a
        // failure.
        EXPECT_TRUE(read_file(dir.file("image." + round)) == original);

        png_plan rgb;
        // Looks up each pixel's colour in the decoded palette and drops its index. The tool then
        // has only colours to go by, and can recover the indices as long as the colours in use
        // differ from each other.
        rgb.pixel = [&png](int x, int y) {
            const png_color& c = png.palette[png.pixels[y * SCREEN_WIDTH + x]];
            return std::vector<int>{c.red, c.green, c.blue};
        };
        write_png(dir.file("rgb.png"), rgb);
        std::remove(dir.file("image." + round).c_str());
        r = convert(dir, "rgb.png", "image." + round);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("matched to the colours of room 1"), std::string::npos) << r.out;
        EXPECT_TRUE(read_file(dir.file("image." + round)) == original);
    }
}

// Without a room 1 beside it the art page comes in the default colours.
TEST(ConvertTool, WithoutRoomOneThePaletteIsTheDefaultColours) {
    scratch_dir dir;
    // Only the artwork is written; the missing 1.0 is the point of this case.
    write_file(dir.file("image.0"), fixture_artwork());
    const run_result r = convert(dir, "image.0", "art.png");
    ASSERT_EQ(r.status, 0) << r.err;
    decoded_png png;
    ASSERT_TRUE(read_png(dir.file("art.png"), &png));
    EXPECT_TRUE(same_colours(png.palette, default_colours()));
}

// convert R.N is render: the same file, from the round directory or from
// outside it.
TEST(ConvertTool, RoomFileGivesTheRenderOfThatRoom) {
    scratch_dir dir;
    start_headless_graphics();
    write_fixture_round(dir.path, {});
    // render takes the round first and then the room, while the file name 1.0 has the room first.
    run_result r = run_program(NIDREL_TOOL, dir.path, {"render", "0", "1", "render.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = convert(dir, "1.0", "room.png");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(read_file(dir.file("room.png")) == read_file(dir.file("render.png")));

    ASSERT_EQ(::mkdir(dir.file("out").c_str(), 0755), 0);
    // The room lies in the parent folder and the output name is relative to out, so this shows
    // that the round's files are found beside the room file and not in the current directory.
    r = run_program(NIDREL_TOOL, dir.file("out"), {"convert", "../1.0", "room.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(read_file(dir.file("out/room.png")) == read_file(dir.file("render.png")));
}

// What a paint program may write: accepted with the indices expected, or
// refused with a message naming what is wrong and no file written.
TEST(ConvertTool, PaintedPicturesAreMappedOrRefusedClearly) {
    const std::vector<png_color> defaults = default_colours();
    auto rgb_of = [](png_color c) { return std::vector<int>{c.red, c.green, c.blue}; };
    // The default colour that is the grey v.
    auto grey_index = [&defaults](int v) {
        for (int i = 0; i < COLOUR_COUNT; ++i)
            if (defaults[i].red == v && defaults[i].green == v && defaults[i].blue == v) return i;
        // No palette index is -1, so a grey missing from the default colours makes the page
        // comparison fail instead of matching by chance.
        return -1;
    };
    // Sixteen reds in row 0, a 17th colour at (5, 3).
    auto seventeen = [](int x, int y) {
        // Row 0 gives c = 0 to 15, reds 0 to 150, and every other pixel repeats red 0, except (5,
        // 3) with c = 16, red 160. Those are the position and the colour the message has to name.
        const int c = (x == 5 && y == 3) ? 16 : (y == 0 && x < 16 ? x : 0);
        return std::vector<int>{c * 10, 0, 0};
    };
    // 256 different entries of which the pixels use two. Entry 201 is on the left and so is met
    // first: it must become index 0 and entry 200 index 1, which tells order of appearance from
    // order in the palette.
    png_plan long_palette;
    long_palette.colour_type = PNG_COLOR_TYPE_PALETTE;
    for (int i = 0; i < 256; ++i)
        long_palette.palette.push_back({static_cast<png_byte>(i), static_cast<png_byte>(255 - i), 0});
    long_palette.pixel = [](int x, int) { return std::vector<int>{x < 320 ? 201 : 200}; };
    png_plan short_palette;
    short_palette.colour_type = PNG_COLOR_TYPE_PALETTE;
    short_palette.bit_depth = 4;
    // With all entries alike, the colours cannot tell the pixels apart; the expected page can only
    // come out if the indices themselves are kept.
    short_palette.palette.assign(16, png_color{7, 7, 7});  // one colour sixteen times
    short_palette.pixel = [](int x, int y) { return std::vector<int>{(x / 7 + y) % 16}; };

    const struct {
        const char* name;
        std::function<void(const std::string& path)> make;
        int status;
        // Looked for in standard error when status is non-zero, otherwise in standard output.
        std::string message;                     // in standard error or output
        // Null for a picture that must be refused; the loop below then checks that no artwork was
        // written.
        std::function<int(int x, int y)> index;  // the art page expected
    } cases[] = {
        {"wrong size",
         [&](const std::string& p) {
             png_plan s;
             s.width = 641;
             s.pixel = [](int, int) { return std::vector<int>{0, 0, 0}; };
             write_png(p, s);
         },
         1, "641x480 pixels; the art page is 640x480", nullptr},
        {"17 colours",
         [&](const std::string& p) {
             png_plan s;
             s.pixel = seventeen;
             write_png(p, s);
         },
         1, "17 colours; the art page holds at most 16 (the first pixel of a 17th colour is at x 5, y 3: "
            "red 160, green 0, blue 0)",
         nullptr},
        {"17 colours, the 17th named by its first pixel",
         [&](const std::string& p) {
             png_plan s;
             // The 17th colour (170, 0, 0) first at (600, 200), again further
             // on; an 18th at (5, 300).
             s.pixel = [](int x, int y) {
                 if ((x == 600 && y == 200) || (x == 3 && y == 400)) return std::vector<int>{170, 0, 0};
                 if (x == 5 && y == 300) return std::vector<int>{0, 0, 250};
                 // Row 0 brings the first sixteen colours, reds 0 to 150, and the remaining pixels
                 // repeat red 0. With the two odd colours above that makes 18, while the message
                 // must still name the 17th.
                 return std::vector<int>{y == 0 && x < 16 ? x * 10 : 0, 0, 0};
             };
             write_png(p, s);
         },
         1, "18 colours; the art page holds at most 16 (the first pixel of a 17th colour is at x 600, "
            "y 200: red 170, green 0, blue 0)",
         nullptr},
        {"17 colours at 16 bits",
         [&](const std::string& p) {
             png_plan s;
             s.bit_depth = 16;
             s.pixel = [](int x, int y) {
                 const int c = (x == 5 && y == 3) ? 16 : (y == 0 && x < 16 ? x : 0);
                 // 2570 is 10 * 257, the 16-bit form of the 8-bit step of 10. The extra 1 makes
                 // the 17th red 41121, which no 8-bit value expands to (160 * 257 = 41120), so the
                 // message has to give it out of 65535.
                 return std::vector<int>{c * 2570 + (c == 16 ? 1 : 0), 0, 0};
             };
             write_png(p, s);
         },
         1, "17 colours; the art page holds at most 16 (the first pixel of a 17th colour is at x 5, y 3: "
            "red 41121, green 0, blue 0 of 65535)",
         nullptr},
        {"thousands of colours",
         [&](const std::string& p) {
             png_plan s;
             // Both sides of the page exceed 256, so all 256 * 256 = 65536 pairs occur. Along row
             // 0 each pixel is a new colour up to x 255, which puts the 17th at x 16.
             s.pixel = [](int x, int y) { return std::vector<int>{x % 256, y % 256, 0}; };
             write_png(p, s);
         },
         1, "65536 colours; the art page holds at most 16 (the first pixel of a 17th colour is at x 16, y 0: "
            "red 16, green 0, blue 0)",
         nullptr},
        {"not a PNG", [](const std::string& p) { write_file(p, "GIF89a not a picture"); }, 1,
         "not a PNG file", nullptr},
        {"cut short",
         [&](const std::string& p) {
             png_plan s;
             s.pixel = [](int x, int y) { return std::vector<int>{x % 256, y % 256, 0}; };
             write_png(p, s);
             const std::string whole = read_file(p);
             // The first half still begins with a PNG signature, so this must fail later than the
             // case above, while the picture is being read, and with a different message.
             write_file(p, whole.substr(0, whole.size() / 2));
         },
         1, "not a readable PNG", nullptr},
        {"true colour of 3 colours: in order of first appearance",
         [&](const std::string& p) {
             png_plan s;
             s.pixel = [](int x, int) {
                 // Bands 100 pixels wide: x 0 to 99 give k = 0, 100 to 199 give 1, 200 to 299 give
                 // 2, and x 300 starts again at 0.
                 const int k = (x / 100) % 3;
                 return std::vector<int>{50 + 60 * k, 10, 200 - 50 * k};
             };
             write_png(p, s);
         },
         0, "3 colours given indices 0 to 2 in order of first appearance",
         [](int x, int) { return (x / 100) % 3; }},
        {"grey of 5 levels",
         [&](const std::string& p) {
             png_plan s;
             s.colour_type = PNG_COLOR_TYPE_GRAY;
             // Greys 255, 205, 155, 105 and 55 from the top down, so the brightest gets index 0.
             s.pixel = [](int, int y) { return std::vector<int>{255 - 50 * (y / 100)}; };
             write_png(p, s);
         },
         0, "5 colours given indices 0 to 4", [](int, int y) { return y / 100; }},
        {"grey of 2 bits",
         [&](const std::string& p) {
             png_plan s;
             s.colour_type = PNG_COLOR_TYPE_GRAY;
             s.bit_depth = 2;
             // Runs 3, 2, 1, 0 across each byte. Widened to 8 bits these are the greys 255, 170,
             // 85 and 0, which the expected index looks up among the default colours.
             s.pixel = [](int x, int) { return std::vector<int>{3 - x % 4}; };
             write_png(p, s);
         },
         0, "4 colours matched to the default colours",
         [&](int x, int) { return grey_index(255 * (3 - x % 4) / 3); }},
        {"16-bit interlaced RGBA in the default colours",
         [&](const std::string& p) {
             png_plan s;
             s.colour_type = PNG_COLOR_TYPE_RGBA;
             s.bit_depth = 16;
             s.interlaced = true;
             s.pixel = [&](int x, int y) {
                 const png_color c = defaults[(x + y) % 16];
                 // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535 and
                 // the tool can get the 8-bit colour back exactly.
                 return std::vector<int>{c.red * 257, c.green * 257, c.blue * 257, 65535};
             };
             write_png(p, s);
         },
         0, "16 colours matched to the default colours", [](int x, int y) { return (x + y) % 16; }},
        {"grey and alpha in two default colours",
         [&](const std::string& p) {
             png_plan s;
             s.colour_type = PNG_COLOR_TYPE_GRAY_ALPHA;
             s.pixel = [&](int x, int) {
                 // A grey pixel has a single level, so red stands for all three components; this
                 // works because default colours 15 and 0 are greys. The alpha of 128 must not
                 // keep them from matching.
                 return std::vector<int>{x < 200 ? defaults[15].red : defaults[0].red, 128};
             };
             write_png(p, s);
         },
         0, "2 colours matched to the default colours", [](int x, int) { return x < 200 ? 15 : 0; }},
        {"a palette of 16 entries keeps its indices",
         [&](const std::string& p) { write_png(p, short_palette); }, 0,
         "a palette of 16 entries: indices kept", [](int x, int y) { return (x / 7 + y) % 16; }},
        {"a palette of 256 entries goes by its colours",
         [&](const std::string& p) { write_png(p, long_palette); }, 0,
         "2 colours given indices 0 to 1", [](int x, int) { return x < 320 ? 0 : 1; }},
        {"true colour of the default colours, on the right",
         [&](const std::string& p) {
             png_plan s;
             // Colour 9 comes first, so numbering by appearance would give 0 and 1; only matching
             // against the default colours gives 9 and 4.
             s.pixel = [&](int x, int) { return rgb_of(defaults[x < 320 ? 9 : 4]); };
             write_png(p, s);
         },
         0, "matched to the default colours", [](int x, int) { return x < 320 ? 9 : 4; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that the listing of its files below shows only what this
        // run left.
        scratch_dir dir;
        c.make(dir.file("art.png"));
        const run_result r = convert(dir, "art.png", "image.0");
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE((c.status ? r.err : r.out).find(c.message), std::string::npos)
            << r.out << r.err;
        if (!c.index) {
            EXPECT_EQ(files_in(dir.path), std::vector<std::string>{"art.png"});
            continue;
        }
        const std::vector<uint8_t> page = art_page_of(dir.file("image.0"));
        // Stops here if art_page_of returned an empty page, before the loops index it.
        ASSERT_EQ(page.size(), std::size_t{SCREEN_WIDTH * SCREEN_HEIGHT});
        // Counts the wrong pixels so that only the first three are reported; a wholly wrong page
        // would otherwise add 307200 failures.
        int wrong = 0;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                if (page[y * SCREEN_WIDTH + x] != c.index(x, y) && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": "
                                  << int(page[y * SCREEN_WIDTH + x]) << " not " << c.index(x, y);
    }
}

// Faulty artwork files and names are refused with a reason.
TEST(ConvertTool, FaultyArtworkAndNamesAreRefused) {
    const std::string whole = fixture_artwork();
    std::string strip_header = whole;
    // The third strip, which the tool counts as block 3, starts with its width less one, low byte
    // first. The bytes 7 and 0 therefore mean 8 pixels, and the height is left at 120.
    strip_header[IMAGE_STRIP_SIZE * 2] = 7;  // block 3 is 8 wide
    strip_header[IMAGE_STRIP_SIZE * 2 + 1] = 0;
    // Status 2 is for names that make no sense together, status 1 for files that cannot be used.
    // The case with a.png, which is never created, expects 2: the names are judged before any file
    // is opened.
    const struct {
        std::string contents;
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {whole.substr(0, 1000), {"convert", "image.0", "art.png"}, 1,
         "1000 bytes; an artwork file is 153624 bytes"},
        {whole + "x", {"convert", "image.0", "art.png"}, 1, "more than 153624 bytes"},
        {strip_header, {"convert", "image.0", "art.png"}, 1, "block 3 is 8x120"},
        {whole, {"convert", "image.0", "other.png.png"}, 0, ""},
        {whole, {"convert", "image.0", "image.1"}, 2, "neither name ends in .png"},
        {whole, {"convert", "a.png", "art.png"}, 2, "both names end in .png"},
        {whole, {"convert", "missing.png", "image.3"}, 1, "missing.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2] + ": " + c.message);
        scratch_dir dir;
        // Written for every case, even where the arguments name other files, so that the check
        // below has the same single file to expect.
        write_file(dir.file("image.0"), c.contents);
        const run_result r = run_program(NIDREL_TOOL, dir.path, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        if (c.status != 0) {
            EXPECT_EQ(files_in(dir.path), std::vector<std::string>{"image.0"});
        }
    }
}
