#include "screens/name_entry.h"

#include <cstring>

#include "platform/cues.h"
#include "platform/end_request.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/text.h"
#include "platform/timing.h"
#include "platform/trace.h"
#include "screens/high_scores.h"
#include "screens/messages.h"

namespace {

constexpr double NAME_IDLE_SECONDS = 60.0;

int editing_row = -1;
end_request_handler handler_before = nullptr;

void draw_name(const char* name, int16_t row, int colour) {
    setcolor(colour);
    outtextxy(NAME_X, 92 + 32 * row, name);
}

// The last step: an empty or all-blank name becomes "?"; then it is traced.
void finish_name(int16_t row) {
    char* name = score_table[row].name;
    const std::size_t length = std::strlen(name);
    if (std::strspn(name, " ") == length) std::strcpy(name, "?");
    keep_entered_row(row);
    trace_event("name %d %s", row, name);
}

// An orderly end request during the entry keeps the name typed so far, then
// hands on to the handler that was there before the entry.
void end_during_entry() {
    if (!handler_before) return;
    finish_name(static_cast<int16_t>(editing_row));
    const end_request_handler next = handler_before;
    set_end_request_handler(next);
    next();
}

bool is_name_character(int key) {
    return key == ' ' || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

}  // namespace

void enter_name(int16_t row) {
    char* name = score_table[row].name;
    std::memset(name, 0, NAME_FIELD);
    int cursor = 0;
    int16_t count = 0;
    editing_row = row;
    // The handler before the entry comes back however the entry is left.
    struct handler_restorer {
        end_request_handler previous;
        ~handler_restorer() {
            set_end_request_handler(previous);
            editing_row = -1;
            handler_before = nullptr;
            set_text_input(false);
        }
    } restore{set_end_request_handler(end_during_entry)};
    handler_before = restore.previous;
    discard_waiting_keys();
    // Told once the keys typed before are gone, so that none typed after is.
    set_text_input(true);
    for (;;) {
        const int idle_start = platform::clock();
        while (!kbhit()) {
            if (seconds_since(idle_start) > NAME_IDLE_SECONDS) {
                ungetch(KEY_ENTER);
                break;
            }
        }
        const int key = getch();
        if (key == KEY_ENTER) break;
        if (is_name_character(key)) {
            ++count;
            if (count < NAME_COUNT_LIMIT && textwidth(name) < NAME_WIDTH_LIMIT) {
                name[cursor++] = static_cast<char>(key);
                tell_cue(game_cue::name_key, NAME_KEY_TYPED);
            } else {
                // Full: the character takes the one position after the name.
                draw_name(name, row, 0);
                count = NAME_COUNT_LIMIT;
                name[cursor] = static_cast<char>(key);
                tell_cue(game_cue::name_key, NAME_KEY_FULL);
            }
            draw_name(name, row, 15);
        } else if (key == KEY_BACKSPACE) {
            draw_name(name, row, 0);
            const int length = static_cast<int>(std::strlen(name));
            if (length > 0) {
                name[length - 1] = '\0';
                cursor = length - 1;
            }
            if (count > 0) --count;
            draw_name(name, row, 15);
            tell_cue(game_cue::name_key, NAME_KEY_ERASED);
        }
    }
    finish_name(row);
}
