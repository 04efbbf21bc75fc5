// The room view and the art page view of the editor's window: pieces taken,
// copies put, selected, moved and pasted, doorways linked, the title typed.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/settings.h"
#include "edit/editor_window.h"
#include "edit/overlay_draw.h"
#include "gamedata/maze.h"
#include "gamedata/room.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "play/creatures.h"
#include "play/doors.h"
#include "play/player.h"
#include "screens/messages.h"

namespace {

// Indexed by exit number. Opposite sides differ in the lowest bit, so exit ^ 1 is the side across:
// top 0 and bottom 1, right 2 and left 3.
const char* const EXIT_NAMES[4] = {"top", "bottom", "right", "left"};
// A press that moves less than this far is a click.
constexpr int CLICK_SLOP = 3;

// Rounds only when the 8 pixel grid is on: 13 becomes 8. Division truncates toward zero, so -5
// becomes 0 and not -8. The 1 pixel grid needs no rounding.
int snap(int v) { return ed.grid == 8 ? v / 8 * 8 : v; }

int pointer_page_x() { return page_x(ed.page, ed.mouse_x); }
int pointer_page_y() { return page_y(ed.page, ed.mouse_y); }

std::string point_text(int x, int y) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d)", x, y);
    return text;
}

std::string rect_text(const screen_rect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d) %dx%d", r.x1, r.y1, r.x2, r.y2, rect_width(r),
                  rect_height(r));
    return text;
}

// The binary search holds only while ed.selected is sorted in copy_ref's order. Code that appends
// to the selection must restore that order, or copies in it are no longer found.
bool selected(int piece, int position) {
    return std::binary_search(ed.selected.begin(), ed.selected.end(), copy_ref{piece, position});
}

// The doorway of a play room under page pixel (x, y): its exit, or -1.
int16_t doorway_at(int x, int y) {
    if (!is_play_room(ed.rs.now, ed.room)) return -1;
    for (int16_t door = 0; door < 4; ++door) {
        const screen_rect& d = doorway_rects[door];
        // doorway_rects is numbered from the other side, so the rectangle at index 1 belongs to
        // exit 0. draw_doorway_labels() makes the same swap in the other direction.
        if (x >= d.x1 && x <= d.x2 && y >= d.y1 && y <= d.y2) return static_cast<int16_t>(door ^ 1);
    }
    return -1;
}

// Orders the corners whichever way the drag went: pressed at (40,30) with the pointer at (10,50),
// it gives (10,30)-(40,50), both corners included. The pointer comes from ed.mouse_x and
// ed.mouse_y and not from an event, so these must be up to date when a button release ends up
// here.
screen_rect drag_rect() {
    const auto at = [](int v, int limit) { return static_cast<int16_t>(std::clamp(v, 0, limit - 1)); };
    const int x = pointer_page_x(), y = pointer_page_y();
    return {at(std::min(ed.drag_x, x), SCREEN_WIDTH), at(std::min(ed.drag_y, y), SCREEN_HEIGHT),
            at(std::max(ed.drag_x, x), SCREEN_WIDTH), at(std::max(ed.drag_y, y), SCREEN_HEIGHT)};
}

void draw_grid() {
    const page_view& v = ed.page;
    const int x2 = v.x + SCREEN_WIDTH / v.zoom, y2 = v.y + SCREEN_HEIGHT / v.zoom;
    // The 1 pixel grid gets lines only when zoomed in. Unzoomed, a line at each pixel would cover
    // the page, so step stays 0 and the dots below are drawn instead.
    const int step = ed.grid == 8 ? 8 : ed.grid == 1 && v.zoom > 1 ? 1 : 0;
    if (step) {
        // Starts on the grid line at or left of the view's edge: a view from x = 13 with step 8
        // starts at 8. This keeps the lines fixed to the page while the view pans.
        for (int x = v.x / step * step; x < x2; x += step)
            mark_line(window_x(v, x), 0, window_x(v, x), SCREEN_HEIGHT - 1, 0x50808080u);
        for (int y = v.y / step * step; y < y2; y += step)
            mark_line(0, window_y(v, y), SCREEN_WIDTH - 1, window_y(v, y), 0x50808080u);
    } else if (ed.grid == 1) {
        for (int y = 0; y <= play_max_y; ++y)
            for (int x = (y & 1); x < SCREEN_WIDTH; x += 2) mark_pixel(x, y, 0x30808080u);
    }
}

// A label on a dark plate centred at window pixel (x, y).
void plate(int x, int y, const std::string& text, uint32_t colour, uint32_t ground) {
    const int w = mark_text_width(text);
    // A label whose doorway lies close to the window's edge is pushed inward rather than cut off.
    const int left = std::clamp(x - w / 2, 2, SCREEN_WIDTH - w - 4);
    const int top = std::clamp(y - 5, 2, SCREEN_HEIGHT - 14);
    mark_fill(left - 3, top - 2, left + w + 2, top + 10, ground);
    mark_text(left, top, text, colour);
}

// Each doorway of a play room: the room behind it, both ways (<>) or one
// way (>), closed, or red where it leads nowhere.
void draw_doorway_labels() {
    if (!is_play_room(ed.rs.now, ed.room)) return;
    for (int16_t exit = 0; exit < 4; ++exit) {
        const screen_rect& d = doorway_rects[exit ^ 1];
        const int16_t to = exit_target(ed.rs.now, ed.room, exit);
        const std::string fault = exit_fault(ed.rs.now, ed.room, exit);
        std::string text = to < 0 ? "?" : to == ed.room ? "closed" : std::to_string(to);
        // The arrows are left off where they would mean nothing: an unknown target, a closed
        // doorway or the goal. A doorway to room 9 reads "9 <>" if room 9 leads back here and "9
        // >" if not.
        if (to >= 0 && to != ed.room && to != ed.rs.now.maze.goal) text += leads_back(ed.rs.now, ed.room, exit) ? " <>" : " >";
        if (to == ed.rs.now.maze.goal) text += " goal";
        const page_view& v = ed.page;
        if (d.x2 < v.x || d.x1 >= v.x + SCREEN_WIDTH / v.zoom || d.y2 < v.y || d.y1 >= v.y + SCREEN_HEIGHT / v.zoom)
            continue;  // out of the zoomed view
        const bool linking = ed.door.active && ed.door.exit == exit;
        const int cx = window_x(ed.page, (d.x1 + d.x2) / 2), cy = window_y(ed.page, (d.y1 + d.y2) / 2);
        if (linking) view_frame(d.x1 - 2, d.y1 - 2, d.x2 + 2, d.y2 + 2, MARK_YELLOW);
        plate(cx, cy, text, fault.empty() ? (linking ? MARK_YELLOW : MARK_WHITE) : MARK_WHITE,
              fault.empty() ? 0xD0101018u : 0xE0B02020u);
    }
}

std::string piece_line() {
    const room_design& room = current_room();
    std::string text = room_file(ed.room, ed.rs.round) + (round_changed(ed.rs) ? "*" : "") + "  ";
    if (ed.page.zoom > 1) text += std::to_string(ed.page.zoom) + "x  ";
    const int count = static_cast<int>(room.pieces.size());
    // A single selected copy with its piece in hand falls through to the longer text below, where
    // the copy is shown in brackets among the piece's positions.
    if (!ed.selected.empty() && (ed.selected.size() > 1 || ed.piece < 0))
        return text + std::to_string(ed.selected.size()) + " copies selected; " + std::to_string(count) +
               " of " + std::to_string(CLIP_RECORDS) + " pieces";
    // Testing both ends keeps the indexing below inside room.pieces, also when ed.piece is still
    // an index from before the list got shorter.
    if (ed.piece < 0 || ed.piece >= count)
        return text + std::to_string(count) + " of " + std::to_string(CLIP_RECORDS) +
               " pieces; Tab: art page to take one; M: map; F1: keys";
    const room_piece& p = room.pieces[ed.piece];
    text += "piece " + std::to_string(ed.piece + 1) + "/" + std::to_string(count) + " " + rect_text(p.rect) + "  at";
    if (p.positions.empty()) text += " nowhere yet";
    // The length is tested before a position is added, so the line may run slightly over 150
    // characters, but a piece with many copies can't make it grow without end.
    for (int k = 0; k < static_cast<int>(p.positions.size()) && text.size() < 150; ++k) {
        const bool on = selected(ed.piece, k);
        text += on ? " [" : " ";
        text += std::to_string(p.positions[k].x) + "," + std::to_string(p.positions[k].y);
        if (on) text += "]";
    }
    return text;
}

std::string door_line() {
    const int16_t to = exit_target(ed.rs.now, ed.room, ed.door.exit);
    const std::string now = to < 0 ? "?" : to == ed.room ? "closed" : std::to_string(to);
    return std::string(EXIT_NAMES[ed.door.exit]) + " doorway (now " + now + "): room behind it " + ed.door.typed +
           "_ Enter   M: pick on map   B: " + (ed.door.both_ways ? "both ways" : "one way") +
           "   Del: close   Esc";
}

// Keeps the press twice, in window pixels and in page pixels. Click detection and panning measure
// in the window, moving copies measures on the page. The design and the view are saved as well, so
// that a drag can be recomputed from its start, committed as a whole or taken back.
void start_drag(drag_kind kind, const pointer_event& e) {
    ed.drag = kind;
    ed.press_x = e.x;
    ed.press_y = e.y;
    ed.drag_x = page_x(ed.page, e.x);
    ed.drag_y = page_y(ed.page, e.y);
    ed.view_at_press = ed.page;
    ed.drag_before = ed.rs.now;
    ed.overlay_dirty = true;
}

// Puts a copy of the piece in hand at a page pixel, on the grid if that is set. The edit fills in
// position, which is read only after it succeeded, and the new copy becomes the whole selection.
void put_copy(int x, int y) {
    int position = -1;
    std::string why;
    const int piece = ed.piece;
    if (!edit([&](round_design& d) { return add_copy(d.rooms[ed.room], piece, snap(x), snap(y), &position, &why); })) {
        say(why + ": take one from the art page first (Tab)");
        return;
    }
    ed.selected = {{piece, position}};
}

// The title was edited directly in the room, so the commit compares it with the snapshot taken
// when typing began. Escape must put the old title back before the commit, otherwise the half
// typed one would be committed.
void finish_title(bool keep) {
    ed.typing = false;
    if (!keep) current_room().title = ed.drag_before.rooms[ed.room].title;
    commit_round(ed.rs, ed.drag_before, ed.room);
    changed();
}

void on_title_key(int key) {
    if (key == KEY_ENTER || key == KEY_ESCAPE) {
        finish_title(key == KEY_ENTER);
        return;
    }
    std::string& title = current_room().title;
    // Printable ASCII from 32 to 126 is taken until the title reaches ROOM_TITLE_LENGTH; other
    // keys are swallowed, so shortcuts stay silent while typing.
    if (key == KEY_BACKSPACE && !title.empty()) title.pop_back();
    else if (key >= 32 && key <= 126 && title.size() < ROOM_TITLE_LENGTH) title += static_cast<char>(key);
    else return;
    changed();  // one undo step when typing ends
}

// The link ends here whether or not the edit went through. A failed edit with no reason given is
// reported as a doorway that led there already.
void link_door(int16_t to) {
    std::string why;
    const int16_t exit = ed.door.exit;
    const bool both = ed.door.both_ways;
    if (edit([&](round_design& d) { return set_exit(d, ed.room, exit, to, both, &why); }))
        say("room " + std::to_string(ed.room) + "'s " + EXIT_NAMES[exit] + " doorway leads to " + room_name(to) +
            (both && is_play_room(ed.rs.now, to) && to != ed.room ? ", and back" : ""));
    else
        say(why.empty() ? "the doorway leads there already" : why);
    ed.door = door_link{};
}

// Keys while a doorway is being linked; false for a key that ends it and
// goes on as itself.
bool on_door_key(int key) {
    // Two digits at most, so the number passed to link_door() is 99 or less and fits int16_t.
    if (key >= '0' && key <= '9') {
        if (ed.door.typed.size() < 2) ed.door.typed += static_cast<char>(key);
    } else if (key == KEY_BACKSPACE) {
        if (!ed.door.typed.empty()) ed.door.typed.pop_back();
    } else if (key == KEY_ENTER) {
        if (ed.door.typed.empty()) return true;
        link_door(static_cast<int16_t>(std::stoi(ed.door.typed)));
    } else if (key == 'b' || key == 'B') {
        ed.door.both_ways = !ed.door.both_ways;
    } else if (key == 'm' || key == 'M') {
        // The link is not reset here, unlike at the other keys that leave this view: it stays
        // active with on_map set while the map is shown.
        ed.door.on_map = true;
        show_map();
    } else if (key == EXTENDED + SCAN_DEL || key == 'x' || key == 'X') {
        std::string why;
        const int16_t exit = ed.door.exit;
        const bool both = ed.door.both_ways;
        if (edit([&](round_design& d) { return close_exit(d, ed.room, exit, both, &why); }))
            say(std::string("the ") + EXIT_NAMES[exit] + " doorway is closed: it leads back into the room");
        else
            say(why.empty() ? "that doorway is closed already" : why);
        ed.door = door_link{};
    } else if (key == KEY_ESCAPE) {
        ed.door = door_link{};
    } else {
        // An unknown key drops the link and is handed back, so that one press both ends the
        // linking and does its usual work in on_room_key().
        ed.door = door_link{};
        return false;
    }
    ed.overlay_dirty = true;
    return true;
}

// Moves by exactly dx and dy without snap(), so the arrow keys can bring copies between the lines
// of the 8 pixel grid.
void nudge(int dx, int dy) {
    if (ed.selected.empty()) {
        say("no copy selected: click one in the room");
        return;
    }
    const copy_selection sel = ed.selected;
    edit([&](round_design& d) { return move_copies(d.rooms[ed.room], sel, dx, dy); });
}

// The selection is emptied because its copies may belong to the piece held before, and the next
// Delete or nudge would act on them.
void select_piece(int piece) {
    ed.piece = piece;
    ed.selected.clear();
    ed.overlay_dirty = true;
}

void reorder(int to) {
    if (ed.piece < 0) {
        say("no piece in hand");
        return;
    }
    const int from = ed.piece;
    // Copies are referred to by piece index, and reordering changes those indexes. The edit
    // therefore gets a local selection to update, and ed.selected takes it over only on success.
    copy_selection sel = ed.selected;
    if (edit([&](round_design& d) { return reorder_piece(d.rooms[ed.room], from, to, &sel); })) {
        const int count = static_cast<int>(current_room().pieces.size());
        // The keys can ask for one step past either end, such as -1 from the first piece. The
        // clamp keeps ed.piece a valid index.
        ed.piece = std::clamp(to, 0, count - 1);
        ed.selected = sel;
        say("piece " + std::to_string(from + 1) + " is drawn " + std::to_string(ed.piece + 1) + " of " +
            std::to_string(count) + " now");
    } else {
        say(to < from ? "the piece is drawn first already" : "the piece is drawn last already");
    }
}

void paste() {
    if (ed.clipboard.empty()) {
        say("nothing to paste: Ctrl+C copies the selection");
        return;
    }
    copy_selection pasted;
    std::string why;
    const std::vector<clip_copy> clip = ed.clipboard;
    // The offset of 0, 0 asks for the copies at the places they were copied from, which suits
    // carrying them to the same spot in another room.
    if (!edit([&](round_design& d) { return paste_copies(d.rooms[ed.room], clip, 0, 0, &pasted, &why); })) {
        say(why);
        return;
    }
    ed.selected = pasted;
    // Takes the first pasted copy's piece in hand, so the piece keys go on with what was pasted.
    // If nothing came back the piece in hand stays.
    ed.piece = pasted.empty() ? ed.piece : pasted.front().piece;
    say(std::to_string(pasted.size()) + " copies pasted, selected: drag or nudge them");
}

// Steps through the rooms in the map's order and wraps at both ends. Going back from the first
// room, the iterator is set to end() before the decrement, since decrementing begin() is
// undefined.
void switch_room(int step) {
    const auto& rooms = ed.rs.now.rooms;
    auto at = rooms.find(ed.room);
    if (at == rooms.end()) return;
    if (step > 0) {
        ++at;
        if (at == rooms.end()) at = rooms.begin();
    } else {
        if (at == rooms.begin()) at = rooms.end();
        --at;
    }
    // Saved before open_room() and put back after it, so that zoom and position carry over and the
    // same corner of two rooms can be compared.
    const page_view zoom = ed.page;
    open_room(at->first);
    ed.page = zoom;
    say("now " + room_name(ed.room));
}

void pick_in_art(const screen_rect& r) {
    const room_design& room = current_room();
    // Searches from the last piece down, so where rectangles overlap the later one is picked. A
    // piece's corners may be stored in either order, hence the min and max. A click outside the
    // pieces changes nothing.
    for (int i = static_cast<int>(room.pieces.size()) - 1; i >= 0; --i) {
        const screen_rect& q = room.pieces[i].rect;
        if (r.x1 >= std::min(q.x1, q.x2) && r.x1 <= std::max(q.x1, q.x2) && r.y1 >= std::min(q.y1, q.y2) &&
            r.y1 <= std::max(q.y1, q.y2)) {
            select_piece(i);
            ed.view = VIEW_ROOM;
            ed.page_dirty = true;
            say("piece " + std::to_string(i + 1) + " picked: click in the room to put it");
            return;
        }
    }
}

void take_in_art(const screen_rect& r) {
    // Counted before the edit, so that the message can tell a newly added piece from one the room
    // held already, whose index add_piece() then returned.
    const std::size_t pieces = current_room().pieces.size();
    int piece = -1;
    std::string why;
    if (!edit_round(ed.rs, ed.room, [&](round_design& d) { return add_piece(d.rooms[ed.room], r, &why, &piece); })) {
        say("not taken: " + std::to_string(rect_width(r)) + "x" + std::to_string(rect_height(r)) + " " + why);
        return;
    }
    select_piece(piece);
    ed.view = VIEW_ROOM;
    changed();
    say("piece " + std::to_string(piece + 1) +
        (current_room().pieces.size() > pieces ? " taken" : " holds it already, picked") +
        ": click in the room to put it");
}

}  // namespace

// Moving copies and the slider change the room while the drag goes on, so they must be committed
// against the snapshot here. The other drags have changed nothing in the room yet and are simply
// dropped.
void end_drag_on_key() {
    if (ed.drag == DRAG_COPIES || ed.drag == DRAG_SLIDER) {
        commit_round(ed.rs, ed.drag_before, ed.room);
        changed();
    }
    ed.drag = DRAG_NONE;
}

void draw_room_overlay() {
    const room_design& room = current_room();
    const page_view& v = ed.page;
    if (ed.walls)
        for (int y = v.y; y < std::min(v.y + SCREEN_HEIGHT / v.zoom, play_max_y + 1); ++y)
            for (int x = v.x; x < v.x + SCREEN_WIDTH / v.zoom; ++x)
                if (is_wall_pixel(x, y)) view_pixel(x, y, 0xA0FF2020u);
    draw_grid();
    // The creatures' spawn range and the player's start.
    view_frame(SPAWN_MARGIN, SPAWN_MARGIN, play_max_x - SPAWN_MARGIN, play_max_y - SPAWN_MARGIN, 0x9040E0FFu);
    // The start is the middle of the play area. The cross leaves a gap at its centre, and the
    // frame lies one pixel outside the player's radius, so neither hides the spot itself.
    const int sx = play_max_x / 2, sy = play_max_y / 2;
    view_line(sx - 8, sy, sx - 4, sy, MARK_GREEN);
    view_line(sx + 4, sy, sx + 8, sy, MARK_GREEN);
    view_line(sx, sy - 8, sx, sy - 4, MARK_GREEN);
    view_line(sx, sy + 4, sx, sy + 8, MARK_GREEN);
    view_frame(sx - PLAYER_RADIUS - 1, sy - PLAYER_RADIUS - 1, sx + PLAYER_RADIUS + 1, sy + PLAYER_RADIUS + 1,
               MARK_GREEN);
    // The copies of the piece in hand, and the selection.
    if (ed.piece >= 0 && ed.piece < static_cast<int>(room.pieces.size()))
        for (int k = 0; k < static_cast<int>(room.pieces[ed.piece].positions.size()); ++k) {
            const screen_rect r = copy_rect(room, {ed.piece, k});
            view_frame(r.x1, r.y1, r.x2, r.y2, MARK_YELLOW);
        }
    // Drawn after the yellow frames, so a selected copy of the piece in hand shows white. The
    // second frame, one pixel further out, makes it thicker than the rest.
    for (const copy_ref& c : ed.selected) {
        const screen_rect r = copy_rect(room, c);
        view_frame(r.x1, r.y1, r.x2, r.y2, MARK_WHITE);
        view_frame(r.x1 - 1, r.y1 - 1, r.x2 + 1, r.y2 + 1, MARK_WHITE);
    }
    // The finding in view.
    if (ed.finding < static_cast<int>(ed.findings.size()) && ed.message.empty()) {
        const round_problem& f = ed.findings[ed.finding];
        // A negative x1 marks a finding with no place in the room; it appears in the panel's text
        // alone.
        if (f.x1 >= 0) {
            view_fill(f.x1, f.y1, f.x2, f.y2, 0x90FF0000u);
            for (int grow = 1; grow <= 3; ++grow)
                mark_dashed_frame(window_x(v, f.x1 - grow), window_y(v, f.y1 - grow), window_x(v, f.x2 + 1 + grow) - 1,
                                  window_y(v, f.y2 + 1 + grow) - 1, MARK_RED, MARK_WHITE);
        }
    }
    draw_doorway_labels();
    // The box is drawn from window pixels and needs no conversion, because the press was kept in
    // both units.
    if (ed.drag == DRAG_BOX)
        mark_dashed_frame(ed.press_x, ed.press_y, ed.mouse_x, ed.mouse_y, MARK_WHITE, 0xFF000000u);
    std::string second = finding_line();
    uint32_t colour = ed.message.empty() && !ed.findings.empty() ? MARK_RED : MARK_YELLOW;
    // Typing a title comes before linking a doorway, and both replace the message or finding in
    // the panel's second line, since they show the input the next key acts on.
    if (ed.typing) {
        second = "Title: " + room.title + "_   (Enter keeps it, Escape the old title)";
        colour = MARK_GREEN;
    } else if (ed.door.active) {
        second = door_line();
        colour = MARK_GREEN;
    }
    draw_panel(piece_line(), second, colour);
    if (ed.picker) draw_picker();
}

void draw_art_overlay() {
    const room_design& room = current_room();
    draw_grid();
    for (int i = 0; i < static_cast<int>(room.pieces.size()); ++i) {
        const screen_rect& r = room.pieces[i].rect;
        view_frame(r.x1, r.y1, r.x2, r.y2, i == ed.piece ? MARK_YELLOW : MARK_CYAN);
    }
    if (ed.drag == DRAG_RECT) {
        const screen_rect r = drag_rect();
        const std::string fault = piece_fault(r);
        const uint32_t colour = fault.empty() ? MARK_GREEN : MARK_RED;
        view_frame(r.x1, r.y1, r.x2, r.y2, colour);
        // The corners in pixels beside them, the size, and why it cannot be a piece.
        const page_view& v = ed.page;
        const int wx1 = window_x(v, r.x1), wy1 = window_y(v, r.y1);
        // The right and bottom edges are taken from the page pixel after the last, less one.
        // Zoomed 4 times, a page pixel covers four window pixels, and converting the last one
        // directly would stop at the first of them.
        const int wx2 = window_x(v, r.x2 + 1) - 1, wy2 = window_y(v, r.y2 + 1) - 1;
        const std::string first = point_text(r.x1, r.y1), last = point_text(r.x2, r.y2);
        // The first corner's label goes above the rectangle if 12 pixels are free there, otherwise
        // below it: with wy1 = 5 it lands at wy2 + 3.
        const int fy = wy1 >= 12 ? wy1 - 11 : wy2 + 3;
        mark_fill(wx1, fy - 1, wx1 + mark_text_width(first) + 1, fy + 9, PANEL_SHADE);
        mark_text(wx1 + 1, fy, first, colour);
        const int lx = std::max(0, wx2 - mark_text_width(last));
        const int ly = wy2 + 14 < SCREEN_HEIGHT ? wy2 + 3 : wy1 - 11;
        mark_fill(lx - 1, ly - 1, lx + mark_text_width(last) + 1, ly + 9, PANEL_SHADE);
        mark_text(lx, ly, last, colour);
        const std::string size = std::to_string(rect_width(r)) + "x" + std::to_string(rect_height(r)) +
                                 (fault.empty() ? "" : ": " + fault);
        // The size goes one line under the last corner's label, or above the first corner's label
        // when that line would leave the window.
        const int sy = ly + 12 < SCREEN_HEIGHT ? ly + 12 : fy - 12;
        const int sx = std::clamp(lx, 0, std::max(0, SCREEN_WIDTH - mark_text_width(size) - 2));
        mark_fill(sx - 1, sy - 1, sx + mark_text_width(size) + 1, sy + 9, PANEL_SHADE);
        mark_text(sx, sy, size, colour);
    }
    draw_panel("art page of " + room_file(ed.room, ed.rs.round) + ": drag a rectangle to take a piece, click one to "
                                                                   "pick it; Tab or Escape: the room",
               finding_line(), MARK_YELLOW);
}

// Keys are offered in a fixed order: a title being typed takes each one, then a doorway being
// linked, then the picker, and only what these hand back reaches the room's own keys. That is why
// digits and C mean different things from one state to another.
void on_room_key(int key, int mods) {
    if (ed.typing) {
        on_title_key(key);
        return;
    }
    if (ed.door.active && on_door_key(key)) return;
    if (ed.picker && on_picker_key(key)) return;
    // A key in the middle of a drag ends it where it is (Escape takes it back).
    if (key != KEY_ESCAPE) end_drag_on_key();
    ed.message.clear();
    ed.overlay_dirty = true;
    const bool shift = mods & MOD_SHIFT, ctrl = mods & MOD_CTRL;
    const room_design& room = current_room();
    const int count = static_cast<int>(room.pieces.size());
    const bool art = ed.view == VIEW_ART;
    switch (key) {
        case KEY_ESCAPE:
            if (ed.drag != DRAG_NONE) {
                // The room goes back to the snapshot without a commit, so a drag taken back is not
                // recorded as an edit. A rectangle or a pan has no changes in the room to take
                // back.
                if (ed.drag != DRAG_RECT && ed.drag != DRAG_PAN) ed.rs.now = ed.drag_before;
                ed.drag = DRAG_NONE;
                changed();
            } else if (ed.picker) {
                ed.picker = false;
            } else if (art) {
                ed.view = VIEW_ROOM;
                ed.page_dirty = true;
            }
            return;
        case KEY_TAB:
            ed.view = art ? VIEW_ROOM : VIEW_ART;
            ed.drag = DRAG_NONE;
            ed.page_dirty = true;
            return;
        case 'm':
        case 'M':
            show_map();
            return;
        case 'z':
        case 'Z': {
            // A negative pointer position means there is no pointer to zoom around, so the middle
            // of the window is used.
            const int wx = ed.mouse_x >= 0 ? ed.mouse_x : SCREEN_WIDTH / 2;
            const int wy = ed.mouse_y >= 0 ? ed.mouse_y : SCREEN_HEIGHT / 2;
            ed.page = zoomed(ed.page, next_zoom(ed.page.zoom), wx, wy);
            say("zoom " + std::to_string(ed.page.zoom) + "x" + (ed.page.zoom > 1 ? ": Ctrl+arrows or the right button pan" : ""));
            return;
        }
        case EXTENDED + SCAN_LEFT:
        case EXTENDED + SCAN_RIGHT:
        case EXTENDED + SCAN_UP:
        case EXTENDED + SCAN_DOWN: {
            const int dx = key == EXTENDED + SCAN_LEFT ? -1 : key == EXTENDED + SCAN_RIGHT ? 1 : 0;
            const int dy = key == EXTENDED + SCAN_UP ? -1 : key == EXTENDED + SCAN_DOWN ? 1 : 0;
            if (ctrl) {
                // panned() takes the movement of a page being dragged, as in DRAG_PAN, and the
                // view moves the opposite way. Hence the minus: the right arrow pushes the page a
                // quarter window to the left.
                ed.page = panned(ed.page, -dx * SCREEN_WIDTH / 4, -dy * SCREEN_HEIGHT / 4);
                return;
            }
            if (art) return;
            nudge(dx * (shift ? 8 : 1), dy * (shift ? 8 : 1));
            return;
        }
        case EXTENDED + SCAN_PGUP:
        case EXTENDED + SCAN_PGDN:
            if (ctrl) {
                switch_room(key == EXTENDED + SCAN_PGUP ? -1 : 1);
            } else if (count > 0) {
                // Adding count - 1 steps back without going negative: with 5 pieces, Page Up from
                // index 0 gives (0 + 4) % 5 = 4. With no piece in hand the step starts from index
                // 0.
                select_piece((std::max(ed.piece, 0) + (key == EXTENDED + SCAN_PGUP ? count - 1 : 1)) % count);
            }
            return;
        case EXTENDED + SCAN_HOME:
        case EXTENDED + SCAN_END:
            if (ed.piece >= 0) {
                const int n = static_cast<int>(room.pieces[ed.piece].positions.size());
                if (n == 0) return;
                int k = ed.selected.size() == 1 && ed.selected[0].piece == ed.piece ? ed.selected[0].position : 0;
                // Steps only from a single selected copy. With none or several selected it starts
                // at copy 0. With 4 copies and copy 0 selected, Home gives (0 + 3) % 4 = 3.
                k = ed.selected.size() == 1 ? (k + (key == EXTENDED + SCAN_HOME ? n - 1 : 1)) % n : 0;
                ed.selected = {{ed.piece, k}};
            }
            return;
        case EXTENDED + SCAN_DEL:
            if (shift && ed.piece >= 0) {
                const int piece = ed.piece;
                edit([&](round_design& d) { return remove_piece(d.rooms[ed.room], piece); });
                // The selection holds indexes into the lists as they were before the removal, so
                // it can't outlive it. The same goes for removed copies below.
                ed.selected.clear();
                changed();
            } else if (!ed.selected.empty()) {
                const copy_selection sel = ed.selected;
                edit([&](round_design& d) { return remove_copies(d.rooms[ed.room], sel); });
                ed.selected.clear();
                changed();
            } else {
                say("no copy selected (Shift+Delete removes the whole piece in hand)");
            }
            return;
        case CTRL_A:
            ed.selected = all_copies(room);
            say(std::to_string(ed.selected.size()) + " copies selected");
            return;
        case CTRL_C:
        case CTRL_X:
            if (ed.selected.empty()) {
                say("no copy selected to copy");
                return;
            }
            // The clipboard has to be filled before a cut removes the copies, as it is read from
            // the room. The early return above leaves the old clipboard alone when nothing is
            // selected.
            ed.clipboard = copies_of(room, ed.selected);
            if (key == CTRL_X) {
                const copy_selection sel = ed.selected;
                edit([&](round_design& d) { return remove_copies(d.rooms[ed.room], sel); });
                ed.selected.clear();
            }
            say(std::to_string(ed.clipboard.size()) + (key == CTRL_X ? " copies cut" : " copies copied") +
                ": Ctrl+V pastes them here or in another room");
            return;
        case CTRL_V:
            paste();
            return;
        case CTRL_D: {
            std::string why;
            // The edit works on a local selection, so a failed duplication leaves the present one
            // as it was.
            copy_selection sel = ed.selected;
            constexpr int OFFSET = 8;  // down and right of the copies duplicated
            if (edit([&](round_design& d) { return duplicate_copies(d.rooms[ed.room], sel, OFFSET, OFFSET, &why); }))
                ed.selected = sel;
            else
                say(why);
            return;
        }
        case ',': reorder(ed.piece - 1); return;
        case '.': reorder(ed.piece + 1); return;
        case '<': reorder(0); return;
        case '>': reorder(count - 1); return;
        // Adding COLOUR_COUNT - 1 before the remainder wraps colour 0 round to the last one
        // instead of giving -1.
        case '[': ed.colour = (ed.colour + COLOUR_COUNT - 1) % COLOUR_COUNT; return;
        case ']': ed.colour = (ed.colour + 1) % COLOUR_COUNT; return;
        case 'c':
        case 'C': ed.component = (ed.component + 1) % 3; return;
        case '+':
        case '=':
        case '-':
        case '_': {
            const int step = key == '+' || key == '=' ? 1 : -1;
            const int colour = ed.colour, component = ed.component;
            edit([&](round_design& d) {
                room_design& r = d.rooms[ed.room];
                return set_component(r, colour, component, r.palette[colour][component] + step);
            });
            const int16_t* c = current_room().palette[colour];
            say("colour " + std::to_string(colour) + ": " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
                std::to_string(c[2]) + " (" + "RGB"[component] + " changes)");
            return;
        }
        case 'k':
        case 'K':
            ed.picker = !ed.picker;
            // A half typed value is dropped both on opening and on closing, so it can't be applied
            // later to another colour.
            ed.picker_typed.clear();
            return;
        case 't':
        case 'T':
            // The title typed replaces the old one.
            ed.typing = true;
            // The snapshot must be taken before the title is cleared: finish_title() takes the old
            // title from it on Escape and commits against it on Enter.
            ed.drag_before = ed.rs.now;
            current_room().title.clear();
            changed();
            return;
        case 'g':
        case 'G': ed.grid = ed.grid == 0 ? 8 : ed.grid == 8 ? 1 : 0; return;
        case 'w':
        case 'W': ed.walls = !ed.walls; return;
        default: return;
    }
}

// Motion is handled first and depends only on the drag under way. Then come the other buttons,
// which pan, the release that finishes a drag, and last the press that chooses one. The press
// decides by what lies under the pointer, from the picker down to the empty floor.
void on_room_pointer(const pointer_event& e) {
    const int px = page_x(ed.page, e.x), py = page_y(ed.page, e.y);
    if (e.kind == POINTER_MOTION) {
        switch (ed.drag) {
            case DRAG_COPIES: {
                // The grabbed copy snaps to the grid; the others keep their
                // distance from it.
                const int dx = snap(ed.grab_x + px - ed.drag_x) - ed.grab_x;
                // Snaps the new position and not the distance. In either axis, a copy grabbed at
                // 13 and dragged 6 pixels wants 19, which snaps to 16, so the whole selection
                // moves by 3.
                const int dy = snap(ed.grab_y + py - ed.drag_y) - ed.grab_y;
                // Each motion starts again from the room as it was at the press. Moving the
                // already moved copies would add the whole distance once more at each event.
                room_design moved = ed.drag_before.rooms.at(ed.room);
                move_copies(moved, ed.selected, dx, dy);
                current_room() = moved;
                changed();
                break;
            }
            case DRAG_PENDING:
                // Each axis is tested on its own: 3 pixels on both is still a click, 4 on either
                // makes it a box. Once it is a box it stays one, even if the pointer returns to
                // where it was pressed.
                if (std::abs(e.x - ed.press_x) > CLICK_SLOP || std::abs(e.y - ed.press_y) > CLICK_SLOP)
                    ed.drag = DRAG_BOX;
                ed.overlay_dirty = true;
                break;
            case DRAG_BOX:
            case DRAG_RECT: ed.overlay_dirty = true; break;
            case DRAG_PAN:
                // Pans from the view at the press by the total distance, so the page stays under
                // the pointer and steps lost to rounding don't add up.
                ed.page = panned(ed.view_at_press, e.x - ed.press_x, e.y - ed.press_y);
                ed.overlay_dirty = true;
                break;
            case DRAG_SLIDER: on_picker_pointer(e); break;
            default: break;
        }
        return;
    }
    if (ed.typing) return;
    if (e.button != 1) {
        // Panning begins only when zoomed in and with no other drag under way, so a second button
        // can't overwrite the snapshot of a running drag.
        if (e.kind == POINTER_DOWN && ed.drag == DRAG_NONE && ed.page.zoom > 1) start_drag(DRAG_PAN, e);
        if (e.kind == POINTER_UP && ed.drag == DRAG_PAN) ed.drag = DRAG_NONE;
        return;
    }
    if (e.kind == POINTER_UP) {
        switch (ed.drag) {
            case DRAG_COPIES:
            case DRAG_SLIDER:
                commit_round(ed.rs, ed.drag_before, ed.room);
                ed.drag = DRAG_NONE;
                changed();
                break;
            case DRAG_PENDING:
                ed.drag = DRAG_NONE;
                // The copy goes where the button was pressed, not where it was released, so a
                // small shake of the hand doesn't shift it.
                put_copy(ed.drag_x, ed.drag_y);
                break;
            case DRAG_BOX: {
                ed.drag = DRAG_NONE;
                const copy_selection inside = copies_in_box(
                    current_room(), {static_cast<int16_t>(std::clamp(ed.drag_x, 0, SCREEN_WIDTH - 1)),
                                     static_cast<int16_t>(std::clamp(ed.drag_y, 0, SCREEN_HEIGHT - 1)),
                                     static_cast<int16_t>(std::clamp(px, 0, SCREEN_WIDTH - 1)),
                                     static_cast<int16_t>(std::clamp(py, 0, SCREEN_HEIGHT - 1))});
                if (!ed.box_adds) ed.selected.clear();
                ed.selected.insert(ed.selected.end(), inside.begin(), inside.end());
                // Appending the box's copies can repeat some already selected and break the order
                // selected() searches by, so the list is put through tidy() before it is used.
                ed.selected = tidy(current_room(), ed.selected);
                if (!ed.selected.empty()) ed.piece = ed.selected.front().piece;
                say(std::to_string(ed.selected.size()) + " copies selected");
                break;
            }
            case DRAG_RECT: {
                ed.drag = DRAG_NONE;
                const screen_rect r = drag_rect();
                ed.overlay_dirty = true;
                // A rectangle of one page pixel counts as a click and picks a piece. Zoomed in,
                // the pointer may move a few window pixels and still be on that same page pixel.
                if (r.x1 == r.x2 && r.y1 == r.y2) pick_in_art(r);
                else take_in_art(r);
                break;
            }
            default: break;
        }
        return;
    }
    // A button press.
    ed.message.clear();
    ed.escape_asked = false;
    ed.overlay_dirty = true;
    // The picker lies over the room, so its presses are taken before anything beneath it.
    // Returning here also leaves a doorway link running, as it is reset further down.
    if (ed.picker && picker_holds(e.x, e.y)) {
        on_picker_pointer(e);
        return;
    }
    if (ed.view == VIEW_ART) {
        start_drag(DRAG_RECT, e);
        // Replaces the press point set by start_drag() with one held inside the page, so a
        // rectangle begun outside starts at the page's edge.
        ed.drag_x = std::clamp(px, 0, SCREEN_WIDTH - 1);
        ed.drag_y = std::clamp(py, 0, SCREEN_HEIGHT - 1);
        return;
    }
    ed.door = door_link{};
    // Ctrl comes before the doorway and copy tests, so a copy can be put on top of another one,
    // where a plain press would grab what is there.
    if (e.mods & MOD_CTRL) {
        put_copy(px, py);
        return;
    }
    // Doorways win over copies: a piece lying across a doorway has to be grabbed at a part outside
    // it, or selected with a box or Home and End.
    const int16_t exit = doorway_at(px, py);
    if (exit >= 0) {
        ed.door.active = true;
        ed.door.exit = exit;
        return;
    }
    int piece = -1, position = -1;
    if (copy_at(current_room(), px, py, &piece, &position)) {
        if (e.mods & MOD_SHIFT) {
            const copy_ref c{piece, position};
            const auto at = std::find(ed.selected.begin(), ed.selected.end(), c);
            // Shift toggles: a copy already selected is taken out, another is added and the list
            // tidied. No drag starts, so several can be gathered click by click.
            if (at != ed.selected.end()) ed.selected.erase(at);
            else ed.selected = tidy(current_room(), [&] { auto s = ed.selected; s.push_back(c); return s; }());
            ed.piece = piece;
            return;
        }
        // A press on a copy already selected keeps the whole selection, so the drag moves it
        // together. Any other copy replaces the selection first.
        if (!selected(piece, position)) ed.selected = {{piece, position}};
        ed.piece = piece;
        start_drag(DRAG_COPIES, e);
        const screen_point at = current_room().pieces[piece].positions[position];
        // The grabbed copy's own position, not the pointer's, is what the motion above snaps to
        // the grid.
        ed.grab_x = at.x;
        ed.grab_y = at.y;
        return;
    }
    start_drag(DRAG_PENDING, e);
    // Shift is remembered from the press, so letting go of it during the drag doesn't change
    // whether the box adds to the selection or replaces it.
    ed.box_adds = e.mods & MOD_SHIFT;
}
