// draw_room paints back to front; these tests hold it to the picture of the
// plain front-to-back painting with putimage, pixel for pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/artwork.h"
#include "gamedata/room.h"
#include "platform/graphics.h"
#include "support.h"

namespace {

using position_list = std::vector<std::pair<int, int>>;

struct page_copy {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> rows_changed;
};

void fill_random(int page, std::mt19937& rng) {
    uint8_t* p = page_pixels_mut(page);
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) p[i] = static_cast<uint8_t>(rng() % 16);
}

// Page 0 and the rows marked changed since the last take.
page_copy take_page() {
    page_copy copy;
    const uint8_t* p = page_pixels(0);
    copy.pixels.assign(p, p + SCREEN_WIDTH * SCREEN_HEIGHT);
    page_changes changes;
    take_page_changes(&changes);
    copy.rows_changed.assign(changes.rows, changes.rows + SCREEN_HEIGHT);
    return copy;
}

void restore_page(const page_copy& copy) {
    std::memcpy(page_pixels_mut(0), copy.pixels.data(), copy.pixels.size());
    page_changes changes;
    take_page_changes(&changes);
}

// Record i with the positions in drawing order (the list's forward walk).
void set_record(int i, int x1, int y1, int x2, int y2, const position_list& positions) {
    clip_record& record = clip_records[i];
    record.used = 1;
    record.x1 = static_cast<int16_t>(x1);
    record.y1 = static_cast<int16_t>(y1);
    record.x2 = static_cast<int16_t>(x2);
    record.y2 = static_cast<int16_t>(y2);
    record.positions = new point_node{0, 0, nullptr, nullptr};
    point_list_init(record.positions);
    for (const auto& [x, y] : positions)
        point_list_insert_after(record.positions->prev,
                                new point_node{static_cast<int16_t>(x), static_cast<int16_t>(y),
                                               nullptr, nullptr});
}

// The painting draw_room must match: records in table order, each cut once
// and put with putimage at its positions in list order.
void paint_forward(int records) {
    for (int i = 0; i < records && clip_records[i].used; ++i) {
        const clip_record& r = clip_records[i];
        setactivepage(ART_PAGE);
        const image_block block = grab_image(r.x1, r.y1, r.x2, r.y2);
        setactivepage(0);
        for (const point_node* p = r.positions->next; p != r.positions; p = p->next)
            putimage(p->x, p->y, block, COPY_PUT);
    }
}

// A random piece whose block fits in 16 bits; the corners may come reversed.
void random_rectangle(std::mt19937& rng, int* x1, int* y1, int* x2, int* y2) {
    const int shape = static_cast<int>(rng() % 4);
    int w, h;
    do {
        w = shape == 0 ? 1 + static_cast<int>(rng() % 12)    // small
            : shape == 1 ? 1 + static_cast<int>(rng() % 640)  // any
            : shape == 2 ? 600 + static_cast<int>(rng() % 41)  // nearly page wide
                         : 1 + static_cast<int>(rng() % 80);
        h = 1 + static_cast<int>(rng() % (shape == 3 ? 480 : 200));
    } while (imagesize(0, 0, w - 1, h - 1) == 0);
    *x1 = static_cast<int>(rng() % (SCREEN_WIDTH - w + 1));
    *y1 = static_cast<int>(rng() % (SCREEN_HEIGHT - h + 1));
    *x2 = *x1 + w - 1;
    *y2 = *y1 + h - 1;
    if (rng() % 2) std::swap(*x1, *x2);
    if (rng() % 2) std::swap(*y1, *y2);
}

// Positions of a piece of width w: anywhere on the page, so some are skipped
// (right edge past 639) and some cut off at the bottom; repeats of earlier
// positions of this record or of others, and near neighbours that overlap.
position_list random_positions(std::mt19937& rng, int w, const position_list& earlier) {
    position_list list;
    const int count = static_cast<int>(rng() % 40);
    for (int k = 0; k < count; ++k) {
        const int kind = static_cast<int>(rng() % 6);
        if (kind == 0 && !list.empty()) {
            list.push_back(list[rng() % list.size()]);
        } else if (kind == 1 && !earlier.empty()) {
            list.push_back(earlier[rng() % earlier.size()]);
        } else if (kind == 2 && !list.empty()) {
            const auto [x, y] = list[rng() % list.size()];
            list.push_back({std::clamp(x + static_cast<int>(rng() % 9) - 4, 0, 639),
                            std::clamp(y + static_cast<int>(rng() % 9) - 4, 0, 479)});
        } else if (kind == 3) {
            list.push_back({static_cast<int>(rng() % std::max(1, SCREEN_WIDTH - w + 1)),
                            static_cast<int>(rng() % 480)});
        } else {
            list.push_back({static_cast<int>(rng() % 640), static_cast<int>(rng() % 480)});
        }
    }
    return list;
}

// A room of up to 20 random records. With `cover` one record is made of
// page-wide strips over the whole page, so what comes before it is hidden.
void random_room(std::mt19937& rng, int records, bool cover) {
    const int covering = cover ? static_cast<int>(rng() % records) : -1;
    position_list all;
    for (int i = 0; i < records; ++i) {
        if (i == covering) {
            set_record(i, 0, 10, 639, 169, {{0, 0}, {0, 160}, {0, 320}, {0, 100}});
            continue;
        }
        int x1, y1, x2, y2;
        random_rectangle(rng, &x1, &y1, &x2, &y2);
        const position_list positions = random_positions(rng, std::abs(x2 - x1) + 1, all);
        all.insert(all.end(), positions.begin(), positions.end());
        set_record(i, x1, y1, x2, y2, positions);
    }
}

std::string first_difference(const page_copy& got, const page_copy& want) {
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i)
        if (got.pixels[i] != want.pixels[i])
            return "pixel (" + std::to_string(i % SCREEN_WIDTH) + "," +
                   std::to_string(i / SCREEN_WIDTH) + ") is " + std::to_string(got.pixels[i]) +
                   ", forward painting gives " + std::to_string(want.pixels[i]);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        if (got.rows_changed[y] != want.rows_changed[y])
            return "row " + std::to_string(y) + " changed mark differs";
    return "";
}

struct room_draw_fixture : testing::Test {
    void SetUp() override {
        start_headless_graphics();
        free_room();
    }
    void TearDown() override { free_room(); }
};

}  // namespace

TEST_F(room_draw_fixture, RandomRoomsGiveTheForwardPicture) {
    const struct {
        unsigned seed;
        int records;
        bool cover;
    } cases[] = {
        {1, 1, false},  {2, 2, false},  {3, 3, false},  {4, 5, false},  {5, 8, false},
        {6, 12, false}, {7, 20, false}, {8, 20, false}, {9, 20, false}, {10, 1, true},
        {11, 2, true},  {12, 6, true},  {13, 20, true}, {14, 20, true}, {15, 15, false},
        {16, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        std::mt19937 rng(c.seed);
        fill_random(ART_PAGE, rng);
        fill_random(0, rng);
        random_room(rng, c.records, c.cover);
        const page_copy before = take_page();
        draw_room();
        const page_copy drawn = take_page();
        restore_page(before);
        paint_forward(c.records);
        const page_copy want = take_page();
        EXPECT_EQ(first_difference(drawn, want), "");
        free_room();
    }
}

TEST_F(room_draw_fixture, HandPlacedOverlaps) {
    struct piece {
        int x1, y1, x2, y2;
        position_list positions;
    };
    const piece a = {9, 9, 0, 0, {}}, b = {10, 0, 19, 9, {}};
    auto at = [](piece p, position_list positions) {
        p.positions = std::move(positions);
        return p;
    };
    const struct {
        const char* what;
        std::vector<piece> records;
    } cases[] = {
        {"the last copy of a record wins", {at(a, {{100, 100}, {105, 105}, {110, 100}})}},
        {"a later record covers an earlier one", {at(a, {{50, 50}}), at(b, {{55, 52}})}},
        {"a repeat puts the older copy on top again",
         {at(a, {{200, 200}, {204, 204}, {200, 200}})}},
        {"a repeat in a later record",
         {at(a, {{30, 30}}), at(b, {{34, 34}}), at(a, {{30, 30}})}},
        {"skipped at the right edge, cut at the bottom",
         {at(a, {{631, 10}, {630, 20}, {0, 475}}), at(b, {{3, 477}, {635, 0}})}},
        {"no positions", {at(a, {}), at(b, {{1, 1}}), at(a, {})}},
        // Later records cover all but the bottom right pixel, which only the
        // first record sets.
        {"one pixel left to the first record",
         {{600, 400, 600, 400, {{639, 479}, {0, 0}}},
          {0, 0, 639, 159, {{0, 0}, {0, 160}}},
          {0, 0, 638, 159, {{0, 320}}},
          {0, 100, 639, 258, {{0, 320}}}}},
        {"the whole page covered, then more", {{0, 0, 639, 159, {{0, 0}, {0, 160}, {0, 320}}},
                                               at(a, {{7, 7}})}},
    };
    std::mt19937 rng(5);
    fill_random(ART_PAGE, rng);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cleardevice();
        int i = 0;
        for (const piece& p : c.records) set_record(i++, p.x1, p.y1, p.x2, p.y2, p.positions);
        const page_copy before = take_page();
        draw_room();
        const page_copy drawn = take_page();
        restore_page(before);
        paint_forward(i);
        EXPECT_EQ(first_difference(drawn, take_page()), "");
        free_room();
    }
}

TEST_F(room_draw_fixture, BlockOverSixteenBitsStopsAfterTheRecordsBeforeIt) {
    const struct {
        int faulty;  // index of the record too large for one block
        int records;
        bool reversed;
    } cases[] = {{0, 3, false}, {1, 2, false}, {4, 9, true}, {7, 8, false}, {19, 20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("faulty record " + std::to_string(c.faulty));
        start_headless_graphics();
        std::mt19937 rng(100 + static_cast<unsigned>(c.faulty));
        fill_random(ART_PAGE, rng);
        fill_random(0, rng);
        random_room(rng, c.records, false);
        // 640 x 205 needs 65,606 bytes; its positions and the records after it
        // are never drawn.
        clip_record& big = clip_records[c.faulty];
        big.x1 = c.reversed ? 639 : 0;
        big.y1 = c.reversed ? 300 : 96;
        big.x2 = c.reversed ? 0 : 639;
        big.y2 = c.reversed ? 96 : 300;
        // A second one further on is never reached.
        if (c.faulty + 2 < c.records) {
            clip_record& later = clip_records[c.faulty + 2];
            later.x1 = later.y1 = 0;
            later.x2 = 639;
            later.y2 = 204;
        }
        const page_copy before = take_page();
        std::string out;
        EXPECT_EQ(exit_status_of([] { draw_room(); }, &out), 1);
        const std::string rect = c.reversed ? "(639,300,0,96)" : "(0,96,639,300)";
        EXPECT_EQ(out,
                  "Unrecoverable Error --- LEVELS - not enough heap space for " + rect + ".\n\n");
        const page_copy drawn = take_page();
        restore_page(before);
        paint_forward(c.faulty);
        EXPECT_EQ(first_difference(drawn, take_page()), "");
        free_room();
    }
}
