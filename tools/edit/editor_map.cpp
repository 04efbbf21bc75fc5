// The map view of the editor's window: the picture the map command draws,
// live, with the rooms to click, add, delete and make the goal, and the room
// behind a doorway picked on it.
#include <algorithm>
#include <string>
#include <vector>

#include "edit/editor_window.h"
#include "edit/overlay_draw.h"
#include "gamedata/maze.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "screens/messages.h"

namespace {

constexpr uint32_t BACKGROUND = 0xFF1A1B21u;  // the map's own ground
constexpr int LABEL_ROWS = 18;                // a room's number and title above its thumbnail
constexpr int PAN_STEP = 64;

// Window pixel = offset + map pixel x scale.
struct map_transform {
    double scale;
    int x, y;
};

// Gives the placing that drawing and hit tests share, so a click lands on what is shown. At full
// size it also limits the stored pan.
map_transform transform() {
    const map_picture& m = ed.map;
    // Before the first picture there is no width to divide by, so the plain placing is returned.
    if (m.width == 0) return {1.0, 0, 0};
    if (ed.map_fit) {
        // The 1.0 in the list keeps a small map from being enlarged. A map twice as wide as the
        // window and less than twice as high gets 0.5 and is centred in its height.
        const double scale = std::min({1.0, double(SCREEN_WIDTH) / m.width, double(SCREEN_HEIGHT) / m.height});
        return {scale, static_cast<int>((SCREEN_WIDTH - m.width * scale) / 2),
                static_cast<int>((SCREEN_HEIGHT - m.height * scale) / 2)};
    }
    // The limits are written back to ed, so the arrow keys and the drag may overshoot freely. A
    // map smaller than the window has 0 as its single pan position.
    ed.map_x = std::clamp(ed.map_x, 0, std::max(0, m.width - SCREEN_WIDTH));
    ed.map_y = std::clamp(ed.map_y, 0, std::max(0, m.height - SCREEN_HEIGHT));
    // Each axis is decided by itself: centred when the map is smaller than the window, otherwise
    // moved back by the pan.
    return {1.0, m.width < SCREEN_WIDTH ? (SCREEN_WIDTH - m.width) / 2 : -ed.map_x,
            m.height < SCREEN_HEIGHT ? (SCREEN_HEIGHT - m.height) / 2 : -ed.map_y};
}

// The picture as shown, each window pixel the average of the map pixels it
// covers; made again only when the picture or its placing changes.
const std::vector<uint32_t>& shown_picture() {
    // Static, so the picture outlives the call and the returned reference stays good. Averaging
    // the whole window on each overlay drawing would be wasted work while nothing moved.
    static std::vector<uint32_t> shown(SCREEN_WIDTH * SCREEN_HEIGHT);
    static int generation = -1, fit = -1, x = -1, y = -1;
    const map_transform t = transform();
    if (generation == ed.map_generation && fit == ed.map_fit && x == t.x && y == t.y) return shown;
    generation = ed.map_generation;
    fit = ed.map_fit;
    x = t.x;
    y = t.y;
    const map_picture& m = ed.map;
    for (int wy = 0; wy < SCREEN_HEIGHT; ++wy)
        for (int wx = 0; wx < SCREEN_WIDTH; ++wx) {
            // The first map pixel covered. At scale 0.5 with no offset, window pixel 10 covers map
            // pixels 20 and 21: this gives 20, and the end below is 11 / 0.5 = 22, not included.
            const int mx1 = static_cast<int>((wx - t.x) / t.scale), my1 = static_cast<int>((wy - t.y) / t.scale);
            // At least one map pixel is taken, even if rounding makes start and end meet.
            const int mx2 = std::max(mx1 + 1, static_cast<int>((wx + 1 - t.x) / t.scale));
            const int my2 = std::max(my1 + 1, static_cast<int>((wy + 1 - t.y) / t.scale));
            unsigned sum[3] = {0, 0, 0}, count = 0;
            // The range is cut to the picture. Beside the map nothing is left, count stays 0 and
            // the ground colour is used instead of a division by zero.
            for (int my = std::max(my1, 0); my < std::min(my2, m.height); ++my)
                for (int mx = std::max(mx1, 0); mx < std::min(mx2, m.width); ++mx) {
                    // Three bytes to a pixel, row after row. The index is worked out in size_t, so
                    // a large map does not overflow an int.
                    const uint8_t* p = &m.rgb[3 * (std::size_t(my) * m.width + mx)];
                    for (int k = 0; k < 3; ++k) sum[k] += p[k];
                    ++count;
                }
            shown[wy * SCREEN_WIDTH + wx] =
                count == 0 ? BACKGROUND
                           : 0xFF000000u | (sum[0] / count) << 16 | (sum[1] / count) << 8 | (sum[2] / count);
        }
    return shown;
}

struct window_box {
    int x1, y1, x2, y2;
};

// A room's thumbnail, with its label line above it, in the window.
window_box box_of(const map_room_place& p) {
    // The place gives the thumbnail's top left in map pixels, so the label lies above it by
    // LABEL_ROWS. The right and bottom edges are the last pixels inside, hence the - 1.
    const map_transform t = transform();
    return {t.x + static_cast<int>((p.x) * t.scale), t.y + static_cast<int>((p.y - LABEL_ROWS) * t.scale),
            t.x + static_cast<int>((p.x + MAP_THUMB_W) * t.scale) - 1,
            t.y + static_cast<int>((p.y + MAP_THUMB_H) * t.scale) - 1};
}

// The room whose thumbnail, label or frame is at window pixel (wx, wy).
int16_t room_at(int wx, int wy) {
    // In window pixels at any scale. It matches the widest frame of frame_room, whose third line
    // lies 4 pixels outside the box.
    constexpr int FRAME = 4;
    for (const map_room_place& p : ed.map.rooms) {
        const window_box b = box_of(p);
        if (wx >= b.x1 - FRAME && wx <= b.x2 + FRAME && wy >= b.y1 - FRAME && wy <= b.y2 + FRAME) return p.room;
    }
    return -1;
}

// Null when the picture has no such room, as just after one was added and before the map is made
// again. The pointer holds until ed.map is replaced.
const map_room_place* place_of(int16_t room) {
    for (const map_room_place& p : ed.map.rooms)
        if (p.room == room) return &p;
    return nullptr;
}

void frame_room(int16_t room, uint32_t colour, int width) {
    const map_room_place* p = place_of(room);
    if (!p) return;
    const window_box b = box_of(*p);
    // One pixel is left free next to the box: with width 2 the lines lie 2 and 3 pixels outside
    // it.
    for (int i = 1; i <= width; ++i) mark_frame(b.x1 - i - 1, b.y1 - i - 1, b.x2 + i + 1, b.y2 + i + 1, colour);
}

int findings_of(int16_t room) {
    // Findings are matched by file name, so one about the maze file counts for no room.
    const std::string name = room_file(room, ed.rs.round);
    return static_cast<int>(std::count_if(ed.round_findings.begin(), ed.round_findings.end(),
                                          [&](const round_problem& p) { return p.file == name; }));
}

// Indexed by the exit number, 0 to 3, as held in ed.door.exit.
const char* const EXIT_NAMES[4] = {"top", "bottom", "right", "left"};

std::string map_line() {
    // The star marks unsaved changes.
    std::string text = "round " + std::to_string(ed.rs.round) + (round_changed(ed.rs) ? "*" : "") + ": ";
    text += ed.map.summary.empty() ? "drawing the map..." : ed.map.summary;
    return text + ".  Click: edit  A: add  Del  G: goal  F1";
}

// Links the doorway being set to the room clicked, then goes back to the room it belongs to. Exit
// and direction are copied first because open_room resets ed.door.
void pick(int16_t to) {
    std::string why;
    const int16_t exit = ed.door.exit;
    const bool both = ed.door.both_ways;
    const int16_t from = ed.room;
    const bool linked = edit([&](round_design& d) { return set_exit(d, from, exit, to, both, &why); });
    open_room(from);
    // Told after open_room, so that this message is the one that stays. A refusal without a reason
    // means that the link changed nothing.
    say(linked ? "room " + std::to_string(from) + "'s " + EXIT_NAMES[exit] + " doorway leads to " + room_name(to) +
                     (both && is_play_room(ed.rs.now, to) && to != from ? ", and back" : "")
               : why.empty() ? "the doorway leads there already" : why);
}

// The room the map keys act on: the one under the pointer, else the one in hand.
int16_t target_room() { return ed.map_hover >= 0 ? ed.map_hover : ed.room; }

void add_like(int16_t like) {
    if (!in_round(like)) like = 1;
    // Adding can shift room numbers. The round as it was lets number_after_add find the room in
    // hand under its new number.
    const round_design before = ed.rs.now;
    int16_t added = -1;
    std::string message;
    if (!edit([&](round_design& d) { return add_room(d, like, &added, &message); })) {
        say(message);
        return;
    }
    ed.room = number_after_add(before, ed.room);
    say(message + " (made like room " + std::to_string(like) + ")");
}

void delete_asked_room() {
    const int16_t room = ed.delete_asked;
    // The question is over whether or not the deletion succeeds, so it is cleared first.
    ed.delete_asked = -1;
    std::string message;
    if (!edit([&](round_design& d) { return delete_room(d, room, &message); })) {
        say(message);
        return;
    }
    // If the room in hand was the one deleted, room 1 takes its place; otherwise its number is
    // adjusted to the rooms that are left.
    ed.room = ed.room == room ? 1 : number_after_delete(room, ed.room);
    say(message);
}

void make_goal(int16_t room) {
    // Choosing a goal can renumber rooms as well, so the state before it is kept for finding the
    // room in hand again.
    const round_design before = ed.rs.now;
    std::string message;
    if (!edit([&](round_design& d) { return set_goal(d, room, &message); })) {
        say(message);
        return;
    }
    ed.room = number_after_goal(before, room, ed.room);
    say(message);
}

}  // namespace

// Builds the map view from the bottom up: picture, badges, frames, panel. The frames come after
// the badges, and the panel lies over all of them.
void draw_map_overlay() {
    // The picture fills the whole overlay. Both calls give the same static vector, the second
    // straight from the stored copy, so the two iterators belong together.
    std::copy(shown_picture().begin(), shown_picture().end(), overlay_pixels());
    for (const map_room_place& p : ed.map.rooms) {
        const int found = findings_of(p.room);
        if (found == 0) continue;
        const window_box b = box_of(p);
        const std::string count = std::to_string(found) + "!";
        const int w = mark_text_width(count);
        // The badge is set from the thumbnail's right edge and grows to the left with the width of
        // its number.
        mark_fill(b.x2 - w - 5, b.y1 + 2, b.x2 - 1, b.y1 + 13, 0xF0C02828u);
        mark_text(b.x2 - w - 3, b.y1 + 3, count, MARK_WHITE);
    }
    // The room whose doorway is being linked in magenta, apart from the
    // map's own green start and gold goal.
    frame_room(ed.room, ed.door.on_map ? 0xFFFF40FFu : MARK_WHITE, 2);
    // The room in hand already has its white or magenta frame, so pointing at it adds none.
    if (ed.map_hover >= 0 && ed.map_hover != ed.room) frame_room(ed.map_hover, MARK_CYAN, 1);
    if (ed.delete_asked >= 0) frame_room(ed.delete_asked, MARK_RED, 3);
    std::string second = finding_line();
    // Red is for a finding on show. A message hides the finding, so it is drawn in yellow.
    uint32_t colour = ed.message.empty() && !ed.findings.empty() ? MARK_RED : MARK_YELLOW;
    if (ed.door.on_map) {
        second = "Click the room behind room " + std::to_string(ed.room) + "'s " + EXIT_NAMES[ed.door.exit] +
                 " doorway (" + (ed.door.both_ways ? "both ways" : "one way") + ", B changes it); Escape: back";
        colour = MARK_GREEN;
    } else if (ed.delete_asked >= 0) {
        second = "Delete " + room_name(ed.delete_asked) +
                 "? Its exits are closed and the rooms above it move down one: Delete or Y deletes, any "
                 "other key keeps it";
        colour = MARK_RED;
    }
    draw_panel(map_line(), second, colour);
}

void on_map_key(int key, int mods) {
    (void)mods;
    ed.overlay_dirty = true;
    // While a deletion is asked about, a key that gets here either confirms it or drops it and
    // does nothing more.
    if (ed.delete_asked >= 0) {
        if (key == EXTENDED + SCAN_DEL || key == 'y' || key == 'Y') delete_asked_room();
        else ed.delete_asked = -1;
        return;
    }
    ed.message.clear();
    // While a doorway is being linked, only Escape and B act, so the rooms cannot be renumbered
    // under the link.
    if (ed.door.on_map) {
        if (key == KEY_ESCAPE) {
            ed.door = door_link{};
            open_room(ed.room);
        } else if (key == 'b' || key == 'B') {
            ed.door.both_ways = !ed.door.both_ways;
        }
        return;
    }
    switch (key) {
        case KEY_ENTER:
        case 'm':
        case 'M': open_room(ed.room); return;
        case 'a':
        // Off the rooms, the model is room 1 and not the room in hand, unlike the keys that use
        // target_room.
        case 'A': add_like(ed.map_hover >= 0 ? ed.map_hover : 1); return;
        case EXTENDED + SCAN_DEL: {
            const int16_t room = target_room();
            std::string why;
            // Tried on a copy first, so a room that cannot be deleted is refused at once and not
            // after the user has confirmed.
            round_design trial = ed.rs.now;
            if (!delete_room(trial, room, &why)) {
                say(why);
                return;
            }
            ed.delete_asked = room;
            return;
        }
        case 'g':
        case 'G': make_goal(target_room()); return;
        case 'z':
        case 'Z':
            ed.map_fit = !ed.map_fit;
            say(ed.map_fit ? "the whole map" : "the map at full size: arrows or the right button pan");
            return;
        // No limit is needed here, since transform brings the pan back into range before drawing.
        case EXTENDED + SCAN_LEFT: ed.map_x -= PAN_STEP; return;
        case EXTENDED + SCAN_RIGHT: ed.map_x += PAN_STEP; return;
        case EXTENDED + SCAN_UP: ed.map_y -= PAN_STEP; return;
        case EXTENDED + SCAN_DOWN: ed.map_y += PAN_STEP; return;
        default: return;
    }
}

void on_map_pointer(const pointer_event& e) {
    if (e.kind == POINTER_MOTION) {
        if (ed.drag == DRAG_PAN) {
            // The pan at the press less the pointer's way since then: pressed at 200 with pan 100,
            // a pointer at 230 gives 70, and the picture moves 30 to the right with the hand.
            ed.map_x = ed.drag_x - (e.x - ed.press_x);
            ed.map_y = ed.drag_y - (e.y - ed.press_y);
            ed.overlay_dirty = true;
            return;
        }
        const int16_t hover = room_at(e.x, e.y);
        // Redrawn only when another room comes under the pointer, not for each motion event.
        if (hover != ed.map_hover) {
            ed.map_hover = hover;
            ed.overlay_dirty = true;
        }
        return;
    }
    if (e.kind == POINTER_UP) {
        if (ed.drag == DRAG_PAN) ed.drag = DRAG_NONE;
        return;
    }
    // From here on the event is a press. It clears the message and withdraws a first Escape, as a
    // key would.
    ed.message.clear();
    ed.escape_asked = false;
    ed.overlay_dirty = true;
    const int16_t room = room_at(e.x, e.y);
    // While a deletion is asked about, a click on a room does not open it but drops the question
    // below.
    if (e.button == 1 && room >= 0 && ed.delete_asked < 0) {
        if (ed.door.on_map) pick(room);
        else open_room(room);
        return;
    }
    ed.delete_asked = -1;
    // The whole map has nothing to pan. At full size the press point and the pan are kept, and
    // motion is measured from them.
    if (!ed.map_fit) {
        ed.drag = DRAG_PAN;
        ed.press_x = e.x;
        ed.press_y = e.y;
        ed.drag_x = ed.map_x;
        ed.drag_y = ed.map_y;
    }
}
