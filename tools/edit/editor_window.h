// The editor's window, shared by its views: the state of a session and the
// helpers the room, art, map and palette views draw and act with. The edits
// themselves are the round model's; this is only how keys and the mouse
// reach them and how the window shows them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "edit/round_model.h"
#include "edit/scratch_round.h"
#include "edit/view_model.h"
#include "platform/pointer.h"
#include "authoring/round_check.h"
#include "tool_map.h"

// Keys as getch gives them; an extended key is EXTENDED plus its scan code.
constexpr int EXTENDED = 256;
constexpr int KEY_TAB = 9;
constexpr int CTRL_A = 1, CTRL_C = 3, CTRL_D = 4, CTRL_S = 19, CTRL_V = 22, CTRL_X = 24, CTRL_Y = 25,
              CTRL_Z = 26;

enum view_kind { VIEW_ROOM, VIEW_ART, VIEW_MAP };
enum drag_kind {
    DRAG_NONE,
    DRAG_PENDING,  // pressed on open floor: a click puts a copy, a drag draws a box
    DRAG_BOX,      // a box that selects the copies inside it
    DRAG_COPIES,   // the selected copies follow the pointer
    DRAG_RECT,     // a rectangle of the art page
    DRAG_PAN,      // the zoomed page or the map follows the pointer
    DRAG_SLIDER,   // a colour component in the palette picker
};

// Linking a doorway: the exit, the room number typed so far, both ways or
// one way, and whether the room behind is being picked on the map.
struct door_link {
    bool active = false;
    int16_t exit = 0;
    std::string typed;
    bool both_ways = true;
    bool on_map = false;
};

struct editor {
    round_session rs;
    int16_t room = 1;  // the room the room and art views show
    view_kind view = VIEW_ROOM;

    int piece = -1;  // the piece that clicks put
    copy_selection selected;
    std::vector<clip_copy> clipboard;
    int grid = 0;  // 0, 8 or 1
    bool walls = false, help = false;
    bool panel_top = true, panel_folded = false;
    bool typing = false;
    int colour = 15, component = 0;
    std::string message;

    drag_kind drag = DRAG_NONE;
    int press_x = 0, press_y = 0;  // window pixels where the button went down
    int drag_x = 0, drag_y = 0;    // page pixels where it went down
    int grab_x = 0, grab_y = 0;    // the grabbed copy's place when it went down
    int mouse_x = -1, mouse_y = -1;
    bool box_adds = false;
    round_design drag_before;
    page_view view_at_press;

    page_view page;  // zoom and pan of the room and art views
    door_link door;
    bool picker = false;
    std::string picker_typed;

    // The map view: the picture, how it is shown, the room under the pointer.
    map_picture map;
    int map_generation = 0;  // counts the pictures drawn
    bool map_dirty = true;
    bool map_fit = true;
    int map_x = 0, map_y = 0;  // the map pixel at the window's top left when not fitted
    int16_t map_hover = -1;
    int16_t delete_asked = -1;

    bool overwrite_asked = false, escape_asked = false, leave = false;

    scratch_round mirror;  // the round as the editor holds it
    scratch_round solo;    // the room alone as room 1
    std::vector<round_problem> findings;        // the room's, or the round's in the map
    std::vector<round_problem> round_findings;  // every finding, the last time the round was checked
    bool round_checked = false;
    int finding = 0;
    round_design checked;
    view_kind checked_view = VIEW_ROOM;
    int16_t checked_room = -1;
    bool ever_checked = false;
    uint64_t changed_at = 0;

    bool page_dirty = true, overlay_dirty = true;
    uint64_t overlay_at = 0;
};

extern editor ed;

// The room in hand, as the round holds it now.
room_design& current_room();
bool in_round(int16_t room);
// Something changed: the page and marks are drawn again and the check runs
// again once the round stands still.
void changed();
void say(const std::string& text);
std::string room_name(int16_t room);
// Applies an edit of the round as one undo step, made in the room in hand.
bool edit(const std::function<bool(round_design&)>& change);
// Goes to a room of the round in the room view.
void open_room(int16_t room);
void show_map();

// The panel: where it stands in the window, and its two lines of text.
constexpr int PANEL_LINES = 2;
int panel_height();
int panel_top_row();
void draw_panel(const std::string& first, const std::string& second, uint32_t second_colour);
// The text cut with "..." where it would pass the right edge.
std::string fitted(const std::string& text, int x);
std::string finding_line();

// Marks of page pixels through the zoom: a pixel, a box filled or framed
// (both corners included), a line between pixel centres.
void view_pixel(int x, int y, uint32_t colour);
void view_fill(int x1, int y1, int x2, int y2, uint32_t colour);
void view_frame(int x1, int y1, int x2, int y2, uint32_t colour);
void view_line(int x1, int y1, int x2, int y2, uint32_t colour);

// The room and art views (editor_room.cpp).
void draw_room_overlay();
void draw_art_overlay();
void on_room_key(int key, int mods);
void on_room_pointer(const pointer_event& e);
void end_drag_on_key();

// The map view (editor_map.cpp).
void draw_map_overlay();
void on_map_key(int key, int mods);
void on_map_pointer(const pointer_event& e);

// The palette picker over the room view (editor_palette.cpp).
void draw_picker();
bool picker_holds(int x, int y);
void on_picker_pointer(const pointer_event& e);
bool on_picker_key(int key);

// Keys every view shares (editor.cpp): true when the key was one of them.
bool on_common_key(int key, int mods);
