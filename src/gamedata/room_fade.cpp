/*
 * Sets the sixteen colours through the colour numbers getpalette reports: black in rising order
 * once the page is cleared, or room_palette in falling order.
 */
#include "gamedata/room_fade.h"

#include "gamedata/room.h"
#include "platform/graphics.h"

void room_fade(int16_t fade_in) {
    palettetype palette;
    getpalette(&palette);
    if (fade_in == 0) {
        cleardevice();
        for (int i = 0; i <= 15; ++i) setrgbpalette(palette.colors[i], 0, 0, 0);
    } else {
        for (int i = 15; i >= 0; --i)
            setrgbpalette(palette.colors[i], room_palette[i][0], room_palette[i][1],
                          room_palette[i][2]);
    }
}
