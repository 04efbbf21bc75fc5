// The palette picker over the room view: the sixteen colours, a slider of
// the 64 levels of red, green and blue (dragged, or a value typed), the room
// shown in the colours as they change, the check's contrast bounds for the
// creatures and the player, and the colours of another room taken over.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "edit/editor_window.h"
#include "edit/overlay_draw.h"
#include "gamedata/room.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "play/creatures.h"
#include "screens/messages.h"

namespace {

// The panel stops 8 pixels short of the window's right edge: it begins 338 pixels from that edge
// and is 330 wide.
constexpr int LEFT = SCREEN_WIDTH - 338, WIDTH = 330;
constexpr int SWATCH = 18;          // a swatch and its gap
constexpr int SLIDER_X = LEFT + 18;  // the sliders: 4 pixels a level
constexpr int LEVEL_W = 4;
constexpr int BUTTON_W = 20;  // a room number to take the colours of
constexpr int ROW = 16;

// The rows of the picker, from its top.
constexpr int TITLE_ROW = 4, SWATCH_ROW = 18, SLIDER_ROW = 40, TYPED_ROW = SLIDER_ROW + 3 * ROW + 2,
              WARNING_ROW = TYPED_ROW + 14, BUTTON_ROW = WARNING_ROW + 2 * 12 + 6;

// (330 - 8) / 20 gives 16 buttons a row. Drawing, hit testing and height() share this number, so a
// change to BUTTON_W moves them together.
int buttons_per_row() { return (WIDTH - 8) / BUTTON_W; }

// The place of a room in this list is its button's index, both when the buttons are drawn and when
// a press is turned back into a room. The open room is left out because its own colours are
// already in use.
std::vector<int16_t> other_rooms() {
    std::vector<int16_t> rooms;
    for (const auto& [r, design] : ed.rs.now.rooms)
        if (r != ed.room) rooms.push_back(r);
    return rooms;
}

int height() {
    // The division rounds up: 16 rooms give (16 + 15) / 16 = 1 row, 17 give 2. The panel keeps
    // space for one row even when there is no other room.
    const int rows = (static_cast<int>(other_rooms().size()) + buttons_per_row() - 1) / buttons_per_row();
    return BUTTON_ROW + 12 + std::max(rows, 1) * ROW + 4;
}

// Above the status bar, at the right.
int top() { return SCREEN_HEIGHT - 22 - height(); }

// Packs the colour as opaque ARGB, each of the palette's 0 to 63 levels first expanded to a byte.
// draw_picker() relies on this layout when it swaps a single component.
uint32_t colour_of(int index) {
    const int16_t* c = current_room().palette[index];
    return 0xFF000000u | uint32_t{expand_component(static_cast<uint8_t>(c[0]))} << 16 |
           uint32_t{expand_component(static_cast<uint8_t>(c[1]))} << 8 |
           expand_component(static_cast<uint8_t>(c[2]));
}

// Where the creatures and the player would not stand out from the floor, by
// the check's measure.
std::vector<std::string> contrast_warnings() {
    const room_design& room = current_room();
    std::vector<std::string> out;
    // In room 0 the loop covers the player's colour 15 alone. Elsewhere it starts at
    // WANDERER_COLOUR and takes the creatures' colours too. Both are measured against colour 0,
    // and a distance equal to the bound passes.
    for (int c = ed.room == 0 ? 15 : WANDERER_COLOUR; c <= 15; ++c) {
        const double need = c == 15 ? PLAYER_CONTRAST : CREATURE_CONTRAST;
        const double distance = colour_distance(room.palette[c], room.palette[0]);
        if (distance >= need) continue;
        char text[120];
        std::snprintf(text, sizeof text, "colour %d: only %.1f from the floor, needs %.0f", c, distance, need);
        out.push_back(text);
    }
    return out;
}

// The text cut to a width, "..." marking the cut.
std::string fitted_to(std::string text, int width) {
    // A text that fits comes back untouched. Otherwise the dots are measured along with the text,
    // so they don't push the result past the width. If nothing else fits, the dots alone are
    // returned.
    if (mark_text_width(text) <= width) return text;
    while (!text.empty() && mark_text_width(text + "...") > width) text.pop_back();
    return text + "...";
}

// Turns a window x into a level: 10 pixels into the slider is 10 / 4 = level 2, and a pointer
// beyond either end holds at 0 or 63. This writes straight into the room with no commit, so the
// caller must have saved ed.drag_before first; the release of the button commits the drag.
void set_level(int component, int wx) {
    const int level = std::clamp((wx - SLIDER_X) / LEVEL_W, 0, 63);
    ed.component = component;
    current_room().palette[ed.colour][component] = static_cast<int16_t>(level);
    changed();
}

}  // namespace

bool picker_holds(int x, int y) { return x >= LEFT && x < LEFT + WIDTH && y >= top() && y < top() + height(); }

void draw_picker() {
    const int y0 = top();
    mark_fill(LEFT, y0, LEFT + WIDTH - 1, y0 + height() - 1, 0xE8101014u);
    mark_frame(LEFT, y0, LEFT + WIDTH - 1, y0 + height() - 1, 0xFF606070u);
    mark_text(LEFT + 6, y0 + TITLE_ROW, "Colours of " + room_name(ed.room) + "   K closes", MARK_WHITE);
    for (int i = 0; i < COLOUR_COUNT; ++i) {
        const int x = LEFT + 6 + i * SWATCH;
        mark_fill(x + 1, y0 + SWATCH_ROW + 1, x + SWATCH - 3, y0 + SWATCH_ROW + 15, colour_of(i));
        // The white frame lies just outside the black one, so at least one of them shows against
        // any swatch colour.
        if (i == ed.colour) {
            mark_frame(x - 1, y0 + SWATCH_ROW - 1, x + SWATCH - 1, y0 + SWATCH_ROW + 17, MARK_WHITE);
            mark_frame(x, y0 + SWATCH_ROW, x + SWATCH - 2, y0 + SWATCH_ROW + 16, 0xFF000000u);
        }
    }
    static const char* const names[3] = {"R", "G", "B"};
    const int16_t* c = current_room().palette[ed.colour];
    for (int k = 0; k < 3; ++k) {
        const int y = y0 + SLIDER_ROW + k * ROW;
        const bool focus = k == ed.component;
        mark_text(LEFT + 6, y + 1, names[k], focus ? MARK_YELLOW : MARK_WHITE);
        // The levels as the colour would be at each, the one set marked.
        for (int level = 0; level < 64; ++level) {
            // Red sits at bit 16, green at 8 and blue at 0. The byte of this component is cleared
            // and refilled with the level, the other two staying as they are, so the bar previews
            // the whole colour.
            const uint32_t shift = 16 - 8 * k;
            const uint32_t colour = (colour_of(ed.colour) & ~(0xFFu << shift)) | uint32_t{expand_component(static_cast<uint8_t>(level))} << shift;
            mark_fill(SLIDER_X + level * LEVEL_W, y, SLIDER_X + level * LEVEL_W + LEVEL_W - 1, y + 11, colour);
        }
        const int at = SLIDER_X + c[k] * LEVEL_W;
        mark_frame(at - 1, y - 2, at + LEVEL_W, y + 13, focus ? MARK_YELLOW : MARK_WHITE);
        mark_text(SLIDER_X + 64 * LEVEL_W + 6, y + 1, std::to_string(c[k]), focus ? MARK_YELLOW : MARK_WHITE);
    }
    mark_text(LEFT + 6, y0 + TYPED_ROW,
              "colour " + std::to_string(ed.colour) + ": " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
                  std::to_string(c[2]) + "   type " + names[ed.component] + ": " +
                  (ed.picker_typed.empty() ? "_" : ed.picker_typed + "_") + " Enter   [ ] C",
              MARK_WHITE);
    const std::vector<std::string> warnings = contrast_warnings();
    // The layout has space for two lines, so a third warning and beyond are only hinted at by the
    // dots after the second.
    for (std::size_t i = 0; i < std::min<std::size_t>(warnings.size(), 2); ++i)
        mark_text(LEFT + 6, y0 + WARNING_ROW + static_cast<int>(i) * 12,
                  fitted_to(warnings[i] + (i == 1 && warnings.size() > 2 ? " ..." : ""), WIDTH - 12), MARK_RED);
    if (warnings.empty()) mark_text(LEFT + 6, y0 + WARNING_ROW, "creatures and player stand out from the floor", MARK_GREEN);
    mark_text(LEFT + 6, y0 + BUTTON_ROW, "take the colours of room:", MARK_WHITE);
    const std::vector<int16_t> rooms = other_rooms();
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const int x = LEFT + 6 + static_cast<int>(i) % buttons_per_row() * BUTTON_W;
        const int y = y0 + BUTTON_ROW + 12 + static_cast<int>(i) / buttons_per_row() * ROW;
        mark_fill(x, y, x + BUTTON_W - 3, y + ROW - 3, 0xFF303040u);
        const std::string n = std::to_string(rooms[i]);
        mark_text(x + (BUTTON_W - 3 - mark_text_width(n)) / 2, y + 2, n, MARK_WHITE);
    }
}

void on_picker_pointer(const pointer_event& e) {
    const int y0 = top();
    // The component grabbed at the press stays in use, so moving up or down onto another slider
    // during the drag doesn't switch to it.
    if (e.kind == POINTER_MOTION) {
        if (ed.drag == DRAG_SLIDER) set_level(ed.component, e.x);
        return;
    }
    if (e.kind != POINTER_DOWN || e.button != 1) return;
    const int y = e.y - y0;
    if (y >= SWATCH_ROW && y < SWATCH_ROW + 18) {
        // Division truncates toward zero, so the margin left of the first swatch counts as that
        // swatch. Beyond the sixteenth the index is refused, but a half typed value is dropped
        // either way.
        const int i = (e.x - LEFT - 6) / SWATCH;
        if (i >= 0 && i < COLOUR_COUNT) ed.colour = i;
        ed.picker_typed.clear();
        return;
    }
    if (y >= SLIDER_ROW - 2 && y < SLIDER_ROW + 3 * ROW && e.x >= SLIDER_X - 4 && e.x < SLIDER_X + 64 * LEVEL_W + 4) {
        ed.drag = DRAG_SLIDER;
        // The snapshot has to be taken before set_level() changes the room, since the commit
        // compares with it and Escape restores it.
        ed.drag_before = ed.rs.now;
        set_level((y - SLIDER_ROW + 2) / ROW, e.x);
        return;
    }
    if (y >= BUTTON_ROW + 12) {
        const int column = (e.x - LEFT - 6) / BUTTON_W, row = (y - BUTTON_ROW - 12) / ROW;
        const std::vector<int16_t> rooms = other_rooms();
        const std::size_t i = static_cast<std::size_t>(row * buttons_per_row() + column);
        // Without the column test, a press at the right margin would give column 16 and pick the
        // first room of the next row.
        if (column < 0 || column >= buttons_per_row() || i >= rooms.size()) return;
        const int16_t from = rooms[i];
        std::string why;
        if (edit([&](round_design& d) { return copy_palette(d, from, ed.room, &why); }))
            say("the colours of " + room_name(from) + " taken over");
        else
            say(why);
    }
}

// Returns true when the key is used up here. On false on_room_key() goes on with it, which is how
// Escape first drops a typed value and, pressed again, closes the picker.
bool on_picker_key(int key) {
    if (key >= '0' && key <= '9') {
        if (ed.picker_typed.size() < 2) ed.picker_typed += static_cast<char>(key);
    } else if (key == KEY_BACKSPACE) {
        if (!ed.picker_typed.empty()) ed.picker_typed.pop_back();
    } else if (key == KEY_ENTER) {
        if (ed.picker_typed.empty()) return true;
        // The typed text holds one or two digits here, so std::stoi can't fail.
        const int value = std::stoi(ed.picker_typed), colour = ed.colour, component = ed.component;
        ed.picker_typed.clear();
        edit([&](round_design& d) { return set_component(d.rooms[ed.room], colour, component, value); });
    } else if (key == KEY_ESCAPE && !ed.picker_typed.empty()) {
        ed.picker_typed.clear();
    } else {
        return false;
    }
    ed.overlay_dirty = true;
    return true;
}
