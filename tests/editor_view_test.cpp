// The editor window's view of the page: zoom keeps the pixel under the
// pointer, the view stays on the page however it is panned, and the panel
// moves out of the pointer's way.
#include <gtest/gtest.h>

#include "edit/view_model.h"
#include "platform/graphics.h"

namespace {

TEST(EditorView, ZoomKeepsThePixelUnderThePointer) {
    const struct {
        int wx, wy;
    } pointers[] = {{0, 0}, {320, 240}, {17, 401}, {639, 479}, {101, 3}};
    for (const auto& p : pointers) {
        page_view v;
        for (int zoom : {2, 4, 1, 4, 2}) {
            const int px = page_x(v, p.wx), py = page_y(v, p.wy);
            const page_view z = zoomed(v, zoom, p.wx, p.wy);
            EXPECT_EQ(z.zoom, zoom);
            // Kept exactly where the page allows it, and always on the page.
            EXPECT_EQ(page_x(z, p.wx), px) << p.wx << " at " << zoom;
            EXPECT_EQ(page_y(z, p.wy), py) << p.wy << " at " << zoom;
            EXPECT_GE(z.x, 0);
            EXPECT_LE(z.x + SCREEN_WIDTH / zoom, SCREEN_WIDTH);
            EXPECT_LE(z.y + SCREEN_HEIGHT / zoom, SCREEN_HEIGHT);
            v = z;
        }
    }
    EXPECT_EQ(next_zoom(1), 2);
    EXPECT_EQ(next_zoom(2), 4);
    EXPECT_EQ(next_zoom(4), 1);
}

TEST(EditorView, PanningStaysOnThePage) {
    page_view v = zoomed(page_view{}, 4, 320, 240);
    ASSERT_EQ(v.x, 240);
    // The page follows the pointer: dragged right, the view moves left.
    EXPECT_EQ(panned(v, 40, 0).x, 230);
    EXPECT_EQ(panned(v, -40, 8).x, 250);
    EXPECT_EQ(panned(v, -40, 8).y, v.y - 2);
    EXPECT_EQ(panned(v, 10000, 10000).x, 0);
    EXPECT_EQ(panned(v, 10000, 10000).y, 0);
    EXPECT_EQ(panned(v, -10000, -10000).x, SCREEN_WIDTH - SCREEN_WIDTH / 4);
    EXPECT_EQ(panned(v, -10000, -10000).y, SCREEN_HEIGHT - SCREEN_HEIGHT / 4);
    // A pointer dragged off the window still names a page pixel, off the page.
    EXPECT_EQ(page_x(v, -1), 239);
    EXPECT_EQ(page_x(v, -4), 239);
    EXPECT_EQ(page_x(v, -5), 238);
    EXPECT_EQ(window_x(v, 241), 4);
    const page_view whole = clamped(page_view{1, 50, 50});
    EXPECT_EQ(whole.x, 0);
    EXPECT_EQ(whole.y, 0);
}

TEST(EditorView, ThePanelGivesWayToThePointer) {
    const int height = 28, margin = 8;
    const struct {
        bool top;
        int y;
        bool after;
    } cases[] = {
        {true, 100, true},  {true, 35, false},  {true, 36, true},   {true, 0, false},
        {false, 300, false}, {false, 444, true}, {false, 443, false}, {false, 479, true},
    };
    for (const auto& c : cases) EXPECT_EQ(panel_on_top(c.top, c.y, height, margin), c.after) << c.top << " " << c.y;
}

}  // namespace
