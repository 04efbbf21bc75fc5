#include "frame/startup.h"

#include "core/settings.h"
#include "frame/options.h"
#include "gamedata/round_files.h"

#include <cstdio>
#include <string>

#include "core/program_end.h"
#include "frame/title.h"
#include "gamedata/artwork.h"
#include "gamedata/maze.h"
#include "gamedata/room.h"
#include "harness/record.h"
#include "harness/switches.h"
#include "platform/data_dir.h"
#include "platform/end_request.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/text.h"
#include "play/creatures.h"
#include "play/round.h"
#include "play/status_bar.h"
#include "screens/high_scores.h"
#include "screens/instructions.h"

namespace {

// A name "STEM.N" with N a round number (and, for a room file, STEM a room
// number).
bool numbered(const std::string& name, const char* stem) {
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return false;
    const std::string head = name.substr(0, dot), tail = name.substr(dot + 1);
    const auto digits = [](const std::string& t) {
        return !t.empty() && t.size() <= 5 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(tail)) return false;
    return stem ? head == stem : digits(head);
}

}  // namespace

std::size_t data_file_limit(const char* text) {
    const std::string name = text;
    if (name == "instr.dat") return INSTRUCTION_FILE_LIMIT;
    if (numbered(name, "image")) return IMAGE_STRIPS * std::size_t{IMAGE_STRIP_SIZE};
    if (numbered(name, "maze")) return MAZE_FILE_LIMIT;
    if (numbered(name, nullptr)) return ROOM_FILE_LIMIT;
    return 0;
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

void settle_start_round() {
    if (round_number <= 0) {
        round_number = 0;
        return;
    }
    while (round_number > 0 && !round_exists(round_number)) --round_number;
}

namespace {

// The shipped rounds of an installed game: with the program in
// PREFIX/lib/games/nidrel, they lie in PREFIX/share/games/nidrel. "" for a
// program anywhere else (a build tree).
std::string shipped_rounds_folder() {
    const std::string program = program_folder();
    const std::string own = "/" NIDREL_GAME_DIR;
    if (program.size() <= own.size() ||
        program.compare(program.size() - own.size(), own.size(), own) != 0)
        return std::string();
    return program.substr(0, program.size() - own.size()) + "/" NIDREL_ROUNDS_DIR;
}

}  // namespace

void choose_play_folder() {
    // Looked for before the folder is settled: no part of a recording, which
    // holds what the game finds in the folder it plays in.
    if (is_regular_file("0.0")) return;
    const std::string shipped = shipped_rounds_folder();
    if (shipped.empty() || !is_regular_file((shipped + "/0.0").c_str())) return;
    std::string reason;
    const std::string folder = user_data_folder("nidrel");
    if (folder.empty()) fatal_error("no home folder for the game's data");
    if (!make_folders(folder, reason) || !folder_is_private(folder, reason) ||
        !link_shipped_files(shipped, folder, reason) || !change_folder(folder, reason))
        fatal_error(reason.c_str());
}

void shutdown() {
    closegraph();
    // A table that could not be saved has been reported; the run then ends
    // with status 1, so that the lost name is not passed over as success.
    const bool saved = save_high_scores();
    free_title_frames();
    end_program(saved ? 0 : 1);
}

namespace {

// An orderly end request (signal, close button, script, time limit) ends the
// program as Escape at the title does.
void end_on_request() { shutdown(); }

}  // namespace

void run_game(int argc, char** argv) {
    // A run that follows another in the same process (a tool's) starts from
    // what a new process has: the settings' first values, an empty keyboard,
    // no creature trails.
    reset_settings();
    reset_keyboard();
    free_creature_trails();
    // The keyboard state of the user is never changed, so there is nothing to
    // save or restore: the keypad always gives the digits.
    score = 0.0f;
    parse_options(argc, argv);
    choose_play_folder();
    // A replay needs the recorded data files, and checks them before anything
    // is drawn.
    if (!check_recorded_files()) end_program(2);
    settle_start_round();
    item_rarity = difficulty_table[difficulty_index][ITEM_RARITY_COLUMN];
    item_life_spread = difficulty_table[difficulty_index][ITEM_LIFE_SPREAD_COLUMN];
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
