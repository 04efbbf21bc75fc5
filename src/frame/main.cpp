// The entry point: start-up in order, then the screens and rounds by turns.
#include <cstdio>

#include "frame/options.h"
#include "frame/program_end.h"
#include "frame/startup.h"
#include "gamedata/artwork.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "play/round.h"
#include "play/status_bar.h"
#include "screens/high_scores.h"
#include "screens/title.h"

namespace {

// An orderly end request (signal, close button, script, time limit) ends the
// program as Escape at the title does.
void end_on_request() { shutdown(); }

[[noreturn]] void run(int argc, char** argv) {
    // The keyboard state of the user is never changed, so there is nothing to
    // save or restore: the keypad always gives the digits.
    score = 0.0f;
    parse_options(argc, argv);
    settle_start_round();
    item_rarity = difficulty_table[difficulty_index][0];
    item_life_spread = difficulty_table[difficulty_index][1];
    init_graphics();
    prepare_round();
    load_high_scores();
    grab_sprites();
    set_end_request_handler(end_on_request);
    do {
        run_title_loop();
    } while (play_round() == 1);
    shutdown();
}

}  // namespace

int main(int argc, char** argv) {
    if (!platform_start()) {
        trace_end(2);
        return 2;
    }
    try {
        run(argc, argv);
    } catch (const program_exit& ending) {
        std::fflush(stdout);
        trace_end(ending.status);
        return ending.status;
    }
}
