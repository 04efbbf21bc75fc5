#include "frame/startup.h"

#include <cstdio>

#include "frame/options.h"
#include "frame/program_end.h"
#include "gamedata/artwork.h"
#include "gamedata/maze.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "screens/high_scores.h"

int16_t item_rarity = 0;
int16_t item_life_spread = 0;
int16_t play_max_x = 639;
int16_t play_max_y = 459;

void fatal_error(const char* message) {
    closegraph();
    std::printf("Unrecoverable Error --- %s\n", message);
    end_program(1);
}

void init_graphics() {
    platform::srand(startup_seed());
    const int registered = registerbgidriver();
    if (registered < 0) fatal_error(grapherrormsg(registered));
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    const int result = graphresult();
    if (result != grOk) fatal_error(grapherrormsg(result));
    play_max_x = static_cast<int16_t>(getmaxx());
    play_max_y = static_cast<int16_t>(getmaxy() - 20);
    cleardevice();
    setactivepage(1);
    cleardevice();
    setactivepage(0);
}

void prepare_round() {
    cleardevice();
    setcolor(15);
    settextjustify(CENTER_TEXT, 1);
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
    outtextxy(320, 240, "Initializing...");
    setvisualpage(0);
    setactivepage(1);
    load_image();
    setactivepage(0);
    load_maze();
    trace_event("round %d", round_number);
}

bool round_exists(int16_t round) {
    char name[16];
    std::snprintf(name, sizeof name, "0.%d", round);
    FILE* f = std::fopen(name, "r");
    if (!f) return false;
    std::fclose(f);
    return true;
}

void settle_start_round() {
    if (round_number <= 0) {
        round_number = 0;
        return;
    }
    while (round_number > 0 && !round_exists(round_number)) --round_number;
}

void shutdown() {
    closegraph();
    save_high_scores();
    free_title_frames();
    end_program(0);
}
