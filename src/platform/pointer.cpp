/*
 * Keeps mouse events in a ring buffer until a tool takes them, and holds an ARGB overlay that is
 * blended into window rows on request. The window side queues events and next_pointer_event
 * removes them oldest first. Drawing into the overlay has no effect on the dirty and shown flags
 * until overlay_changed is called. All state is file-level and has no locking.
 */
#include "platform/pointer.h"

#include <cstring>

namespace {

bool input_on = false;
pointer_event queue[POINTER_QUEUE];
int queue_first = 0, queue_count = 0;
int modifiers = 0;

uint32_t overlay[SCREEN_WIDTH * SCREEN_HEIGHT];
bool overlay_dirty = false;
bool overlay_any = false;

}  // namespace

// Switching either way discards waiting events, but the modifiers stay.
void set_pointer_input(bool on) {
    input_on = on;
    queue_first = queue_count = 0;
}

bool pointer_input() { return input_on; }

bool next_pointer_event(pointer_event* event) {
    if (queue_count == 0) return false;
    *event = queue[queue_first];
    queue_first = (queue_first + 1) % POINTER_QUEUE;
    --queue_count;
    return true;
}

int key_modifiers() { return modifiers; }

void queue_pointer_event(const pointer_event& event) {
    // Recorded before the input check, so key_modifiers stays current even with tool input off.
    modifiers = event.mods;
    if (!input_on) return;
    if (queue_count == POINTER_QUEUE) {
        // Full: a motion makes way, else the oldest event.
        int drop = 0;
        while (drop < queue_count && queue[(queue_first + drop) % POINTER_QUEUE].kind != POINTER_MOTION)
            ++drop;
        if (drop == queue_count) drop = 0;
        // Moves the events older than the dropped one up a slot, then frees the first slot, which
        // keeps the order: down, motion, up becomes down, up.
        for (int i = drop; i > 0; --i)
            queue[(queue_first + i) % POINTER_QUEUE] = queue[(queue_first + i - 1) % POINTER_QUEUE];
        queue_first = (queue_first + 1) % POINTER_QUEUE;
        --queue_count;
    }
    queue[(queue_first + queue_count) % POINTER_QUEUE] = event;
    ++queue_count;
}

void note_key_modifiers(int mods) { modifiers = mods; }

uint32_t* overlay_pixels() { return overlay; }

void overlay_changed() {
    // Set even if all pixels are now transparent, so that a change which erases the overlay is
    // also reported.
    overlay_dirty = true;
    overlay_any = false;
    for (uint32_t pixel : overlay)
        if (pixel >> 24) {
            overlay_any = true;
            break;
        }
}

void clear_overlay() {
    std::memset(overlay, 0, sizeof overlay);
    overlay_dirty = true;
    overlay_any = false;
}

bool take_overlay_change() {
    const bool dirty = overlay_dirty;
    overlay_dirty = false;
    return dirty;
}

bool overlay_change_waiting() { return overlay_dirty; }

bool overlay_shown() { return overlay_any; }

void blend_overlay_row(int y, uint32_t* out, int red_shift, int green_shift, int blue_shift) {
    if (!overlay_any || y < 0 || y >= SCREEN_HEIGHT) return;
    const uint32_t* row = overlay + static_cast<std::size_t>(y) * SCREEN_WIDTH;
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        const uint32_t o = row[x];
        const uint32_t a = o >> 24;
        if (a == 0) continue;
        const auto mix = [&](uint32_t over, int shift) {
            const uint32_t under = out[x] >> shift & 0xFF;
            // Adding 127 rounds to nearest: 255 over 0 at alpha 128 gives 32767 / 255 = 128.
            return ((over * a + under * (255 - a) + 127) / 255) << shift;
        };
        out[x] = (out[x] & ~((0xFFu << red_shift) | (0xFFu << green_shift) | (0xFFu << blue_shift))) |
                 mix(o >> 16 & 0xFF, red_shift) | mix(o >> 8 & 0xFF, green_shift) | mix(o & 0xFF, blue_shift);
    }
}
