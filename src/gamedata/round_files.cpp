#include "gamedata/round_files.h"

#include <cstdio>

#include "core/settings.h"
#include "gamedata/artwork.h"
#include "gamedata/file_names.h"
#include "gamedata/maze.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "platform/trace.h"

bool round_exists(int16_t round) {
    const std::string file = room_file_name(0, round);
    const char* name = file.c_str();
    // Which rounds there are decides the run as much as what they hold: a
    // recording notes the one that is not there.
    return data_file_opens(name);
}

void prepare_round() {
    cleardevice();
    setcolor(15);
    settextjustify(CENTER_TEXT, 1);
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
    outtextxy(320, 240, "Initializing...");
    // Page 0 keeps showing the message while load_image runs with the art page active. Page 0 is
    // made active again before load_maze runs.
    setvisualpage(0);
    setactivepage(ART_PAGE);
    load_image();
    setactivepage(0);
    load_maze();
    trace_event("round %d", round_number);
}
