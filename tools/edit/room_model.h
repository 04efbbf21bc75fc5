// The room editor's model: a room's title, colours and pieces as plain
// values, the edits made to it with their undo and redo, and the canonical
// room file text. No window and no pages: the editor's screen draws from it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/room.h"
#include "platform/graphics.h"

// A piece: a rectangle of the art page and the places it is put at, in the
// order of the file.
struct room_piece {
    screen_rect rect;
    std::vector<screen_point> positions;
};

struct room_design {
    std::string title;
    int16_t palette[COLOUR_COUNT][3];
    std::vector<room_piece> pieces;
};
bool operator==(const room_design& a, const room_design& b);

// The largest colour component of a room file.
constexpr int16_t COMPONENT_MAX = 63;

// An empty room with the given colours and title.
room_design empty_room(const rgb6* colours, const std::string& title);

// The room of a room file's text as the game reads it, or false with the
// reason when the game would refuse it.
bool room_from_text(const std::string& text, room_design* room, std::string* reason);
// The canonical text: the title line, one line "R G B" for each colour, then
// each piece as "X1 Y1 X2 Y2", its positions "X Y" a line, and "-1 -1".
std::string room_text(const room_design& room);

// The width and height of a rectangle with its corners in either order.
int rect_width(const screen_rect& r);
int rect_height(const screen_rect& r);
// An empty reason when the rectangle can be a piece: on the art page and
// small enough for one image block.
std::string piece_fault(const screen_rect& r);

// A position that keeps a piece of that size whole on the page: x so that
// its right edge stays at or left of 639 (the game leaves out a copy past
// it), y from 0 to 479.
screen_point keep_on_page(const screen_rect& piece, int x, int y);

// The copy on top at page pixel (x, y), in the order the game draws: false
// when no copy covers it.
bool copy_at(const room_design& room, int x, int y, int* piece, int* position);

// --- Edits of a room ---------------------------------------------------------
// Each changes the room and returns true, or changes nothing and returns
// false, saying why in *message where a reason is worth telling. Piece and
// position numbers count from 0.

// The piece that holds the rectangle: one already there (corners in either
// order), which leaves the room as it is, else a new one at the end of the
// file. False when the rectangle cannot be a piece or the room is full.
bool add_piece(room_design& room, const screen_rect& rect, std::string* message, int* piece);
// A new copy is drawn over all the others: it goes second in the file, the
// place the game draws last (first when the piece has no copy yet).
bool add_copy(room_design& room, int piece, int x, int y, int* position, std::string* message);
bool move_copy(room_design& room, int piece, int position, int x, int y);
bool remove_copy(room_design& room, int piece, int position);
bool remove_piece(room_design& room, int piece);
bool set_component(room_design& room, int colour, int component, int value);
bool set_title(room_design& room, const std::string& title);
bool set_palette(room_design& room, const int16_t (&palette)[COLOUR_COUNT][3]);

// Several copies at once: a selection names copies by piece and position,
// sorted and without repeats. Edits that renumber copies give the selection
// back as it stands after them.
struct copy_ref {
    int piece, position;
};
bool operator==(const copy_ref& a, const copy_ref& b);
bool operator<(const copy_ref& a, const copy_ref& b);
using copy_selection = std::vector<copy_ref>;

// The selection sorted, without repeats or copies the room does not hold.
copy_selection tidy(const room_design& room, copy_selection selection);
// The copies drawn wholly inside the box (corners in either order).
copy_selection copies_in_box(const room_design& room, const screen_rect& box);
// Every copy of the room.
copy_selection all_copies(const room_design& room);
// The copies that touch the edge of the play area (its border walls).
copy_selection edge_copies(const room_design& room);
// A copy's page rectangle, both corners included.
screen_rect copy_rect(const room_design& room, const copy_ref& copy);

// Moves the copies together by (dx, dy), as far as all of them stay whole
// on the page.
bool move_copies(room_design& room, const copy_selection& selection, int dx, int dy);
bool remove_copies(room_design& room, const copy_selection& selection);
// A new copy of each, offset by (dx, dy) and drawn over all others; the
// selection becomes the new copies.
bool duplicate_copies(room_design& room, copy_selection& selection, int dx, int dy,
                      std::string* message);
// Moves a piece to place `to` of the drawing order (0 is drawn first, under
// every other piece); the selection follows its copies.
bool reorder_piece(room_design& room, int piece, int to, copy_selection* selection);

// Copies taken out of a room, to be pasted into it or another room of the
// round: each its piece's rectangle and its place, in drawing order.
struct clip_copy {
    screen_rect rect;
    screen_point at;
};
std::vector<clip_copy> copies_of(const room_design& room, const copy_selection& selection);
// Puts the copies into the room, offset by (dx, dy), drawn in the order
// they were taken, each over its piece's other copies: on the piece that
// holds its rectangle where that keeps the order, else on a new piece at the
// end. Refused whole when the new pieces would pass 20. The selection
// becomes the pasted copies.
bool paste_copies(room_design& room, const std::vector<clip_copy>& clip, int dx, int dy,
                  copy_selection* pasted, std::string* message);

// An editing session: the room, what it was when opened, and the undo and
// redo stacks of whole rooms (a room is a few hundred bytes).
struct room_session {
    room_design room;
    room_design opened;
    std::string opened_text;  // the file's bytes as opened; empty for a new room
    std::vector<room_design> undo;
    std::vector<room_design> redo;
};

room_session open_session(const room_design& room, const std::string& text);
// The text that Save writes: the file as it was opened while the room is
// unchanged from it, the canonical text otherwise.
std::string save_text(const room_session& session);
bool is_changed(const room_session& session);

// The same edits on a session, each one undo step.
// A rectangle a piece already holds, its corners in either order, picks
// that piece: no step, and no second record of the same pixels. *piece is
// the piece taken or picked.
bool add_piece(room_session& s, const screen_rect& rect, std::string* message, int* piece = nullptr);
bool add_copy(room_session& s, int piece, int x, int y, int* position, std::string* message);
bool move_copy(room_session& s, int piece, int position, int x, int y);
bool remove_copy(room_session& s, int piece, int position);
bool remove_piece(room_session& s, int piece);
bool set_component(room_session& s, int colour, int component, int value);
bool set_title(room_session& s, const std::string& title);

// A change made in steps (a drag): `before` is the room when it began; one
// undo step if the room now differs from it.
void commit_change(room_session& s, const room_design& before);

bool undo(room_session& s);
bool redo(room_session& s);
