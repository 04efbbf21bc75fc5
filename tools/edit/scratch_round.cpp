#include "edit/scratch_round.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "core/settings.h"
#include "gamedata/artwork.h"
#include "gamedata/door_table.h"
#include "gamedata/maze.h"
#include "gamedata/room.h"
#include "gamedata/round_files.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "play/round.h"
#include "play/status_bar.h"
#include "screens/messages.h"

namespace {

constexpr int16_t SCRATCH_ROOM = 1;
constexpr int16_t SCRATCH_GOAL = 2;

std::string name_of(const char* stem, int16_t round) {
    return std::string(stem) + "." + std::to_string(round);
}

bool write(const std::string& path, const std::string& text, std::string* reason) {
    std::string why;
    if (save_file(path.c_str(), text, why)) return true;
    *reason = path + ": " + why;
    return false;
}

bool enter(const std::string& folder) { return chdir(folder.c_str()) == 0; }

// The round's own artwork and maze, after the scratch round's.
void reload_home_round(const scratch_round& scratch, int16_t round) {
    if (!enter(scratch.home)) return;
    round_number = round;
    setactivepage(ART_PAGE);
    load_image();
    setactivepage(0);
    if (is_regular_file(name_of("maze", round).c_str())) load_maze();
    clear_doors();
}

// In play an end request (the window's close button) leaves the round as
// Escape does; the editor then sees the request itself.
bool close_asked = false;
void escape_on_request() {
    close_asked = true;
    push_key(KEY_ESCAPE);
}

// Once an attempt has ended, whatever key waits at a poll is dropped and
// Escape given back in its place.
bool attempt_ended = false;
void escape_for_every_key(uint64_t) {
    drop_waiting_keys();
    ungetch(KEY_ESCAPE);
}

void watch_for_attempt_end(const char* event) {
    if (std::strncmp(event, "dead ", 5) == 0 || std::strncmp(event, "goal ", 5) == 0) {
        attempt_ended = true;
        set_input_source(escape_for_every_key);
    }
}

}  // namespace

void watch_scratch_play(bool on) {
    // The Escape given back for the last key is not left for the editor.
    if (attempt_ended) drop_waiting_keys();
    attempt_ended = false;
    set_input_source(nullptr);
    set_trace_observer(on ? watch_for_attempt_end : nullptr);
}

bool make_scratch_round(int16_t round, int16_t room, const int16_t exits[4],
                        const std::string& room_text, scratch_round* scratch, std::string* reason) {
    char here[4096];
    if (!getcwd(here, sizeof here)) {
        *reason = std::strerror(errno);
        return false;
    }
    char pattern[] = "/tmp/nidrel-edit-XXXXXX";
    if (!mkdtemp(pattern)) {
        *reason = std::string("cannot make a scratch folder: ") + std::strerror(errno);
        return false;
    }
    scratch->folder = pattern;
    scratch->home = here;
    scratch->round = round;
    scratch->room = room;
    const std::string folder = scratch->folder + "/";
    const std::string image = name_of("image", round);
    if (symlink((scratch->home + "/" + image).c_str(), (folder + image).c_str()) != 0) {
        *reason = image + ": " + std::strerror(errno);
        return false;
    }
    std::string title_room, why;
    if (!read_regular_file(name_of("0", round).c_str(), ROOM_FILE_LIMIT, title_room, why))
        title_room = room_text;
    std::string maze = std::to_string(SCRATCH_GOAL) + "\n" + std::to_string(SCRATCH_ROOM);
    for (int e = 0; e < 4; ++e) {
        maze += ' ';
        maze += std::to_string(exits[e] == room ? SCRATCH_ROOM : SCRATCH_GOAL);
    }
    maze += "\n";
    return write(folder + name_of("0", round), title_room, reason) &&
           write(folder + name_of("maze", round), maze, reason) &&
           write(folder + name_of("2", round), room_text, reason) &&
           update_scratch_room(*scratch, round, room_text, reason);
}

bool update_scratch_room(const scratch_round& scratch, int16_t round, const std::string& room_text,
                         std::string* reason) {
    // A title room is checked as the title room, and played as room 1.
    if (scratch.room == 0 && !write(scratch.folder + "/" + name_of("0", round), room_text, reason))
        return false;
    return write(scratch.folder + "/" + name_of("1", round), room_text, reason);
}

void remove_scratch_round(scratch_round* scratch) {
    if (scratch->folder.empty()) return;
    for (const char* stem : {"0", "1", "2", "maze", "image"})
        unlink((scratch->folder + "/" + name_of(stem, scratch->round)).c_str());
    rmdir(scratch->folder.c_str());
    scratch->folder.clear();
}

std::vector<round_problem> check_scratch_room(const scratch_round& scratch, int16_t round) {
    std::vector<round_problem> found;
    if (!enter(scratch.folder)) return found;
    const std::string name = name_of(scratch.room == 0 ? "0" : "1", round);
    for (round_problem& problem : check_round(round))
        if (problem.file == name) found.push_back(std::move(problem));
    enter(scratch.home);
    return found;
}

void play_scratch_round(const scratch_round& scratch, int16_t round) {
    if (!enter(scratch.folder)) return;
    round_number = round;
    close_asked = false;
    const end_request_handler before = set_end_request_handler(escape_on_request);
    reset_keyboard();
    prepare_round();
    score = 0.0f;
    watch_scratch_play(true);
    play_round();
    watch_scratch_play(false);
    set_arrows_steer(false);
    set_end_request_handler(before);
    reset_keyboard();
    score = 0.0f;
    energy = FULL_ENERGY;
    reload_home_round(scratch, round);
    if (close_asked) request_end();
}
