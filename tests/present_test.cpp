// Conversion of the page into window pixels, and palette PNG snapshots.
#include "drivers/present.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/snapshot.h"
#include "support.h"

namespace {

// A page holds one byte per pixel with its rows packed, so this is both its pixel count and its
// size in bytes, and pixel x, y sits at y * SCREEN_WIDTH + x.
constexpr int PAGE_SIZE = SCREEN_WIDTH * SCREEN_HEIGHT;

// Scales a six-bit channel to eight bits, rounded to nearest: 1 gives 4 (4.05), 31 gives 125
// (125.48), 32 gives 130 (129.52) and 63 gives 255. A plain shift left by two would stop at 252.
uint8_t expanded(int v) { return static_cast<uint8_t>(std::lround(v * 255.0 / 63.0)); }

// The same seed gives the same page on every run. The modulo keeps each index below COLOUR_COUNT,
// which the table lookups rely on to stay in bounds.
std::vector<uint8_t> random_page(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> page(PAGE_SIZE);
    for (auto& p : page) p = static_cast<uint8_t>(rng() % COLOUR_COUNT);
    return page;
}

// Sixteen distinct colours with every channel different.
void random_lut(unsigned seed, uint32_t lut[COLOUR_COUNT]) {
    std::mt19937 rng(seed);
    // The top byte is fixed at 0xFF, so any filler with another top byte can be told from a
    // converted pixel.
    for (int i = 0; i < COLOUR_COUNT; ++i) lut[i] = 0xFF000000u | (rng() & 0xFFFFFF);
}

TEST(PaletteToArgb, ExpandsEverySixBitValueRoundedInItsChannel) {
    // Each value in turn in red, green and blue of different registers, so a
    // swapped channel or a truncating expansion shows.
    for (int v = 0; v < 64; ++v) {
        // Registers not set below stay black, which the check of lut[1] at the end of the loop
        // relies on.
        rgb6 registers[COLOUR_COUNT] = {};
        registers[0] = {static_cast<uint8_t>(v), 0, 0};
        registers[5] = {0, static_cast<uint8_t>(v), 0};
        registers[15] = {0, 0, static_cast<uint8_t>(v)};
        // Three channels filled at once, to show that they do not disturb one another. For v = 10
        // they are 10, 53 and 1, which expand to 40, 215 and 4, so entry 9 must be 0xFF28D704.
        registers[9] = {static_cast<uint8_t>(v), static_cast<uint8_t>(63 - v), 1};
        uint32_t lut[COLOUR_COUNT];
        palette_to_argb(registers, lut);
        const uint32_t e = expanded(v);
        EXPECT_EQ(lut[0], 0xFF000000u | e << 16) << "v " << v;
        EXPECT_EQ(lut[5], 0xFF000000u | e << 8) << "v " << v;
        EXPECT_EQ(lut[15], 0xFF000000u | e) << "v " << v;
        EXPECT_EQ(lut[9], 0xFF000000u | e << 16 | uint32_t(expanded(63 - v)) << 8 | 4u)
            << "v " << v;
        EXPECT_EQ(lut[1], 0xFF000000u);
    }
}

// A plain per-pixel reference.
void reference_convert(const uint8_t* page, const uint32_t lut[COLOUR_COUNT], uint32_t* out) {
    for (int i = 0; i < PAGE_SIZE; ++i) out[i] = lut[page[i]];
}

TEST(ConvertRows, WholePageMatchesThePlainLoop) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const std::vector<uint8_t> page = random_page(seed);
        uint32_t lut[COLOUR_COUNT];
        random_lut(seed + 100, lut);
        // The filler's top byte is 0xDE, which no table entry has, so a pixel left unwritten
        // cannot pass for a converted one.
        std::vector<uint32_t> expected(PAGE_SIZE), actual(PAGE_SIZE, 0xDEADBEEF);
        reference_convert(page.data(), lut, expected.data());
        // With a null row list the whole page is expected, not nothing.
        convert_rows(page.data(), lut, nullptr, actual.data());
        for (int i = 0; i < PAGE_SIZE; ++i)
            ASSERT_EQ(actual[i], expected[i])
                << "seed " << seed << " x " << i % SCREEN_WIDTH << " y " << i / SCREEN_WIDTH;
    }
}

TEST(ConvertRows, OnlyFlaggedRowsAreWritten) {
    const std::vector<uint8_t> page = random_page(7);
    uint32_t lut[COLOUR_COUNT];
    random_lut(8, lut);
    std::vector<uint32_t> expected(PAGE_SIZE);
    reference_convert(page.data(), lut, expected.data());

    // The edges, a run, a lone row, and a flag value other than 1.
    uint8_t rows[SCREEN_HEIGHT] = {};
    for (int y : {0, 1, 100, 238, 239, 240, 241, 242, 400, SCREEN_HEIGHT - 1}) rows[y] = 1;
    // Any nonzero flag must count: a comparison with 1, or a test of the lowest bit alone, would
    // miss this row.
    rows[300] = 0x80;
    constexpr uint32_t untouched = 0x12345678;
    std::vector<uint32_t> actual(PAGE_SIZE, untouched);
    convert_rows(page.data(), lut, rows, actual.data());
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const int i = y * SCREEN_WIDTH + x;
            // Checks both directions: a flagged row must hold the converted colours, and every
            // other row must still hold the filler.
            ASSERT_EQ(actual[i], rows[y] ? expected[i] : untouched) << "x " << x << " y " << y;
        }
}

// --- Snapshots ---

struct snapshot_fixture : testing::Test {
    // GoogleTest builds a new fixture for each test, so each has its own directory and the
    // listings below hold only what that test made.
    scratch_dir dir;
    void SetUp() override { start_headless_graphics(); }
};

TEST_F(snapshot_fixture, RoundTripsTheIndicesAndTheRegisters) {
    // Every colour on page 0, in a pattern that differs from row to row.
    uint8_t* page = page_pixels_mut(0);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            page[y * SCREEN_WIDTH + x] = static_cast<uint8_t>((x / 3 + y * 7) % COLOUR_COUNT);
    // Page 1 must not leak into the snapshot.
    std::memset(page_pixels_mut(1), 5, PAGE_SIZE);
    // Registers with the rounding edges and channels that all differ.
    const int values[COLOUR_COUNT][3] = {{0, 0, 0},    {1, 2, 3},    {63, 62, 61}, {31, 32, 33},
                                         {10, 20, 30}, {63, 0, 0},   {0, 63, 0},   {0, 0, 63},
                                         {5, 40, 22},  {17, 51, 9},  {44, 13, 60}, {21, 42, 63},
                                         {62, 1, 31},  {33, 33, 34}, {2, 59, 48},  {63, 63, 63}};
    // The register values are six-bit, and the PNG's palette must hold them expanded: entry 3,
    // {31, 32, 33}, is read back as 125, 130, 134.
    for (int i = 0; i < COLOUR_COUNT; ++i)
        setrgbpalette(i, values[i][0], values[i][1], values[i][2]);

    const std::string path = dir.file("shot.png");
    ASSERT_TRUE(write_snapshot(path.c_str()));

    decoded_png png;
    ASSERT_TRUE(read_png(path, &png));
    EXPECT_EQ(png.width, SCREEN_WIDTH);
    EXPECT_EQ(png.height, SCREEN_HEIGHT);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_FALSE(png.has_transparency);
    // Fatal on a mismatch, because the loop below indexes the palette up to COLOUR_COUNT.
    ASSERT_EQ(png.palette.size(), static_cast<std::size_t>(COLOUR_COUNT));
    for (int i = 0; i < COLOUR_COUNT; ++i) {
        EXPECT_EQ(png.palette[i].red, expanded(values[i][0])) << "entry " << i;
        EXPECT_EQ(png.palette[i].green, expanded(values[i][1])) << "entry " << i;
        EXPECT_EQ(png.palette[i].blue, expanded(values[i][2])) << "entry " << i;
    }
    ASSERT_EQ(png.pixels.size(), static_cast<std::size_t>(PAGE_SIZE));
    for (int i = 0; i < PAGE_SIZE; ++i)
        ASSERT_EQ(png.pixels[i], page[i]) << "x " << i % SCREEN_WIDTH << " y " << i / SCREEN_WIDTH;
    // A temporary file left beside the finished snapshot would show here as a second name.
    EXPECT_EQ(files_in(dir.path), std::vector<std::string>{"shot.png"});
}

TEST_F(snapshot_fixture, ReplacesAnEarlierFile) {
    const std::string path = dir.file("shot.png");
    // These bytes are no PNG, so the read below succeeds only once the snapshot has taken their
    // place.
    write_file(path, "an older file that is longer than nothing");
    setfillstyle(SOLID_FILL, 12);
    // The corners are inclusive, so the bar covers the page from its first pixel to its last, the
    // two checked at the end.
    bar(0, 0, 639, 479);
    ASSERT_TRUE(write_snapshot(path.c_str()));
    decoded_png png;
    ASSERT_TRUE(read_png(path, &png));
    ASSERT_EQ(png.pixels.size(), static_cast<std::size_t>(PAGE_SIZE));
    EXPECT_EQ(png.pixels.front(), 12);
    EXPECT_EQ(png.pixels.back(), 12);
}

// Ways a write fails, and what must then hold: false, one line on standard
// error, the target as it was and no temporary file left behind.
enum class failure { missing_folder, folder_at_target, fifo_at_target, file_size_limit };

struct failing_write : snapshot_fixture, testing::WithParamInterface<failure> {};

TEST_P(failing_write, ReportsAndLeavesNoPartialFile) {
    const failure kind = GetParam();
    // Sixteen random values need about four bits a pixel however they are packed, so the PNG runs
    // far past the 1000 bytes that the size limit case allows.
    const std::vector<uint8_t> noise = random_page(11);  // compresses badly
    std::memcpy(page_pixels_mut(0), noise.data(), PAGE_SIZE);
    std::string path = dir.file("shot.png");
    const std::string earlier = "the earlier snapshot";
    if (kind == failure::missing_folder)
        path = dir.file("missing/shot.png");
    else if (kind == failure::folder_at_target)
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    else if (kind == failure::fifo_at_target)
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    else
        write_file(path, earlier);
    // Listed after the target is set up, so the folder, FIFO or earlier file counts as already
    // there and only what the write adds or removes makes a difference.
    const std::vector<std::string> files_before = files_in(dir.path);

    rlimit saved{};
    // SIGXFSZ would by default end the test process; while it is ignored, the write returns an
    // error instead. The handler found is kept to be put back.
    void (*saved_handler)(int) = SIG_DFL;
    if (kind == failure::file_size_limit) {
        // Holds for root too: writes past 1000 bytes fail with EFBIG.
        saved_handler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Only the soft limit is lowered. An unprivileged process may raise it again up to the
        // hard limit, but could not restore a lowered hard limit.
        small.rlim_cur = 1000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    testing::internal::CaptureStderr();
    const bool written = write_snapshot(path.c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    // Put back before any check runs, since the limit holds for the whole process and would also
    // cut short a test report sent to a file.
    if (kind == failure::file_size_limit) {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, saved_handler);
    }

    EXPECT_FALSE(written);
    const std::string prefix = "nidrel: snapshot " + path + ": ";
    EXPECT_EQ(err.compare(0, prefix.size(), prefix), 0) << err;
    // The one extra character is the newline, so at least one character of reason must stand
    // before it.
    EXPECT_GT(err.size(), prefix.size() + 1) << "a reason follows: " << err;
    // The first newline is also the last character, so the message is exactly one line. Empty text
    // is ruled out by the prefix check.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(files_in(dir.path), files_before);
    struct stat st;
    // lstat does not follow links, so a link left in the target's place would not pass for the
    // folder or FIFO. With the folder missing, the target must still not exist.
    ASSERT_EQ(lstat(path.c_str(), &st) == 0, kind != failure::missing_folder);
    if (kind == failure::folder_at_target) {
        EXPECT_TRUE(S_ISDIR(st.st_mode));
    }
    if (kind == failure::fifo_at_target) {
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
    if (kind == failure::file_size_limit) {
        // The old content survives only if the failed write never truncated or replaced the
        // target.
        EXPECT_EQ(read_file(path), earlier);
    }
}

// A new kind of failure needs a value here, a name in the switch and a setup branch in the test,
// whose last else otherwise treats it as a plain earlier file.
INSTANTIATE_TEST_SUITE_P(Snapshot, failing_write,
                         testing::Values(failure::missing_folder, failure::folder_at_target,
                                         failure::fifo_at_target, failure::file_size_limit),
                         [](const testing::TestParamInfo<failure>& info) {
                             switch (info.param) {
                                 case failure::missing_folder: return "MissingFolder";
                                 case failure::folder_at_target: return "FolderAtTarget";
                                 case failure::fifo_at_target: return "FifoAtTarget";
                                 case failure::file_size_limit: return "FileSizeLimit";
                             }
                             // Reached only by a value without a case above. GoogleTest requires
                             // unique names, so two such values would clash.
                             return "Unknown";
                         });

}  // namespace
