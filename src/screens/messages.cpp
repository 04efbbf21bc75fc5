/*
 * Shows the end-of-round messages and provides the key waits behind them. Both messages draw their
 * text and prompt, then return at once on Escape or go on to the score table, unless a finished
 * round has a successor.
 */
#include "screens/messages.h"

#include "core/settings.h"
#include "gamedata/round_files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/text.h"
#include "platform/timing.h"
#include "screens/high_scores.h"

namespace {

constexpr double KEY_WAIT_SECONDS = 180.0;

void draw_message(const char* text) {
    setcolor(15);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
    outtextxy(320, 210, text);
}

}  // namespace

double seconds_since(int start_ticks) {
    return static_cast<double>(platform::clock() - start_ticks) / platform::TICKS_PER_SECOND;
}

void discard_waiting_keys() {
    while (kbhit()) getch();
}

// Keys already waiting are dropped, so one left over from play can't end the screen. A timeout
// gives 'a', which callers can't tell from a real press of that key.
int wait_key_timed() {
    const int start = platform::clock();
    discard_waiting_keys();
    for (;;) {
        if (kbhit()) return getch();
        if (seconds_since(start) > KEY_WAIT_SECONDS) return KEY_TIMEOUT;
    }
}

int show_continue_prompt(int wait) {
    setcolor(15);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    outtextxy(320, 440, "press any key to continue");
    return wait ? wait_key_timed() : KEY_TIMEOUT;
}

int show_death_message(float final_score) {
    draw_message("Life Force Diminished");
    if ((show_continue_prompt(1) & 0xFF) == KEY_ESCAPE) return KEY_ESCAPE;
    return check_final_score(final_score);
}

int show_goal_message(float final_score) {
    draw_message("You've Found the Nidrel");
    if ((show_continue_prompt(1) & 0xFF) == KEY_ESCAPE) return KEY_ESCAPE;
    // After round 0 this looks for round 1; when it exists, the score isn't offered to the table
    // yet.
    if (round_exists(static_cast<int16_t>(round_number + 1))) return NEXT_ROUND;
    // play_round raises the round again afterwards.
    --round_number;
    return check_final_score(final_score);
}
