/*
 * Keeps the score and energy and paints them, with the room's name, in the bar below the play
 * area. draw_status_bar lays the white ground first; draw_energy_gauge then puts the full gauge
 * picture on it, and update_energy_gauge blacks out the spent part. add_to_score changes the
 * number in place without repainting the bar.
 */
#include "play/status_bar.h"

#include <cstdio>

#include "gamedata/artwork.h"
#include "platform/cues.h"
#include "platform/graphics.h"
#include "platform/text.h"

float score = 0.0f;
int16_t energy = FULL_ENERGY;

namespace {

void bar_text_style(int horizontal) {
    settextjustify(horizontal, TOP_TEXT);
    settextstyle(SMALL_FONT, HORIZ_DIR, 5);
}

}  // namespace

void draw_status_bar(const char* title) {
    setfillstyle(SOLID_FILL, 15);
    bar(0, BAR_TOP, 639, 479);
    setcolor(0);
    char score_text[64] = "";
    if (score > 0) std::snprintf(score_text, sizeof score_text, "Score:%.0f", static_cast<double>(score));
    char room_text[ROOM_TEXT_SIZE + 1];
    std::snprintf(room_text, sizeof room_text, "%s Room", title);
    bar_text_style(LEFT_TEXT);
    outtextxy(SCORE_X, BAR_TOP, score_text);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    outtextxy(ROOM_TEXT_RIGHT, BAR_TOP, room_text);
}

void draw_energy_gauge() {
    setcolor(0);
    bar_text_style(RIGHT_TEXT);
    outtextxy(GAUGE_LABEL_RIGHT, GAUGE_LABEL_Y, "Energy:");
    rectangle(GAUGE_FRAME.x1, GAUGE_FRAME.y1, GAUGE_FRAME.x2, GAUGE_FRAME.y2);
    // The picture is grabbed from the art page, and page 0 must be active again before putimage,
    // or the gauge would land on the art page.
    setactivepage(ART_PAGE);
    const image_block gauge =
        grab_image(GAUGE_PLACE.x1, GAUGE_PLACE.y1, GAUGE_PLACE.x2, GAUGE_PLACE.y2);
    setactivepage(0);
    putimage(GAUGE_POSITION.x, GAUGE_POSITION.y, gauge, COPY_PUT);
    tell_cue(game_cue::energy, energy * 100 / FULL_ENERGY);
}

void update_energy_gauge() {
    setfillstyle(SOLID_FILL, 0);
    // An energy of 150 blacks out from x 370 to the frame's right edge at 420, leaving columns 220
    // to 369.
    if (energy >= 0)
        bar(energy + GAUGE_POSITION.x, GAUGE_POSITION.y, GAUGE_FRAME.x2, GAUGE_FRAME.y2 - 1);
    tell_cue(game_cue::energy, energy * 100 / FULL_ENERGY);
}

void add_to_score(float points) {
    bar_text_style(LEFT_TEXT);
    char text[64];
    // draw_status_bar shows no score text at 0, so the first points must draw the "Score:" label
    // too.
    if (!(score > 0)) {
        score += points;
        std::snprintf(text, sizeof text, "Score:%.0f", static_cast<double>(score));
        setcolor(0);
        outtextxy(SCORE_X, BAR_TOP, text);
        return;
    }
    char old_number[48];
    std::snprintf(old_number, sizeof old_number, "%.0f", static_cast<double>(score));
    score += points;
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(score));
    const int x = textwidth("Score:") + SCORE_X;
    // The old digits are drawn over in the bar's own colour 15, which needs the same font and
    // place as when they were written.
    setcolor(15);
    outtextxy(x, BAR_TOP, old_number);
    setcolor(0);
    outtextxy(x, BAR_TOP, text);
}
