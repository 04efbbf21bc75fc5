/*
 * Builds a round's folder under /tmp, keeps its files in step with the texts handed in, and runs
 * the checker, the map or play with it as the current directory. make_scratch_round comes first
 * and update_scratch_round fills the folder; remove_scratch_round unlinks what the record lists.
 * Play ends through state shared by the callbacks here: the trace observer stores how the attempt
 * ended and swaps the input source, and play_scratch_round reads that result before the watch is
 * switched off.
 */
#include "edit/scratch_round.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "core/program_end.h"
#include "core/settings.h"
#include "gamedata/file_names.h"
#include "gamedata/round_files.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "harness/tool_hooks.h"
#include "platform/end_request.h"
#include "play/round.h"
#include "play/status_bar.h"
#include "screens/messages.h"

namespace {


bool enter(const std::string& folder) { return chdir(folder.c_str()) == 0; }

// The scratch folder is the current directory while one lives; the round's
// folder again afterwards, however it ends.
struct inside {
    const scratch_round& scratch;
    bool entered;
    explicit inside(const scratch_round& s) : scratch(s), entered(enter(s.folder)) {}
    ~inside() { enter(scratch.home); }
};

// In play an end request (the window's close button) leaves the round as
// Escape does; the editor then sees the request itself.
bool close_asked = false;
void escape_on_request() {
    // The flag outlives the Escape, so play_scratch_round can tell a close request from a key and
    // pass it on.
    close_asked = true;
    push_key(KEY_ESCAPE);
}

// Once an attempt has ended, whatever key waits at a poll is dropped and
// Escape given back in its place.
std::string attempt_end;
void escape_for_every_key(uint64_t) {
    // Dropping comes first; the other way round it would throw away the Escape as well.
    drop_waiting_keys();
    ungetch(KEY_ESCAPE);
}

void watch_for_attempt_end(const char* event) {
    // Five characters are compared, the space included, and the whole event is kept: "dead 120"
    // becomes the result of play as it stands.
    if (std::strncmp(event, "dead ", 5) == 0 || std::strncmp(event, "goal ", 5) == 0) {
        attempt_end = event;
        set_input_source(escape_for_every_key);
    }
}

}  // namespace

// Both switching on and switching off clear attempt_end, so a caller must copy it before switching
// off.
void watch_scratch_play(bool on) {
    // The Escape given back for the last key is not left for the editor.
    if (!attempt_end.empty()) drop_waiting_keys();
    attempt_end.clear();
    set_input_source(nullptr);
    set_trace_observer(on ? watch_for_attempt_end : nullptr);
}

bool make_scratch_round(int16_t round, scratch_round* scratch, std::string* reason) {
    char here[4096];
    if (!getcwd(here, sizeof here)) {
        *reason = std::strerror(errno);
        return false;
    }
    // mkdtemp writes the folder's name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/nidrel-edit-XXXXXX";
    if (!mkdtemp(pattern)) {
        *reason = std::string("cannot make a scratch folder: ") + std::strerror(errno);
        return false;
    }
    // Set before the link is tried, so that remove_scratch_round can still find the folder when
    // linking fails.
    scratch->folder = pattern;
    scratch->home = here;
    scratch->round = round;
    scratch->files.clear();
    const std::string image = image_file_name(round);
    // The link's target is a full path, since a relative one would be looked up from the scratch
    // folder.
    if (symlink((scratch->home + "/" + image).c_str(), (scratch->folder + "/" + image).c_str()) != 0) {
        *reason = image + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool update_scratch_round(scratch_round& scratch, const std::map<std::string, std::string>& files,
                          std::string* reason) {
    for (auto held = scratch.files.begin(); held != scratch.files.end();) {
        if (files.count(held->first)) {
            ++held;
            continue;
        }
        unlink((scratch.folder + "/" + held->first).c_str());
        // erase gives the next entry, so the loop steps forward by itself only for files that
        // stay.
        held = scratch.files.erase(held);
    }
    for (const auto& [name, text] : files) {
        const auto held = scratch.files.find(name);
        if (held != scratch.files.end() && held->second == text) continue;
        std::string why;
        if (!save_file((scratch.folder + "/" + name).c_str(), text, why)) {
            *reason = name + ": " + why;
            // Forgotten, so that the next update writes the file again instead of taking it as up
            // to date.
            scratch.files.erase(name);
            return false;
        }
        scratch.files[name] = text;
    }
    return true;
}

void remove_scratch_round(scratch_round* scratch) {
    // The folder's name is cleared at the end, which makes a second call do nothing.
    if (scratch->folder.empty()) return;
    for (const auto& [name, text] : scratch->files) unlink((scratch->folder + "/" + name).c_str());
    // This removes the link, not the artwork behind it; rmdir needs the folder empty.
    unlink((scratch->folder + "/" + image_file_name(scratch->round)).c_str());
    rmdir(scratch->folder.c_str());
    scratch->folder.clear();
    scratch->files.clear();
}

std::map<std::string, std::string> one_room_files(int16_t round, const std::string& room_text,
                                                  const std::string& title_room_text, const bool closed[4]) {
    constexpr int16_t ROOM = 1, GOAL = 2;
    // With only the first and last exits closed the text is "2", then "1 1 2 2 1".
    std::string maze = std::to_string(GOAL) + "\n" + std::to_string(ROOM);
    for (int e = 0; e < 4; ++e) {
        maze += ' ';
        maze += std::to_string(closed[e] ? ROOM : GOAL);
    }
    return {{room_file_name(0, round), title_room_text},
            {room_file_name(ROOM, round), room_text},
            {room_file_name(GOAL, round), room_text},
            {maze_file_name(round), maze + "\n"}};
}

int16_t one_room_number(int16_t room) { return room == 0 ? 0 : 1; }

std::vector<round_problem> check_scratch_round(const scratch_round& scratch, int drawn_room) {
    // The result is worked out before `here` is destroyed, so the check runs wholly inside the
    // scratch folder.
    const inside here(scratch);
    if (!here.entered) return {};
    return check_round(scratch.round, nullptr, drawn_room);
}

map_picture map_scratch_round(const scratch_round& scratch) {
    const inside here(scratch);
    if (!here.entered) return {};
    return draw_round_map(scratch.round);
}

std::string play_scratch_round(const scratch_round& scratch) {
    const int16_t round = scratch.round;
    std::string end;
    {
        // The inner block ends the stay in the scratch folder before the state is reset and a
        // close request passed on.
        const inside here(scratch);
        if (!here.entered) return "";
        round_number = round;
        close_asked = false;
        const end_request_handler before = set_end_request_handler(escape_on_request);
        reset_keyboard();
        prepare_round();
        score = 0.0f;
        watch_scratch_play(true);
        play_round();
        end = attempt_end;
        watch_scratch_play(false);
        set_arrows_steer(false);
        set_end_request_handler(before);
    }
    reset_keyboard();
    round_number = round;
    score = 0.0f;
    energy = FULL_ENERGY;
    // Asked only once the earlier handler is back; before that, escape_on_request would take it as
    // another Escape.
    if (close_asked) request_end();
    return end;
}
