/*
 * Decides what a closed door looks like against its wall, and words the complaint when the two are
 * too alike. look_of_door counts the drawn page's pixels by colour, once inside the doorway and
 * once along the edge beside the frame, takes the commonest of each and measures their distance in
 * the palette. Since it reads pixels back, the room must be on the page with its doors closed
 * before the call.
 */
#include "authoring/door_contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/settings.h"
#include "gamedata/artwork.h"
#include "platform/graphics.h"
#include "play/doors.h"
#include "play/player.h"

namespace {

// The most common of the counted colours, -1 when none was counted.
int most_common(const long (&count)[16]) {
    // A later colour must count strictly more to take over, so a tie goes to the lower number.
    int best = -1;
    for (int c = 0; c < 16; ++c)
        if (count[c] > 0 && (best < 0 || count[c] > count[best])) best = c;
    return best;
}

}  // namespace

door_look look_of_door(int door, const int16_t palette[16][3]) {
    const screen_rect& span = doorway_rects[door];
    long in_span[16] = {}, beside[16] = {};
    for (int y = span.y1; y <= std::min<int>(span.y2, play_max_y); ++y)
        for (int x = span.x1; x <= span.x2; ++x) ++in_span[getpixel(x, y) & 15];
    // The frame as put, and the edge beside it on both sides, as deep as the frame.
    const screen_rect& source = DOOR_FRAME_PLACES[door];
    const int x1 = door_frame_positions[door].x, y1 = door_frame_positions[door].y;
    const int x2 = x1 + source.x2 - source.x1, y2 = std::min<int>(y1 + source.y2 - source.y1, play_max_y);
    const bool across_x = door == DOOR_BOTTOM || door == DOOR_TOP;
    for (int side = 0; side < 2; ++side) {
        int from_x = x1, to_x = x2, from_y = y1, to_y = y2;
        // With a frame from x 100 to 139 and a surround of 16, the strips are 84 to 99 and 140 to
        // 155.
        if (across_x) {
            from_x = side ? x2 + 1 : x1 - DOOR_SURROUND;
            to_x = side ? x2 + DOOR_SURROUND : x1 - 1;
        } else {
            from_y = side ? y2 + 1 : y1 - DOOR_SURROUND;
            to_y = side ? y2 + DOOR_SURROUND : y1 - 1;
        }
        // Cutting to the play area can leave a strip short or empty; with no wall pixel on either
        // side the wall colour is -1.
        for (int y = std::max(from_y, 0); y <= std::min<int>(to_y, play_max_y); ++y)
            for (int x = std::max(from_x, 0); x <= std::min<int>(to_x, play_max_x); ++x)
                if (is_wall_pixel(x, y)) ++beside[getpixel(x, y)];
    }
    door_look look;
    look.door_colour = most_common(in_span);
    look.wall_colour = most_common(beside);
    if (look.door_colour >= 0 && look.wall_colour >= 0) {
        double sum = 0;
        // For example, (22 13 5) against (30 13 11) differs by 8, 0 and 6: the root of 100 gives
        // distance 10, below the 20 asked for.
        for (int c = 0; c < 3; ++c) {
            const double d = palette[look.door_colour][c] - palette[look.wall_colour][c];
            sum += d * d;
        }
        look.distance = std::sqrt(sum);
    }
    return look;
}

std::string door_contrast_text(int door, const door_look& look, const int16_t palette[16][3]) {
    static const char* const names[4] = {"bottom", "top", "left", "right"};
    // Both colours index the palette, so a look with a colour of -1 must not come here.
    const int16_t* a = palette[look.door_colour];
    const int16_t* b = palette[look.wall_colour];
    char text[240];
    std::snprintf(text, sizeof text,
                  "the %s door in colour %d (%d %d %d) does not stand out from the wall colour %d "
                  "(%d %d %d) beside its frame: distance %.1f, at least %.0f needed",
                  names[door], look.door_colour, a[0], a[1], a[2], look.wall_colour, b[0], b[1], b[2],
                  look.distance, DOOR_CONTRAST);
    return text;
}
