#include "edit/editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/program_end.h"
#include "core/settings.h"
#include "edit/overlay_draw.h"
#include "edit/room_model.h"
#include "edit/scratch_round.h"
#include "frame/startup.h"
#include "gamedata/artwork.h"
#include "gamedata/door_table.h"
#include "gamedata/maze.h"
#include "gamedata/room_fade.h"
#include "gamedata/text_reader.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/runtime.h"
#include "platform/timing.h"
#include "play/creatures.h"
#include "play/play_screen.h"
#include "play/player.h"
#include "play/round_check.h"
#include "play/status_bar.h"
#include "screens/messages.h"

namespace {

// Keys as getch gives them; an extended key is EXTENDED plus its scan code.
constexpr int EXTENDED = 256;
constexpr int KEY_TAB = 9;
constexpr int CTRL_S = 19, CTRL_Y = 25, CTRL_Z = 26;
constexpr int KEY_F1 = EXTENDED + SCAN_F1, KEY_F5 = EXTENDED + SCAN_F1 + 4;

// The findings are looked for again once the room has stood still this long.
constexpr uint64_t CHECK_AFTER_US = 400000;
// The overlay is drawn again at most this often.
constexpr uint64_t OVERLAY_INTERVAL_US = 16000;

constexpr int PANEL_LINES = 3;
constexpr int PANEL_HEIGHT = PANEL_LINES * MARK_LINE_HEIGHT + 4;
// The palette strip of the panel's third line: 16 swatches, then the bars of
// red, green and blue, one pixel for each of the 64 values.
constexpr int SWATCH_X = 4, SWATCH_W = 14;
constexpr int BARS_X = SWATCH_X + COLOUR_COUNT * SWATCH_W + 90, BAR_W = 64, BAR_GAP = 24;

// The keys, a tab between a key and what it does.
const char* const HELP[] = {
    "Room editor keys",
    "Tab\tthe art page, and back to the room",
    "  art page\tdrag a rectangle to take a piece; a click picks the piece under it",
    "  room\tclick to put the piece; drag a copy to move it; Shift+click always puts",
    "Arrows\tnudge the selected copy by 1 pixel, with Shift by 8",
    "PgUp PgDn\tthe previous / next piece;  Home End: its copies",
    "Delete\tremove the copy;  Shift+Delete: the whole piece",
    "[ ]  C  + -\tpick a colour, its red, green or blue, change it (or click the panel)",
    "T\ttype a new title: Enter keeps it, Escape the old one",
    "G\tgrid: 8 pixels, 1 pixel, none (puts and drags snap to it)",
    "W\tcolour what the player counts as wall",
    "N  P\tthe next finding of the round check;  the panel down / up",
    "Ctrl+Z\tundo;  Ctrl+Y or Ctrl+Shift+Z: redo",
    "Ctrl+S\tsave (twice over a file changed on disk)",
    "F5\tplay the room; Escape comes back",
    "Escape\tleave (twice with unsaved changes);  F1: this help",
};

enum view_kind { VIEW_ROOM, VIEW_ART };
enum drag_kind { DRAG_NONE, DRAG_COPY, DRAG_RECT, DRAG_BAR };

struct editor {
    int16_t round = 0, room = 0;
    std::string file;
    room_session s;
    view_kind view = VIEW_ROOM;
    int piece = -1;  // the piece that clicks put
    int copy = -1;   // its selected copy, -1 for none
    int grid = 0;    // 0, 8 or 1
    bool walls = false, help = false;
    bool panel_below = false;  // P puts the panel at the foot of the play area
    bool typing = false;
    room_design typing_before;
    int colour = 15, component = 0;
    std::string message;

    drag_kind drag = DRAG_NONE;
    int drag_x = 0, drag_y = 0, grab_dx = 0, grab_dy = 0, mouse_x = -1, mouse_y = -1;
    room_design drag_before;

    // The file on disk as opened or last saved; missing for a new room.
    std::string disk_text;
    bool disk_missing = true;
    bool overwrite_asked = false;
    bool escape_asked = false;
    bool leave = false;

    scratch_round scratch;
    int16_t exits[4] = {-1, -1, -1, -1};
    std::vector<round_problem> findings;
    int finding = 0;
    room_design checked;
    bool ever_checked = false;
    uint64_t changed_at = 0;

    bool page_dirty = true, overlay_dirty = true;
    uint64_t overlay_at = 0;
};

editor ed;
bool close_requested = false;
void on_close_request() { close_requested = true; }

int snap(int v) { return ed.grid == 8 ? v / 8 * 8 : v; }

// The panel gives way to a drag that comes near it.
bool panel_at_top() {
    const bool top = !ed.panel_below;
    if (ed.drag == DRAG_NONE || ed.drag == DRAG_BAR) return top;
    const bool near = top ? ed.mouse_y < PANEL_HEIGHT + 8 : ed.mouse_y > play_max_y - PANEL_HEIGHT - 8;
    return near != top;
}
int panel_top() { return panel_at_top() ? 0 : play_max_y + 1 - PANEL_HEIGHT; }
bool in_panel(int y) { return y >= panel_top() && y < panel_top() + PANEL_HEIGHT; }

std::string rect_text(const screen_rect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d) %dx%d", r.x1, r.y1, r.x2, r.y2,
                  rect_width(r), rect_height(r));
    return text;
}

// The room as the game draws it, or the art page in the room's colours.
void draw_page() {
    text_reader reader;
    open_text(room_text(ed.s.room), reader);
    read_room(reader);
    if (ed.view == VIEW_ROOM) {
        draw_room_screen(ed.room);
        return;
    }
    free_room();
    room_fade(0);
    for (int strip = 0; strip < IMAGE_STRIPS; ++strip) {
        const int top = strip * IMAGE_STRIP_ROWS;
        setactivepage(ART_PAGE);
        const image_block block = grab_image(0, top, SCREEN_WIDTH - 1, top + IMAGE_STRIP_ROWS - 1);
        setactivepage(0);
        putimage(0, top, block, COPY_PUT);
    }
    room_fade(1);
}

uint32_t colour_of(int index) {
    const int16_t* c = ed.s.room.palette[index];
    return 0xFF000000u | uint32_t{expand_component(static_cast<uint8_t>(c[0]))} << 16 |
           uint32_t{expand_component(static_cast<uint8_t>(c[1]))} << 8 |
           expand_component(static_cast<uint8_t>(c[2]));
}

void draw_grid() {
    if (ed.grid == 8) {
        for (int x = 0; x < SCREEN_WIDTH; x += 8) mark_line(x, 0, x, play_max_y, 0x50808080u);
        for (int y = 0; y <= play_max_y; y += 8) mark_line(0, y, SCREEN_WIDTH - 1, y, 0x50808080u);
    } else if (ed.grid == 1) {
        for (int y = 0; y <= play_max_y; ++y)
            for (int x = (y & 1); x < SCREEN_WIDTH; x += 2) mark_pixel(x, y, 0x30808080u);
    }
}

void draw_room_marks() {
    if (ed.walls)
        for (int y = 0; y <= play_max_y; ++y)
            for (int x = 0; x <= play_max_x; ++x)
                if (is_wall_pixel(x, y)) mark_pixel(x, y, 0xA0FF2020u);
    draw_grid();
    // The creatures' spawn range and the player's start.
    mark_frame(SPAWN_MARGIN, SPAWN_MARGIN, play_max_x - SPAWN_MARGIN, play_max_y - SPAWN_MARGIN,
               0x9040E0FFu);
    const int sx = play_max_x / 2, sy = play_max_y / 2;
    mark_line(sx - 8, sy, sx - 4, sy, MARK_GREEN);
    mark_line(sx + 4, sy, sx + 8, sy, MARK_GREEN);
    mark_line(sx, sy - 8, sx, sy - 4, MARK_GREEN);
    mark_line(sx, sy + 4, sx, sy + 8, MARK_GREEN);
    mark_frame(sx - PLAYER_RADIUS - 1, sy - PLAYER_RADIUS - 1, sx + PLAYER_RADIUS + 1,
               sy + PLAYER_RADIUS + 1, MARK_GREEN);
    // The copies of the piece that clicks put.
    if (ed.piece >= 0 && ed.piece < static_cast<int>(ed.s.room.pieces.size())) {
        const room_piece& p = ed.s.room.pieces[ed.piece];
        for (int k = 0; k < static_cast<int>(p.positions.size()); ++k) {
            const screen_point& at = p.positions[k];
            const int x2 = at.x + rect_width(p.rect) - 1, y2 = at.y + rect_height(p.rect) - 1;
            mark_frame(at.x, at.y, x2, y2, k == ed.copy ? MARK_WHITE : MARK_YELLOW);
            if (k == ed.copy) mark_frame(at.x - 1, at.y - 1, x2 + 1, y2 + 1, MARK_WHITE);
        }
    }
    // The finding in view.
    if (ed.finding < static_cast<int>(ed.findings.size())) {
        const round_problem& f = ed.findings[ed.finding];
        if (f.x1 >= 0) {
            // The place itself tinted, framed in dashes and ringed wider.
            mark_fill(f.x1, f.y1, f.x2, f.y2, 0x90FF0000u);
            for (int grow = 1; grow <= 3; ++grow)
                mark_dashed_frame(f.x1 - grow, f.y1 - grow, f.x2 + grow, f.y2 + grow, MARK_RED,
                                  MARK_WHITE);
            for (int grow = 10; grow <= 11; ++grow)
                mark_dashed_frame(f.x1 - grow, f.y1 - grow, f.x2 + grow, f.y2 + grow, MARK_YELLOW,
                                  0xFF000000u);
        }
    }
}

screen_rect drag_rect() {
    const auto at = [](int v, int limit) { return static_cast<int16_t>(std::clamp(v, 0, limit - 1)); };
    return {at(std::min(ed.drag_x, ed.mouse_x), SCREEN_WIDTH), at(std::min(ed.drag_y, ed.mouse_y), SCREEN_HEIGHT),
            at(std::max(ed.drag_x, ed.mouse_x), SCREEN_WIDTH), at(std::max(ed.drag_y, ed.mouse_y), SCREEN_HEIGHT)};
}

// "(x,y)"
std::string point_text(int x, int y) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d)", x, y);
    return text;
}

void draw_art_marks() {
    draw_grid();
    for (int i = 0; i < static_cast<int>(ed.s.room.pieces.size()); ++i) {
        const screen_rect& r = ed.s.room.pieces[i].rect;
        mark_frame(r.x1, r.y1, r.x2, r.y2, i == ed.piece ? MARK_YELLOW : MARK_CYAN);
    }
    if (ed.drag != DRAG_RECT) return;
    const screen_rect r = drag_rect();
    const std::string fault = piece_fault(r);
    const uint32_t colour = fault.empty() ? MARK_GREEN : MARK_RED;
    mark_frame(r.x1, r.y1, r.x2, r.y2, colour);
    // The corners in pixels beside them.
    const std::string first = point_text(r.x1, r.y1);
    const std::string last = point_text(r.x2, r.y2);
    const int fy = r.y1 >= 12 ? r.y1 - 11 : r.y2 + 3;
    mark_fill(r.x1, fy - 1, r.x1 + mark_text_width(first) + 1, fy + 9, PANEL_SHADE);
    mark_text(r.x1 + 1, fy, first, colour);
    const int lx = std::max(0, r.x2 - mark_text_width(last));
    const int ly = r.y2 + 14 < SCREEN_HEIGHT ? r.y2 + 3 : r.y1 - 11;
    mark_fill(lx - 1, ly - 1, lx + mark_text_width(last) + 1, ly + 9, PANEL_SHADE);
    mark_text(lx, ly, last, colour);
    // The size, and while it cannot be a piece, why.
    const std::string size = std::to_string(rect_width(r)) + "x" + std::to_string(rect_height(r)) +
                             (fault.empty() ? "" : ": " + fault);
    const int sy = ly + 12 < SCREEN_HEIGHT ? ly + 12 : fy - 12;
    const int sx = std::clamp(lx, 0, std::max(0, SCREEN_WIDTH - mark_text_width(size) - 2));
    mark_fill(sx - 1, sy - 1, sx + mark_text_width(size) + 1, sy + 9, PANEL_SHADE);
    mark_text(sx, sy, size, colour);
}

std::string piece_line() {
    std::string text = ed.file + (is_changed(ed.s) ? "*" : "") + "  ";
    const int count = static_cast<int>(ed.s.room.pieces.size());
    if (ed.piece < 0 || ed.piece >= count)
        return text + std::to_string(count) + " of " + std::to_string(CLIP_RECORDS) +
               " pieces; Tab: art page to take one; F1: keys";
    const room_piece& p = ed.s.room.pieces[ed.piece];
    text += "piece " + std::to_string(ed.piece + 1) + "/" + std::to_string(count) + " " +
            rect_text(p.rect) + "  at";
    if (p.positions.empty()) text += " nowhere yet";
    for (int k = 0; k < static_cast<int>(p.positions.size()) && text.size() < 150; ++k) {
        text += k == ed.copy ? " [" : " ";
        text += std::to_string(p.positions[k].x) + "," + std::to_string(p.positions[k].y);
        if (k == ed.copy) text += "]";
    }
    return text;
}

std::string finding_line() {
    if (!ed.message.empty()) return ed.message;
    if (!ed.ever_checked) return "check: looking...";
    if (ed.findings.empty()) return "check: no findings for this room";
    const round_problem& f = ed.findings[ed.finding];
    return "check " + std::to_string(ed.finding + 1) + "/" + std::to_string(ed.findings.size()) +
           (f.line > 0 ? " (line " + std::to_string(f.line) + ")" : "") + ": " + f.text;
}

// The text cut with "..." where it would pass the right edge.
std::string fitted(const std::string& text, int x) {
    if (x + mark_text_width(text) < SCREEN_WIDTH - 2) return text;
    std::string cut = text;
    while (!cut.empty() && x + mark_text_width(cut + "...") >= SCREEN_WIDTH - 2) cut.pop_back();
    return cut + "...";
}

void draw_panel() {
    const int top = panel_top();
    mark_fill(0, top, SCREEN_WIDTH - 1, top + PANEL_HEIGHT - 1, PANEL_SHADE);
    mark_text(4, top + 2, fitted(piece_line(), 4), MARK_WHITE);
    const bool problem = ed.message.empty() && !ed.findings.empty();
    mark_text(4, top + 2 + MARK_LINE_HEIGHT, fitted(finding_line(), 4), problem ? MARK_RED : MARK_YELLOW);
    const int y = top + 2 + 2 * MARK_LINE_HEIGHT;
    if (ed.typing) {
        mark_text(4, y, "Title: " + ed.s.room.title + "_   (Enter keeps it, Escape the old title)", MARK_GREEN);
        return;
    }
    for (int i = 0; i < COLOUR_COUNT; ++i) {
        const int x = SWATCH_X + i * SWATCH_W;
        mark_fill(x + 1, y, x + SWATCH_W - 2, y + 9, colour_of(i));
        if (i == ed.colour) mark_frame(x, y - 1, x + SWATCH_W - 1, y + 10, MARK_WHITE);
    }
    const int16_t* c = ed.s.room.palette[ed.colour];
    mark_text(SWATCH_X + COLOUR_COUNT * SWATCH_W + 6, y, "colour " + std::to_string(ed.colour), MARK_WHITE);
    static const char* const names[3] = {"R", "G", "B"};
    static const uint32_t tints[3] = {0xFFFF3030u, 0xFF30FF30u, 0xFF5050FFu};
    for (int k = 0; k < 3; ++k) {
        const int x = BARS_X + k * (BAR_W + BAR_GAP + 16);
        mark_text(x - 10, y, names[k], k == ed.component ? MARK_YELLOW : MARK_WHITE);
        mark_frame(x - 1, y - 1, x + BAR_W, y + 10, k == ed.component ? MARK_YELLOW : 0xFF808080u);
        mark_fill(x, y, x + c[k], y + 9, tints[k]);
        mark_text(x + BAR_W + 3, y, std::to_string(c[k]), MARK_WHITE);
    }
}

void draw_help() {
    const int lines = static_cast<int>(std::size(HELP));
    const int top = 60, left = 40;
    mark_fill(left - 8, top - 8, SCREEN_WIDTH - left + 8, top + lines * 14 + 4, 0xE0000000u);
    for (int i = 0; i < lines; ++i) {
        const std::string line = HELP[i];
        const std::size_t tab = line.find('\t');
        mark_text(left, top + i * 14, line.substr(0, tab), i == 0 ? MARK_YELLOW : MARK_WHITE);
        if (tab != std::string::npos) mark_text(left + 110, top + i * 14, line.substr(tab + 1), MARK_WHITE);
    }
}

void draw_overlay() {
    std::memset(overlay_pixels(), 0, sizeof(uint32_t) * SCREEN_WIDTH * SCREEN_HEIGHT);
    if (ed.view == VIEW_ROOM)
        draw_room_marks();
    else
        draw_art_marks();
    draw_panel();
    if (ed.help) draw_help();
    overlay_changed();
}

void changed() {
    ed.page_dirty = ed.overlay_dirty = true;
    ed.changed_at = platform::now_us();
    const int count = static_cast<int>(ed.s.room.pieces.size());
    if (ed.piece >= count) ed.piece = count - 1;
    if (ed.piece < 0 ||
        ed.copy >= static_cast<int>(ed.s.room.pieces[ed.piece].positions.size()))
        ed.copy = -1;
}

void say(const std::string& text) {
    ed.message = text;
    ed.overlay_dirty = true;
}

void save() {
    std::string now, why;
    const bool missing = !read_regular_file(ed.file.c_str(), ROOM_FILE_LIMIT, now, why);
    const bool moved_on = missing != ed.disk_missing || (!missing && now != ed.disk_text);
    if (moved_on && !ed.overwrite_asked) {
        ed.overwrite_asked = true;
        say(ed.file + " changed on disk since it was opened: Ctrl+S again overwrites it");
        return;
    }
    const std::string text = save_text(ed.s);
    if (!save_file(ed.file.c_str(), text, why)) {
        say("not saved: " + why);
        return;
    }
    ed.disk_text = text;
    ed.disk_missing = false;
    ed.s.opened = ed.s.room;
    ed.s.opened_text = text;
    say("saved " + ed.file);
    ed.page_dirty = true;
}

void run_check() {
    std::string why;
    if (ed.scratch.folder.empty() ||
        !update_scratch_room(ed.scratch, ed.round, room_text(ed.s.room), &why))
        return;
    ed.findings = check_scratch_room(ed.scratch, ed.round);
    ed.checked = ed.s.room;
    ed.ever_checked = true;
    ed.finding = 0;
    ed.page_dirty = ed.overlay_dirty = true;  // the check drew on the pages
}

void play() {
    std::string why;
    if (ed.scratch.folder.empty() ||
        !update_scratch_room(ed.scratch, ed.round, room_text(ed.s.room), &why)) {
        say("cannot play: " + why);
        return;
    }
    clear_overlay();
    set_pointer_input(false);
    const end_request_handler before = set_end_request_handler(nullptr);
    play_scratch_round(ed.scratch, ed.round);
    set_end_request_handler(before);
    set_pointer_input(true);
    ed.drag = DRAG_NONE;
    say("back from play");
    ed.page_dirty = true;
}

void nudge(int dx, int dy) {
    if (ed.copy < 0) {
        say("no copy selected: click one in the room");
        return;
    }
    const screen_point at = ed.s.room.pieces[ed.piece].positions[ed.copy];
    if (move_copy(ed.s, ed.piece, ed.copy, at.x + dx, at.y + dy)) changed();
}

void leave_or_ask() {
    if (!is_changed(ed.s) || ed.escape_asked) {
        ed.leave = true;
        return;
    }
    ed.escape_asked = true;
    say("unsaved changes: Escape again leaves without saving, Ctrl+S saves");
}

void on_title_key(int key) {
    if (key == KEY_ENTER || key == KEY_ESCAPE) {
        ed.typing = false;
        if (key == KEY_ESCAPE) ed.s.room.title = ed.typing_before.title;
        commit_change(ed.s, ed.typing_before);
        changed();
        return;
    }
    std::string title = ed.s.room.title;
    if (key == KEY_BACKSPACE && !title.empty()) title.pop_back();
    else if (key >= 32 && key <= 126 && title.size() < ROOM_TITLE_LENGTH) title += static_cast<char>(key);
    else return;
    ed.s.room.title = title;  // one undo step when typing ends
    changed();
}

void on_key(int key) {
    if (ed.typing) {
        on_title_key(key);
        return;
    }
    const int mods = key_modifiers();
    // A key in the middle of a drag ends it where it is (Escape takes it back).
    if (key != KEY_ESCAPE && (ed.drag == DRAG_COPY || ed.drag == DRAG_BAR)) {
        commit_change(ed.s, ed.drag_before);
        ed.drag = DRAG_NONE;
        changed();
    }
    if (key != KEY_ESCAPE) ed.escape_asked = false;
    if (key != CTRL_S) ed.overwrite_asked = false;
    ed.message.clear();
    ed.overlay_dirty = true;
    const bool shift = mods & MOD_SHIFT;
    const int count = static_cast<int>(ed.s.room.pieces.size());
    switch (key) {
        case KEY_ESCAPE:
            if (ed.drag != DRAG_NONE) {
                ed.s.room = ed.drag_before;
                ed.drag = DRAG_NONE;
                changed();
            } else if (ed.help) {
                ed.help = false;
            } else if (ed.view == VIEW_ART) {
                ed.view = VIEW_ROOM;
                ed.page_dirty = true;
            } else {
                leave_or_ask();
            }
            return;
        case KEY_TAB:
            ed.view = ed.view == VIEW_ROOM ? VIEW_ART : VIEW_ROOM;
            ed.drag = DRAG_NONE;
            ed.page_dirty = true;
            return;
        case KEY_F1: ed.help = !ed.help; return;
        case KEY_F5: play(); return;
        case CTRL_S: save(); return;
        case CTRL_Z:
            if (shift ? redo(ed.s) : undo(ed.s)) changed();
            else say(shift ? "nothing to redo" : "nothing to undo");
            return;
        case CTRL_Y:
            if (redo(ed.s)) changed();
            else say("nothing to redo");
            return;
        case EXTENDED + SCAN_LEFT: nudge(shift ? -8 : -1, 0); return;
        case EXTENDED + SCAN_RIGHT: nudge(shift ? 8 : 1, 0); return;
        case EXTENDED + SCAN_UP: nudge(0, shift ? -8 : -1); return;
        case EXTENDED + SCAN_DOWN: nudge(0, shift ? 8 : 1); return;
        case EXTENDED + SCAN_PGUP:
        case EXTENDED + SCAN_PGDN:
            if (count > 0) {
                ed.piece = (std::max(ed.piece, 0) + (key == EXTENDED + SCAN_PGUP ? count - 1 : 1)) % count;
                ed.copy = -1;
            }
            return;
        case EXTENDED + SCAN_HOME:
        case EXTENDED + SCAN_END:
            if (ed.piece >= 0) {
                const int n = static_cast<int>(ed.s.room.pieces[ed.piece].positions.size());
                if (n > 0) ed.copy = (std::max(ed.copy, 0) + (key == EXTENDED + SCAN_HOME ? n - 1 : 1)) % n;
            }
            return;
        case EXTENDED + SCAN_DEL:
            if (shift && ed.piece >= 0) {
                remove_piece(ed.s, ed.piece);
                ed.copy = -1;
                changed();
            } else if (ed.copy >= 0) {
                remove_copy(ed.s, ed.piece, ed.copy);
                ed.copy = -1;
                changed();
            } else {
                say("no copy selected (Shift+Delete removes the whole piece)");
            }
            return;
        case '[': ed.colour = (ed.colour + COLOUR_COUNT - 1) % COLOUR_COUNT; return;
        case ']': ed.colour = (ed.colour + 1) % COLOUR_COUNT; return;
        case 'c': case 'C': ed.component = (ed.component + 1) % 3; return;
        case '+': case '=': case '-': case '_': {
            const int step = key == '+' || key == '=' ? 1 : -1;
            if (set_component(ed.s, ed.colour, ed.component, ed.s.room.palette[ed.colour][ed.component] + step))
                changed();
            return;
        }
        case 't': case 'T':
            // The title typed replaces the old one.
            ed.typing = true;
            ed.typing_before = ed.s.room;
            ed.s.room.title.clear();
            changed();
            return;
        case 'g': case 'G': ed.grid = ed.grid == 0 ? 8 : ed.grid == 8 ? 1 : 0; return;
        case 'w': case 'W': ed.walls = !ed.walls; return;
        case 'p': case 'P': ed.panel_below = !ed.panel_below; return;
        case 'n': case 'N':
            if (!ed.findings.empty()) ed.finding = (ed.finding + 1) % static_cast<int>(ed.findings.size());
            return;
        default: return;
    }
}

// A click or drag in the panel's palette strip; false when it hits none of
// it, and the click then goes to what lies under the panel.
bool on_panel(const pointer_event& e) {
    const int y = panel_top() + 2 + 2 * MARK_LINE_HEIGHT;
    if (ed.typing || e.y < y - 1 || e.y > y + 10) return false;
    if (e.x >= SWATCH_X && e.x < SWATCH_X + COLOUR_COUNT * SWATCH_W) {
        ed.colour = (e.x - SWATCH_X) / SWATCH_W;
        ed.overlay_dirty = true;
        return true;
    }
    for (int k = 0; k < 3; ++k) {
        const int x = BARS_X + k * (BAR_W + BAR_GAP + 16);
        if (e.x < x - 1 || e.x > x + BAR_W) continue;
        ed.component = k;
        if (ed.drag != DRAG_BAR) {
            ed.drag = DRAG_BAR;
            ed.drag_before = ed.s.room;
        }
        ed.s.room.palette[ed.colour][k] = static_cast<int16_t>(std::clamp(e.x - x, 0, int{COMPONENT_MAX}));
        changed();
        return true;
    }
    return false;
}

void on_pointer(const pointer_event& e) {
    ed.mouse_x = e.x;
    ed.mouse_y = e.y;
    if (e.kind == POINTER_MOTION) {
        if (ed.drag == DRAG_COPY && ed.copy >= 0) {
            room_piece& p = ed.s.room.pieces[ed.piece];
            p.positions[ed.copy] = keep_on_page(p.rect, snap(e.x - ed.grab_dx), snap(e.y - ed.grab_dy));
            changed();
        } else if (ed.drag == DRAG_BAR) {
            on_panel(e);
        } else if (ed.drag == DRAG_RECT) {
            ed.overlay_dirty = true;
        }
        return;
    }
    if (e.button != 1 || ed.help || ed.typing) return;
    if (e.kind == POINTER_UP) {
        if (ed.drag == DRAG_COPY || ed.drag == DRAG_BAR) {
            commit_change(ed.s, ed.drag_before);
            ed.drag = DRAG_NONE;
            changed();
        } else if (ed.drag == DRAG_RECT) {
            ed.drag = DRAG_NONE;
            const screen_rect r = drag_rect();
            ed.overlay_dirty = true;
            if (r.x1 == r.x2 && r.y1 == r.y2) {
                // A click picks the piece under it.
                for (int i = static_cast<int>(ed.s.room.pieces.size()) - 1; i >= 0; --i) {
                    const screen_rect& q = ed.s.room.pieces[i].rect;
                    if (r.x1 >= std::min(q.x1, q.x2) && r.x1 <= std::max(q.x1, q.x2) &&
                        r.y1 >= std::min(q.y1, q.y2) && r.y1 <= std::max(q.y1, q.y2)) {
                        ed.piece = i;
                        ed.copy = -1;
                        ed.view = VIEW_ROOM;
                        ed.page_dirty = true;
                        say("piece " + std::to_string(i + 1) + " picked: click in the room to put it");
                        return;
                    }
                }
                return;
            }
            std::string why;
            const std::size_t pieces = ed.s.room.pieces.size();
            int piece = -1;
            if (!add_piece(ed.s, r, &why, &piece)) {
                say("not taken: " + std::to_string(rect_width(r)) + "x" +
                    std::to_string(rect_height(r)) + " " + why);
                return;
            }
            ed.piece = piece;
            ed.copy = -1;
            ed.view = VIEW_ROOM;
            changed();
            say("piece " + std::to_string(ed.piece + 1) +
                (ed.s.room.pieces.size() > pieces ? " taken" : " holds it already, picked") +
                ": click in the room to put it");
        }
        return;
    }
    // A button press.
    ed.message.clear();
    ed.escape_asked = false;
    if (in_panel(e.y) && on_panel(e)) return;
    if (ed.view == VIEW_ART) {
        ed.drag = DRAG_RECT;
        ed.drag_x = std::clamp(e.x, 0, SCREEN_WIDTH - 1);
        ed.drag_y = std::clamp(e.y, 0, SCREEN_HEIGHT - 1);
        ed.overlay_dirty = true;
        return;
    }
    int piece = -1, position = -1;
    if (!(e.mods & MOD_SHIFT) && copy_at(ed.s.room, e.x, e.y, &piece, &position)) {
        ed.piece = piece;
        ed.copy = position;
        const screen_point at = ed.s.room.pieces[piece].positions[position];
        ed.grab_dx = e.x - at.x;
        ed.grab_dy = e.y - at.y;
        ed.drag = DRAG_COPY;
        ed.drag_before = ed.s.room;
        ed.overlay_dirty = true;
        return;
    }
    std::string why;
    if (!add_copy(ed.s, ed.piece, snap(e.x), snap(e.y), &position, &why)) {
        say(why + ": take one from the art page first (Tab)");
        return;
    }
    ed.copy = position;
    changed();
}

void open_room(int16_t round, int16_t room) {
    ed = editor{};
    ed.round = round;
    ed.room = room;
    ed.file = std::to_string(room) + "." + std::to_string(round);
}

}  // namespace

int edit_room_file(int16_t round, int16_t room) {
    open_room(round, room);
    std::string text, why;
    room_design design;
    if (read_regular_file(ed.file.c_str(), ROOM_FILE_LIMIT, text, why)) {
        if (!room_from_text(text, &design, &why)) {
            std::fprintf(stderr, "nidrel-tool: %s: %s\n", ed.file.c_str(), why.c_str());
            return 1;
        }
        ed.disk_text = text;
        ed.disk_missing = false;
    } else if (is_regular_file(ed.file.c_str())) {
        std::fprintf(stderr, "nidrel-tool: %s: %s\n", ed.file.c_str(), why.c_str());
        return 1;
    } else {
        design = empty_room(standard_colours(), "New");
        text.clear();
    }
    const std::string image = "image." + std::to_string(round);
    if (!is_regular_file(image.c_str())) {
        std::fprintf(stderr, "nidrel-tool: %s: the round's artwork is needed\n", image.c_str());
        return 1;
    }
    ed.s = open_session(design, text);
    ed.piece = design.pieces.empty() ? -1 : 0;

    round_number = round;
    item_rarity = difficulty_table[difficulty_index][0];
    item_life_spread = difficulty_table[difficulty_index][1];
    try {
        init_graphics();
        setactivepage(ART_PAGE);
        load_image();
        setactivepage(0);
        const std::string maze = "maze." + std::to_string(round);
        if (is_regular_file(maze.c_str())) {
            load_maze();
            if (room >= 0 && room < ROOM_LIMIT)
                for (int16_t e = 0; e < 4; ++e) ed.exits[e] = next_room(room, e);
        }
        clear_doors();
        grab_sprites();
    } catch (const program_exit& ending) {
        std::fflush(stdout);
        return ending.status;
    }
    if (!make_scratch_round(round, room, ed.exits, room_text(ed.s.room), &ed.scratch, &why))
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
            while (!ed.leave && kbhit()) {
                int key = getch();
                if (key == 0) key = EXTENDED + getch();
                on_key(key);
            }
            pointer_event event;
            while (!ed.leave && next_pointer_event(&event)) on_pointer(event);
            const uint64_t now = platform::now_us();
            if (ed.drag == DRAG_NONE && !ed.typing && (!ed.ever_checked || !(ed.checked == ed.s.room)) &&
                now - ed.changed_at >= CHECK_AFTER_US)
                run_check();
            if (ed.page_dirty) {
                draw_page();
                ed.page_dirty = false;
                ed.overlay_dirty = true;
            }
            if (ed.overlay_dirty && now - ed.overlay_at >= OVERLAY_INTERVAL_US) {
                draw_overlay();
                ed.overlay_dirty = false;
                ed.overlay_at = now;
            }
        }
    } catch (const program_exit& ending) {
        status = ending.status;
    }
    set_pointer_input(false);
    clear_overlay();
    set_end_request_handler(before);
    remove_scratch_round(&ed.scratch);
    closegraph();
    free_title_frames();
    return status;
}
