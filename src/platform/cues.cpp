/*
 * Hands cues straight to the observer when it listens for them, but stores the place until a
 * driver fetches it.
 */
#include "platform/cues.h"

#include "platform/observer.h"
#include "platform/timing.h"

namespace {

std::string place;
bool place_changed = false;

}  // namespace

void tell_cue(game_cue cue, int value) {
    const run_observer& watcher = observer();
    if (watcher.cue_told) watcher.cue_told(platform::now_us(), static_cast<int>(cue), value);
}

void tell_place(const char* text) {
    // Repeating the same place raises no change.
    if (place == text) return;
    place = text;
    place_changed = true;
}

// Several changes between two calls yield only the latest place.
bool take_place_change(std::string& text) {
    if (!place_changed) return false;
    place_changed = false;
    text = place;
    return true;
}
