/*
 * Readies the game's globals and pages for drawing rooms.
 */
#include "tool_view.h"

#include "core/settings.h"
#include "frame/startup.h"
#include "gamedata/artwork.h"
#include "gamedata/door_table.h"
#include "platform/graphics.h"
#include "play/status_bar.h"

void start_round_view(int16_t round) {
    round_number = round;
    init_graphics();
    setactivepage(ART_PAGE);
    // Takes no arguments, so the round and active page must already be set.
    load_image();
    setactivepage(0);
    clear_doors();
    energy = FULL_ENERGY;
    score = 0.0f;
}
