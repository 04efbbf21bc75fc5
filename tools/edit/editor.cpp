/*
 * Runs one editing session: it loads a round, opens the graphics window and loops over pointer
 * events, keys, checks and drawing until leaving is asked for. The state shared with the views
 * sits in the global ed. Input handlers change it and raise page_dirty, overlay_dirty or
 * map_dirty, and the loop later does the drawing those flags ask for. Keys go to on_common_key
 * first and then to the view in hand. Checks, play and the map work on scratch rounds that sync
 * fills from the design in memory, so unsaved edits count in them.
 */
#include "edit/editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/program_end.h"
#include "core/settings.h"
#include "edit/editor_window.h"
#include "edit/overlay_draw.h"
#include "frame/startup.h"
#include "gamedata/file_names.h"
#include "gamedata/artwork.h"
#include "gamedata/door_table.h"
#include "gamedata/maze.h"
#include "gamedata/room.h"
#include "gamedata/room_fade.h"
#include "gamedata/text_reader.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/end_request.h"
#include "platform/timing.h"
#include "play/play_screen.h"
#include "play/status_bar.h"
#include "screens/messages.h"

editor ed;

namespace {

// Extended keys are EXTENDED plus a scan code. F5 is reached as the fourth code after F1.
constexpr int KEY_F1 = EXTENDED + SCAN_F1, KEY_F5 = EXTENDED + SCAN_F1 + 4;

// The findings are looked for again once the round has stood still this long.
constexpr uint64_t CHECK_AFTER_US = 400000;
// The overlay is drawn again at most this often.
constexpr uint64_t OVERLAY_INTERVAL_US = 16000;
// How near the pointer may come to the panel before it moves away.
constexpr int PANEL_MARGIN = 8;

// The keys of each view, a tab between a key and what it does.
const char* const ROOM_HELP[] = {
    "Room view keys",
    "click\tput the piece in hand; on a copy: select it, drag it (and the selection)",
    "  Shift+click\ta copy into or out of the selection;  drag on the floor: a box",
    "  Ctrl+click\talways put a new copy;  on a doorway: choose the room behind it",
    "Tab  M\tthe art page (drag a rectangle to take a piece);  the round's map",
    "Arrows\tnudge the selection by 1 pixel, with Shift by 8;  Ctrl+arrows: pan",
    "PgUp PgDn\tthe piece in hand;  Home End: its copies;  Ctrl+PgUp/PgDn: the room",
    "Delete\tremove the selection;  Shift+Delete: the whole piece in hand",
    "Ctrl+A C X V D\tselect all, copy, cut, paste (into any room), duplicate",
    ",  .  <  >\tthe piece in hand drawn one earlier, one later, first, last",
    "K  [ ] C + -\tthe palette picker;  pick a colour, red/green/blue, change it",
    "T\ttype a new title: Enter keeps it, Escape the old one",
    "G  W  Z\tgrid 8 / 1 / none;  wall colours;  zoom 1x 2x 4x at the pointer",
    "N  P  F\tthe next finding of check;  the panel down or up;  fold it away",
    "Ctrl+Z Ctrl+Y\tundo, redo (rooms and maze, the whole session);  Ctrl+S: save all",
    "F5 Shift+F5\tplay this room as room 1;  play the round from room 1",
    "Escape\tleave (twice with unsaved changes);  F1: this help",
};
// A line that begins with a tab has nothing in the key column and continues the explanation of the
// line above.
const char* const MAP_HELP[] = {
    "Map keys",
    "click\tedit the room clicked (the title room too)",
    "A\ta new room with the colours and edge walls of room 1,",
    "\tor of the room under the pointer",
    "Delete\tdelete the room under the pointer (asks first); its exits are closed",
    "G\tmake the room under the pointer the goal",
    "Z  arrows\tthe map whole or at full size;  pan it at full size (or drag it)",
    "M  Enter\tback to the room in hand",
    "N\tthe next finding of check;  F: fold the panel",
    "Ctrl+Z Ctrl+Y\tundo, redo;  Ctrl+S: save rooms and maze",
    "F5 Shift+F5\tplay the room in hand;  play the round from room 1",
    "Escape\tleave (twice with unsaved changes);  F1: this help",
};

// The handler does no more than set this flag. The session loop takes it up between passes, where
// unsaved changes can still be asked about.
bool close_requested = false;
void on_close_request() { close_requested = true; }

// The whole round as file name to text, built from the design in memory. Nothing has to be saved
// before a check, a map or a test play.
std::map<std::string, std::string> round_files() {
    std::map<std::string, std::string> files;
    for (const auto& [r, room] : ed.rs.now.rooms) files[room_file(r, ed.rs.round)] = room_text(room);
    files[maze_file(ed.rs.round)] = maze_text(ed.rs.now.maze);
    return files;
}

// The room alone as room 1 of a round of its own, its closed exits closed.
std::map<std::string, std::string> solo_files() {
    bool closed[4];
    // An exit that leads back to its own room counts as closed.
    for (int16_t e = 0; e < 4; ++e) closed[e] = exit_target(ed.rs.now, ed.room, e) == ed.room;
    const std::string text = room_text(current_room());
    const auto title = ed.rs.now.rooms.find(0);
    // The title room goes along with the room. When room 0 itself is in hand, or the round has no
    // title room, the room's own text fills that place too.
    const std::string title_text = ed.room != 0 && title != ed.rs.now.rooms.end() ? room_text(title->second) : text;
    return one_room_files(ed.rs.round, text, title_text, closed);
}

// Brings a scratch round up to date before it is used. False means it must not be used: either it
// has no folder, which is passed over silently, or the update failed, which is told in the panel.
bool sync(scratch_round& scratch, const std::map<std::string, std::string>& files) {
    std::string why;
    if (scratch.folder.empty()) return false;
    if (update_scratch_round(scratch, files, &why)) return true;
    say("scratch round: " + why);
    return false;
}

// The room as the game draws it, or the art page in the room's colours.
void draw_page() {
    // The map has no page of its own: draw_map_overlay covers the whole overlay.
    if (ed.view == VIEW_MAP) return;
    text_reader reader;
    // The room goes through its text form and the game's own reader, so the page shows what the
    // saved file would give.
    open_text(room_text(current_room()), reader);
    read_room(reader);
    if (ed.view == VIEW_ROOM) {
        draw_room_screen(ed.room);
        return;
    }
    free_room();
    room_fade(0);
    for (int strip = 0; strip < IMAGE_STRIPS; ++strip) {
        const int top = strip * IMAGE_STRIP_ROWS;
        // Grabbing and putting both work on the active page, so each strip switches to the art
        // page to be read and back to page 0 to be put.
        setactivepage(ART_PAGE);
        const image_block block = grab_image(0, top, SCREEN_WIDTH - 1, top + IMAGE_STRIP_ROWS - 1);
        setactivepage(0);
        putimage(0, top, block, COPY_PUT);
    }
    room_fade(1);
}

uint32_t register_colour(int index) {
    // The mask keeps the index within the 16 registers: a pixel value of 17 would use register 1.
    // The top byte of the result makes the colour opaque.
    const rgb6& c = palette_registers()[index & 15];
    return 0xFF000000u | uint32_t{expand_component(c.red)} << 16 | uint32_t{expand_component(c.green)} << 8 |
           expand_component(c.blue);
}

// The page zoomed: every page pixel in view a square of the window.
void draw_zoomed_page() {
    const page_view& v = ed.page;
    const uint8_t* page = page_pixels(0);
    // A higher zoom shows fewer page pixels: at zoom 4 a quarter of the columns and rows are
    // walked, beginning at the view's corner.
    for (int py = v.y; py < v.y + SCREEN_HEIGHT / v.zoom; ++py)
        for (int px = v.x; px < v.x + SCREEN_WIDTH / v.zoom; ++px) {
            const int wx = window_x(v, px), wy = window_y(v, py);
            mark_fill(wx, wy, wx + v.zoom - 1, wy + v.zoom - 1, register_colour(page[py * SCREEN_WIDTH + px]));
        }
}

void draw_help() {
    const bool map = ed.view == VIEW_MAP;
    const char* const* lines = map ? MAP_HELP : ROOM_HELP;
    const int count = static_cast<int>(map ? std::size(MAP_HELP) : std::size(ROOM_HELP));
    const int top = 40, left = 24;
    // The box grows with the number of lines. The 12 map lines give a bottom edge at 40 + 12 * 14
    // + 4 = 212.
    mark_fill(left - 8, top - 8, SCREEN_WIDTH - left + 8, top + count * 14 + 4, 0xE8000000u);
    for (int i = 0; i < count; ++i) {
        const std::string line = lines[i];
        const std::size_t tab = line.find('\t');
        // Without a tab, find gives npos and substr takes the whole line, which is how the heading
        // is drawn.
        mark_text(left, top + i * 14, line.substr(0, tab), i == 0 ? MARK_YELLOW : MARK_WHITE);
        if (tab != std::string::npos)
            mark_text(left + 112, top + i * 14, fitted(line.substr(tab + 1), left + 112), MARK_WHITE);
    }
}

void draw_overlay() {
    // The marks of the last drawing are wiped first, since the views below draw only where they
    // have something to show.
    std::memset(overlay_pixels(), 0, sizeof(uint32_t) * SCREEN_WIDTH * SCREEN_HEIGHT);
    if (ed.view == VIEW_MAP) {
        draw_map_overlay();
    } else {
        // The zoomed page goes in before the view's marks, or it would cover them.
        if (ed.page.zoom > 1) draw_zoomed_page();
        if (ed.view == VIEW_ROOM) draw_room_overlay();
        else draw_art_overlay();
    }
    if (ed.help) draw_help();
    overlay_changed();
}

// The files a finding of the room view may be about.
bool about_room(const round_problem& p) {
    return p.file == room_file(ed.room, ed.rs.round) || p.file == maze_file(ed.rs.round);
}

void run_check() {
    // What is being checked is noted before anything can fail. The loop compares against this, so
    // a failed sync is not tried again on every pass.
    ed.checked = ed.rs.now;
    ed.checked_view = ed.view;
    ed.checked_room = ed.room;
    ed.ever_checked = true;
    ed.finding = 0;
    ed.findings.clear();
    if (!sync(ed.mirror, round_files())) return;
    // The title room and the goal count as part of the maze here, besides the rooms is_play_room
    // accepts.
    const bool in_maze = ed.room == 0 || ed.room == ed.rs.now.maze.goal || is_play_room(ed.rs.now, ed.room);
    if (ed.view == VIEW_MAP) {
        ed.findings = check_scratch_round(ed.mirror, -1);
        // Kept apart from the findings in hand: the map's badges count these, and show_map puts
        // them back after a room view has replaced the list.
        ed.round_findings = ed.findings;
        ed.round_checked = true;
    } else if (in_maze) {
        for (round_problem& p : check_scratch_round(ed.mirror, ed.room))
            if (about_room(p)) ed.findings.push_back(std::move(p));
    } else if (sync(ed.solo, solo_files())) {
        // A room the maze does not reach is checked alone, as F5 plays it.
        const std::string name = room_file(one_room_number(ed.room), ed.rs.round);
        for (round_problem& p : check_scratch_round(ed.solo, one_room_number(ed.room)))
            if (p.file == name) {
                // Alone, the room was checked under another number, so its finding is given back
                // the file name the user knows.
                p.file = room_file(ed.room, ed.rs.round);
                ed.findings.push_back(std::move(p));
            }
    }
    ed.page_dirty = ed.overlay_dirty = true;  // the check drew on the pages
}

// Plays either the mirror of the round or the room alone, after bringing that scratch round up to
// date. The editor's overlay, pointer input and end handler are put aside for the game and set up
// again afterwards.
void play(bool whole_round) {
    scratch_round& scratch = whole_round ? ed.mirror : ed.solo;
    if (!sync(scratch, whole_round ? round_files() : solo_files())) {
        say("cannot play: no scratch round");
        return;
    }
    clear_overlay();
    set_pointer_input(false);
    // The editor's handler is out of place during play, so a close request then does not set
    // close_requested. The handler returned here is put back after the game.
    const end_request_handler before = set_end_request_handler(nullptr);
    const std::string end = play_scratch_round(scratch);
    set_end_request_handler(before);
    set_pointer_input(true);
    // The button may have been released during the game without the editor hearing of it, so no
    // drag is carried on.
    ed.drag = DRAG_NONE;
    say(std::string("back from playing ") + (whole_round ? "the round" : "the room") +
        (end.rfind("dead", 0) == 0   ? ": the energy ran out"
         : end.rfind("goal", 0) == 0 ? ": the goal was reached"
                                     : ""));
    ed.page_dirty = true;
}

void save() {
    std::string message;
    std::vector<std::string> moved_on;
    // The first try passes overwrite_asked as false. If save_round fails and names files in
    // moved_on, the flag is set, and a second Ctrl+S straight after passes true. Any other key in
    // between clears it in on_key.
    if (save_round(ed.rs, ed.overwrite_asked, &message, &moved_on)) {
        ed.overwrite_asked = false;
        ed.page_dirty = true;
    } else if (!moved_on.empty()) {
        ed.overwrite_asked = true;
    }
    say(message);
}

void leave_or_ask() {
    // Escape and the window's close request both come here. With unsaved changes the first call
    // only warns and sets escape_asked; a second call leaves, unless the flag was cleared in
    // between.
    if (!round_changed(ed.rs) || ed.escape_asked) {
        ed.leave = true;
        return;
    }
    ed.escape_asked = true;
    say("unsaved changes: Escape again leaves without saving, Ctrl+S saves");
}

// Brings the editor's state in line with the design after an undo or redo. room is the number the
// history step gave back, and none is the message for when there was no step to take.
void after_history_step(bool stepped, int16_t room, const char* none) {
    if (!stepped) {
        say(none);
        return;
    }
    // A doorway being linked or a deletion being asked about may name a room that the step has
    // changed or removed, so both are dropped.
    ed.door = door_link{};
    ed.delete_asked = -1;
    const int16_t was = ed.room;
    if (in_round(room)) ed.room = room;
    // Undoing an added room can take away the room in hand. Room 1 stands in, else the first room
    // held; begin() relies on the round having at least one room.
    if (!in_round(ed.room)) ed.room = in_round(1) ? 1 : ed.rs.now.rooms.begin()->first;
    // The step is shown where it was made; the selection stays with its room.
    if (ed.room != was) {
        ed.selected.clear();
        // The art page was open for a piece of the other room, so the view goes back to the room
        // itself.
        if (ed.view == VIEW_ART) ed.view = VIEW_ROOM;
    }
    changed();
}

void on_key(int key) {
    const int mods = key_modifiers();
    // The second Escape or Ctrl+S counts as an answer only when it follows directly. These lines
    // come before any handling, so even a key that does nothing else withdraws the question.
    if (key != KEY_ESCAPE) ed.escape_asked = false;
    if (key != CTRL_S) ed.overwrite_asked = false;
    if (on_common_key(key, mods)) return;
    // on_common_key passes Escape on while the help is open, so it closes the help here before the
    // view can take it as a cancel.
    if (key == KEY_ESCAPE && ed.help) {
        ed.help = false;
        ed.overlay_dirty = true;
        return;
    }
    if (ed.view == VIEW_MAP) on_map_key(key, mods);
    else on_room_key(key, mods);
}

void on_pointer(const pointer_event& e) {
    ed.mouse_x = e.x;
    ed.mouse_y = e.y;
    // The panel gets out of the pointer's way, but not during a drag, where it would jump about
    // under the work.
    if (e.kind == POINTER_MOTION && ed.drag == DRAG_NONE) {
        const bool top = panel_on_top(ed.panel_top, e.y, panel_height(), PANEL_MARGIN);
        if (top != ed.panel_top) {
            ed.panel_top = top;
            ed.overlay_dirty = true;
        }
    }
    // Under the help, presses and releases are dropped so that nothing hidden is edited. Motion
    // still goes through.
    if (ed.help && e.kind != POINTER_MOTION) return;
    if (ed.view == VIEW_MAP) on_map_pointer(e);
    else on_room_pointer(e);
}

}  // namespace

// --- Shared by the views --------------------------------------------------------

room_design& current_room() { return ed.rs.now.rooms[ed.room]; }

bool in_round(int16_t room) { return ed.rs.now.rooms.count(room) > 0; }

// To be called after each change to the design. It asks for all drawing again, restarts the wait
// before the next check and brings the piece in hand and the selection back within the room.
void changed() {
    ed.page_dirty = ed.overlay_dirty = ed.map_dirty = true;
    ed.changed_at = platform::now_us();
    if (!in_round(ed.room)) return;
    const room_design& room = current_room();
    const int count = static_cast<int>(room.pieces.size());
    // With 3 pieces left, piece 4 becomes 2. With none left it becomes -1, which stands for no
    // piece in hand.
    if (ed.piece >= count) ed.piece = count - 1;
    ed.selected = tidy(room, ed.selected);
}

// The message stays in the panel, ahead of any finding, until something clears or replaces it.
void say(const std::string& text) {
    ed.message = text;
    ed.overlay_dirty = true;
}

std::string room_name(int16_t room) {
    const auto r = ed.rs.now.rooms.find(room);
    std::string name = "room " + std::to_string(room);
    if (r != ed.rs.now.rooms.end() && !r->second.title.empty()) name += " (" + r->second.title + ")";
    return name;
}

// The way for the views to change the round: edit_round gets the room in hand along with the
// change. False means nothing was taken over, and then no redraw or check is asked for.
bool edit(const std::function<bool(round_design&)>& change) {
    if (!edit_round(ed.rs, ed.room, change)) return false;
    changed();
    return true;
}

// Everything tied to the former room is reset: selection, piece in hand, doorway, typed colour,
// zoom and findings. A number that is missing or past the door table leaves the present room and
// view as they are.
void open_room(int16_t room) {
    if (!in_round(room)) return;
    if (room >= ROOM_LIMIT) {
        say("room " + std::to_string(room) + " lies past the door table: the game never shows it");
        return;
    }
    ed.room = room;
    ed.view = VIEW_ROOM;
    ed.selected.clear();
    ed.piece = current_room().pieces.empty() ? -1 : 0;
    ed.door = door_link{};
    ed.picker_typed.clear();
    ed.page = page_view{};
    ed.findings.clear();
    // This makes the check due whatever was checked before, and lets the panel say that it is
    // looking instead of that nothing was found.
    ed.ever_checked = false;
    ed.page_dirty = ed.overlay_dirty = true;
}

void show_map() {
    ed.view = VIEW_MAP;
    ed.delete_asked = -1;
    // The list of the last whole-round check stands in until the next one, which the cleared
    // ever_checked makes due.
    ed.findings = ed.round_findings;
    ed.finding = 0;
    ed.ever_checked = false;
    ed.overlay_dirty = true;
}

int panel_height() {
    // Folded, the panel vanishes altogether without a message and takes one line with one.
    if (ed.panel_folded) return ed.message.empty() ? 0 : MARK_LINE_HEIGHT + 4;
    return PANEL_LINES * MARK_LINE_HEIGHT + 4;
}

int panel_top_row() { return ed.panel_top ? 0 : SCREEN_HEIGHT - panel_height(); }

// Shortens text so that it ends before the right edge when drawn from x. Characters go from the
// end until the rest fits with its dots; if nothing fits, the dots alone come back.
std::string fitted(const std::string& text, int x) {
    if (x + mark_text_width(text) < SCREEN_WIDTH - 2) return text;
    std::string cut = text;
    while (!cut.empty() && x + mark_text_width(cut + "...") >= SCREEN_WIDTH - 2) cut.pop_back();
    return cut + "...";
}

void draw_panel(const std::string& first, const std::string& second, uint32_t second_colour) {
    const int height = panel_height();
    if (height == 0) return;
    const int top = panel_top_row();
    mark_fill(0, top, SCREEN_WIDTH - 1, top + height - 1, PANEL_SHADE);
    // A folded panel has room for the message alone, and both lines passed in are left out.
    if (ed.panel_folded) {
        mark_text(4, top + 2, fitted(ed.message, 4), MARK_YELLOW);
        return;
    }
    mark_text(4, top + 2, fitted(first, 4), MARK_WHITE);
    mark_text(4, top + 2 + MARK_LINE_HEIGHT, fitted(second, 4), second_colour);
}

std::string finding_line() {
    // In order of precedence: a message, a check still to come, no findings, then the finding in
    // hand. Index 0 of 3 findings is shown as 1/3.
    if (!ed.message.empty()) return ed.message;
    if (!ed.ever_checked) return "check: looking...";
    if (ed.findings.empty())
        return ed.view == VIEW_MAP ? "check: no findings for the round" : "check: no findings for this room";
    const round_problem& f = ed.findings[std::min<std::size_t>(ed.finding, ed.findings.size() - 1)];
    return "check " + std::to_string(ed.finding + 1) + "/" + std::to_string(ed.findings.size()) + ": " +
           format_problem(f);
}

void view_pixel(int x, int y, uint32_t colour) {
    const page_view& v = ed.page;
    // Unzoomed and unmoved, a page pixel is one window pixel, and the placing can be skipped.
    if (v.zoom == 1 && v.x == 0 && v.y == 0) {
        mark_pixel(x, y, colour);
        return;
    }
    const int wx = window_x(v, x), wy = window_y(v, y);
    mark_fill(wx, wy, wx + v.zoom - 1, wy + v.zoom - 1, colour);
}

void view_fill(int x1, int y1, int x2, int y2, uint32_t colour) {
    const page_view& v = ed.page;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // The far edge is the start of the next page pixel less one, so the last one is covered whole:
    // at zoom 4, x1 = x2 = 10 fills four window columns. Corners may come in either order.
    mark_fill(window_x(v, x1), window_y(v, y1), window_x(v, x2 + 1) - 1, window_y(v, y2 + 1) - 1, colour);
}

void view_frame(int x1, int y1, int x2, int y2, uint32_t colour) {
    const page_view& v = ed.page;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    mark_frame(window_x(v, x1), window_y(v, y1), window_x(v, x2 + 1) - 1, window_y(v, y2 + 1) - 1, colour);
}

void view_line(int x1, int y1, int x2, int y2, uint32_t colour) {
    const page_view& v = ed.page;
    // Moves both ends to the middle of their zoomed squares: 2 window pixels at zoom 4, none at
    // zoom 1.
    const int half = v.zoom / 2;
    mark_line(window_x(v, x1) + half, window_y(v, y1) + half, window_x(v, x2) + half, window_y(v, y2) + half,
              colour);
}

// Takes the keys that mean the same in all views. True means the key is used up; false lets on_key
// hand it to the view.
bool on_common_key(int key, int mods) {
    const bool shift = mods & MOD_SHIFT;
    switch (key) {
        case KEY_F1:
            ed.help = !ed.help;
            ed.overlay_dirty = true;
            return true;
        case KEY_F5:
            // A drag in progress is ended first, so that play, saving and history work on a
            // settled design.
            end_drag_on_key();
            play(shift);
            return true;
        case CTRL_S:
            end_drag_on_key();
            save();
            return true;
        case CTRL_Z:
        case CTRL_Y: {
            end_drag_on_key();
            ed.typing = false;
            int16_t room = ed.room;
            // Shift+Ctrl+Z redoes as well as Ctrl+Y.
            const bool forward = key == CTRL_Y || shift;
            const bool stepped = forward ? redo_round(ed.rs, &room) : undo_round(ed.rs, &room);
            after_history_step(stepped, room, forward ? "nothing to redo" : "nothing to undo");
            return true;
        }
        case 'f':
        case 'F':
            // While a title is typed or a doorway is being linked, letters belong to that, so they
            // are passed on to the view.
            if (ed.door.active || ed.typing) return false;
            ed.panel_folded = !ed.panel_folded;
            ed.overlay_dirty = true;
            return true;
        case 'p':
        case 'P':
            if (ed.door.active || ed.typing) return false;
            ed.panel_top = !ed.panel_top;
            ed.overlay_dirty = true;
            return true;
        case 'n':
        case 'N':
            if (ed.door.active || ed.typing) return false;
            // A message would hide the finding in finding_line, so it has to go first.
            ed.message.clear();
            // Wraps round: after index 2 of 3 comes 0. The test for an empty list also keeps the
            // remainder from dividing by zero.
            if (!ed.findings.empty()) ed.finding = (ed.finding + 1) % static_cast<int>(ed.findings.size());
            ed.overlay_dirty = true;
            return true;
        case KEY_ESCAPE:
            // Escape first gives up whatever is open. Only when nothing is left to cancel does it
            // mean leaving.
            if (ed.drag != DRAG_NONE || ed.help || ed.door.active || ed.picker || ed.typing || ed.view == VIEW_ART ||
                ed.delete_asked >= 0)
                return false;
            leave_or_ask();
            return true;
        default:
            return false;
    }
}

// --- The session ----------------------------------------------------------------

int edit_round_files(int16_t round, int16_t room) {
    ed = editor{};
    std::string why;
    if (!load_round(round, room, &ed.rs, &why)) {
        std::fprintf(stderr, "nidrel-tool: %s\n", why.c_str());
        return 1;
    }
    if (ed.rs.now.rooms.empty()) {
        std::fprintf(stderr, "nidrel-tool: round %d has no room files here (nidrel-tool new %d makes a round)\n",
                     round, round);
        return 1;
    }
    const std::string image = image_file_name(round);
    if (!is_regular_file(image.c_str())) {
        std::fprintf(stderr, "nidrel-tool: %s: the round's artwork is needed\n", image.c_str());
        return 1;
    }
    if (room < 0) {
        ed.room = in_round(1) ? 1 : ed.rs.now.rooms.begin()->first;
        ed.view = VIEW_MAP;
    } else {
        open_room(room);
    }

    round_number = round;
    item_rarity = difficulty_table[difficulty_index][ITEM_RARITY_COLUMN];
    item_life_spread = difficulty_table[difficulty_index][ITEM_LIFE_SPREAD_COLUMN];
    try {
        init_graphics();
        // The artwork is loaded with the art page active, where draw_page later takes its strips
        // from.
        setactivepage(ART_PAGE);
        load_image();
        setactivepage(0);
        clear_doors();
        grab_sprites();
    } catch (const program_exit& ending) {
        std::fflush(stdout);
        return ending.status;
    }
    // Not fatal: sync turns away a scratch round without a folder, so editing and saving go on
    // without play, checks or a new map.
    if (!make_scratch_round(round, &ed.mirror, &why) || !make_scratch_round(round, &ed.solo, &why))
        std::fprintf(stderr, "nidrel-tool: no scratch round for play and checks: %s\n", why.c_str());

    const end_request_handler before = set_end_request_handler(on_close_request);
    set_pointer_input(true);
    int status = 0;
    try {
        while (!ed.leave) {
            if (close_requested) {
                close_requested = false;
                leave_or_ask();
                ed.overlay_dirty = true;
            }
            // The mouse first (kbhit lets the window queue its events): a key
            // then acts where the pointer came to.
            const bool key_waiting = kbhit() != 0;
            pointer_event event;
            while (!ed.leave && next_pointer_event(&event)) on_pointer(event);
            // A key that arrives only while the pointer events are being handled waits for the
            // next pass, so it cannot overtake events queued with it.
            while (!ed.leave && key_waiting && kbhit()) {
                int key = getch();
                // An extended key arrives as two reads, a zero and then its scan code. EXTENDED
                // keeps the sum apart from plain characters.
                if (key == 0) key = EXTENDED + getch();
                on_key(key);
            }
            // The room in hand is always one of the round's.
            if (!in_round(ed.room)) {
                ed.room = in_round(1) ? 1 : ed.rs.now.rooms.begin()->first;
                // open_room would leave the map, so there only the number is put right.
                if (ed.view != VIEW_MAP) open_room(ed.room);
            }
            const uint64_t now = platform::now_us();
            // Room and art view share one kind of check, so going between them does not make it
            // stale. Going to or from the map does.
            const bool stale = !ed.ever_checked || !(ed.checked == ed.rs.now) || ed.checked_room != ed.room ||
                               (ed.checked_view == VIEW_MAP) != (ed.view == VIEW_MAP);
            // A drag or a title being typed holds the check back. After a change at 1,000,000 us
            // it runs from 1,400,000 us on, so quick edits cost one check and not one each.
            if (ed.drag == DRAG_NONE && !ed.typing && stale && now - ed.changed_at >= CHECK_AFTER_US) run_check();
            // map_dirty stays set while a room is edited, and the map is made once when it is next
            // looked at. The new generation number tells shown_picture that its copy is out of
            // date.
            if (ed.view == VIEW_MAP && ed.map_dirty && sync(ed.mirror, round_files())) {
                ed.map = map_scratch_round(ed.mirror);
                ++ed.map_generation;
                ed.map_dirty = false;
                ed.overlay_dirty = true;
            }
            if (ed.page_dirty) {
                draw_page();
                ed.page_dirty = false;
                ed.overlay_dirty = true;
            }
            // When the interval has not passed, the flag stays set and a later pass draws, so no
            // change is lost.
            if (ed.overlay_dirty && now - ed.overlay_at >= OVERLAY_INTERVAL_US) {
                draw_overlay();
                ed.overlay_dirty = false;
                ed.overlay_at = now;
            }
        }
    } catch (const program_exit& ending) {
        // The game's code ends the program by throwing. Caught here, it still passes through the
        // clean-up below.
        status = ending.status;
    }
    set_pointer_input(false);
    clear_overlay();
    set_end_request_handler(before);
    remove_scratch_round(&ed.mirror);
    remove_scratch_round(&ed.solo);
    closegraph();
    free_title_frames();
    return status;
}
