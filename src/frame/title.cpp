/*
 * Shows room 0 and alternates a still pause with one run of the animation until a key or the time
 * limit ends it. Both waits stop once a key is waiting, and the next pass of the loop reads it.
 */
#include "frame/title.h"

#include <cstdint>

#include "core/settings.h"
#include "frame/startup.h"
#include "gamedata/artwork.h"
#include "gamedata/room.h"
#include "platform/cues.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/timing.h"
#include "platform/trace.h"
#include "play/play_screen.h"
#include "screens/high_scores.h"
#include "screens/instructions.h"
#include "screens/messages.h"

// Indexes into title_frames, so each must stay below TITLE_FRAME_COUNT: up to 7, back to 3, up to
// 7 again and down to 0.
const int title_sequence[TITLE_SEQUENCE_LENGTH] = {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3,
                                                   4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0};

namespace {

constexpr int IDLE_STEPS = 75;
constexpr int IDLE_STEP_MS = 100;
constexpr int FRAME_MS = 200;
constexpr int HOLD_MS = 500;
constexpr double TURN_OFF_SECONDS = 900.0;

void draw_title() {
    show_room(0);
    trace_event("screen title");
}

}  // namespace

void run_title_loop() {
    const int32_t start_seconds = static_cast<int32_t>(platform::clock_seconds());
    draw_title();
    for (;;) {
        if (kbhit()) {
            const int key = getch();
            if (key == 'S' || key == 's' || key == 'I' || key == 'i') {
                const int result =
                    (key == 'S' || key == 's') ? show_high_scores(SCORES_VIEWED) : show_instructions();
                if (result == KEY_ESCAPE) shutdown();
                draw_title();
            } else if (key == KEY_ESCAPE) {
                shutdown();
            } else {
                // getch has taken the key out of the buffer; without this the round that follows
                // would not see it.
                ungetch(key);
                return;
            }
        }
        // The pause of 7.5 seconds is cut into steps of 100 ms so that a key is noticed quickly.
        for (int i = 0; i < IDLE_STEPS && !kbhit(); ++i) platform::delay(IDLE_STEP_MS);
        for (int k = 0; k < TITLE_SEQUENCE_LENGTH && !kbhit(); ++k) {
            const int frame = title_sequence[k];
            putimage(TITLE_ANIMATION_POSITION.x, TITLE_ANIMATION_POSITION.y, title_frames[frame],
                     COPY_PUT);
            tell_cue(game_cue::title_eyes, frame);
            platform::delay(FRAME_MS);
            // Frames 3 and 7 stay for 700 ms in place of 200.
            if (frame == 3 || frame == 7) platform::delay(HOLD_MS);
        }
        // Tested once a pass, and a full pass waits about 14.6 seconds (7.5 still, 7.1 animated),
        // so the end can come that much after the limit.
        if (auto_turn_off) {
            const double elapsed = platform::clock_seconds() - start_seconds;
            if (elapsed > TURN_OFF_SECONDS) shutdown();
        }
    }
}
