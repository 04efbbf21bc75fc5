#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics.h"
#include "platform/text.h"
#include "gamedata/artwork.h"
#include "play/status_bar.h"
#include "support.h"

namespace {

struct bar_fixture : testing::Test {
    void SetUp() override {
        start_headless_graphics();
        // A full gauge picture of colour 10 on the art page.
        setactivepage(1);
        setfillstyle(SOLID_FILL, 10);
        bar(GAUGE_PLACE.x1, GAUGE_PLACE.y1, GAUGE_PLACE.x2, GAUGE_PLACE.y2);
        setactivepage(0);
        cleardevice();
        score = 0;
        energy = FULL_ENERGY;
    }
    std::vector<uint8_t> bar_rows() const {
        const uint8_t* p = page_pixels(0);
        return std::vector<uint8_t>(p + 462 * 640, p + 480 * 640);
    }
};

}  // namespace

TEST_F(bar_fixture, GaugeFollowsTheEnergy) {
    const struct {
        int energy;
        int first_black;  // first gauge column turned black, 421 for none
    } cases[] = {{200, 420}, {100, 320}, {0, 220}, {-1, 421}};
    for (const auto& c : cases) {
        draw_status_bar("Kitchen");
        draw_energy_gauge();
        energy = static_cast<int16_t>(c.energy);
        update_energy_gauge();
        for (int x = 220; x <= 419; ++x)
            ASSERT_EQ(getpixel(x, 470), x >= c.first_black ? 0 : 10) << c.energy << " x " << x;
        EXPECT_EQ(getpixel(420, 470), 0);  // the frame's edge
        energy = FULL_ENERGY;
    }
}

TEST_F(bar_fixture, ScoreTextAppearsWithTheFirstPointsThenOnlyTheNumberChanges) {
    draw_status_bar("Kitchen");
    const std::vector<uint8_t> empty_bar = bar_rows();
    // No score text while the score is 0.
    for (int x = 0; x < 150; ++x)
        for (int y = 462; y < 480; ++y) ASSERT_EQ(getpixel(x, y), 15);
    add_to_score(49501);
    // The same as a bar drawn with the score.
    const std::vector<uint8_t> after_first = bar_rows();
    draw_status_bar("Kitchen");
    EXPECT_EQ(bar_rows(), after_first);
    EXPECT_NE(after_first, empty_bar);
    // A second item: the label stays, the number is replaced in place.
    add_to_score(9502);
    const std::vector<uint8_t> after_second = bar_rows();
    cleardevice();
    draw_status_bar("Kitchen");
    EXPECT_EQ(bar_rows(), after_second);
    EXPECT_EQ(score, 59003.0f);
}

TEST_F(bar_fixture, RoomTextEndsAt635AndLongTitlesAreCut) {
    draw_status_bar("Kitchen");
    int last = -1;
    for (int x = 0; x < 640; ++x)
        for (int y = 462; y < 480; ++y)
            if (getpixel(x, y) == 0) last = x;
    settextstyle(SMALL_FONT, HORIZ_DIR, 5);
    EXPECT_LE(last, 635);
    EXPECT_GE(last, 630);
    // "%s Room" is formed in 49 characters: of a longer title only its first
    // 49 show, without " Room", and the text still ends at 635.
    cleardevice();
    draw_status_bar(std::string(49, 'W').c_str());
    const std::vector<uint8_t> cut = bar_rows();
    cleardevice();
    draw_status_bar((std::string(49, 'W') + " and more").c_str());
    EXPECT_TRUE(bar_rows() == cut);
    cleardevice();
    draw_status_bar(std::string(44, 'W').c_str());  // "WW...W Room" just fits
    const std::vector<uint8_t> fits = bar_rows();
    cleardevice();
    draw_status_bar((std::string(44, 'W') + " Room").c_str());
    EXPECT_TRUE(bar_rows() == fits);
    EXPECT_FALSE(fits == cut);
    int rightmost = -1;
    for (int x = 0; x < 640; ++x)
        for (int y = 462; y < 480; ++y)
            if (getpixel(x, y) == 0) rightmost = x;
    EXPECT_LE(rightmost, 635);
}
