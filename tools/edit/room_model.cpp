#include "edit/room_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/settings.h"
#include "gamedata/point_list.h"
#include "gamedata/text_reader.h"

namespace {

bool on_page(int x, int y) { return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT; }

bool on_page(const screen_rect& r) { return on_page(r.x1, r.y1) && on_page(r.x2, r.y2); }

std::string numbers(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }

// Copy k of a piece in the game's drawing order: the first of the file, then
// the others from the last back to the second.
int drawn_copy(int count, int k) { return k == 0 ? 0 : count - k; }

bool same_rect(const screen_rect& a, const screen_rect& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// Whether two rectangles cover the same pixels, their corners in any order.
bool same_pixels(const screen_rect& a, const screen_rect& b) {
    return std::min(a.x1, a.x2) == std::min(b.x1, b.x2) && std::max(a.x1, a.x2) == std::max(b.x1, b.x2) &&
           std::min(a.y1, a.y2) == std::min(b.y1, b.y2) && std::max(a.y1, a.y2) == std::max(b.y1, b.y2);
}

}  // namespace

// The order of pieces and of positions counts, as it decides what is drawn on top; the same copies
// in another order make a different room.
bool operator==(const room_design& a, const room_design& b) {
    if (a.title != b.title || std::memcmp(a.palette, b.palette, sizeof a.palette) != 0 ||
        a.pieces.size() != b.pieces.size())
        return false;
    for (std::size_t i = 0; i < a.pieces.size(); ++i) {
        const room_piece &p = a.pieces[i], &q = b.pieces[i];
        if (!same_rect(p.rect, q.rect) || p.positions.size() != q.positions.size()) return false;
        for (std::size_t k = 0; k < p.positions.size(); ++k)
            if (p.positions[k].x != q.positions[k].x || p.positions[k].y != q.positions[k].y)
                return false;
    }
    return true;
}

room_design empty_room(const rgb6* colours, const std::string& title) {
    room_design room;
    room.title = title.substr(0, ROOM_TITLE_LENGTH);
    for (int i = 0; i < COLOUR_COUNT; ++i) {
        room.palette[i][0] = colours[i].red;
        room.palette[i][1] = colours[i].green;
        room.palette[i][2] = colours[i].blue;
    }
    return room;
}

bool room_from_text(const std::string& text, room_design* room, std::string* reason) {
    // The game's reader keeps the last room's title and colours for what a
    // file leaves out; here that is an empty title and black.
    room_title[0] = '\0';
    std::memset(room_palette, 0, sizeof room_palette);
    text_reader reader;
    open_text(text, reader);
    read_room(reader);
    room_design out;
    out.title = room_title;
    std::memcpy(out.palette, room_palette, sizeof out.palette);
    for (const clip_record& record : clip_records) {
        // Records are taken up to the first unused one, and their order becomes the order of the
        // pieces.
        if (!record.used) break;
        room_piece piece{{record.x1, record.y1, record.x2, record.y2}, {}};
        // The list runs from the file's first position to its last and then
        // back to the second.
        const point_node* first = record.positions->next;
        // The list is a ring closed by its head node, so a head whose next is itself has no
        // positions.
        if (first != record.positions) {
            piece.positions.push_back({first->x, first->y});
            // Walking backwards from the head restores file order: for A B C in the file the ring
            // holds A C B, and this collects A, then B, then C.
            for (const point_node* p = record.positions->prev; p != first; p = p->prev)
                piece.positions.push_back({p->x, p->y});
        }
        out.pieces.push_back(std::move(piece));
    }
    // The positions have been copied out by now, so the checks below can return early without
    // leaving the game's records in use.
    free_room();

    std::string fault;
    for (int i = 0; i < COLOUR_COUNT && fault.empty(); ++i)
        for (int c = 0; c < 3; ++c)
            if (out.palette[i][c] < 0 || out.palette[i][c] > COMPONENT_MAX)
                fault = "colour " + std::to_string(i) + " has a component outside 0 to 63";
    // The first fault found ends the search, and a faulty rectangle hides faults in its positions.
    // Pieces are numbered from 1 in the message, colours from 0.
    for (std::size_t i = 0; i < out.pieces.size() && fault.empty(); ++i) {
        const room_piece& piece = out.pieces[i];
        fault = piece_fault(piece.rect);
        for (const screen_point& p : piece.positions)
            if (fault.empty() && !on_page(p.x, p.y))
                fault = "a position " + numbers(p.x, p.y) + " off the screen";
        if (!fault.empty()) fault = "piece " + std::to_string(i + 1) + ": " + fault;
    }
    // On failure the caller's room is left as it was; reason may be null.
    if (!fault.empty()) {
        if (reason) *reason = fault;
        return false;
    }
    *room = std::move(out);
    return true;
}

// Writes the title, one line for each colour, then each piece as its corners, its positions and a
// closing pair. A piece at 10 20 50 40 with one copy at 5 6 gives those two lines and then -1 -1,
// which cannot be mistaken for a position because positions on the page are not negative.
std::string room_text(const room_design& room) {
    std::string text = room.title + "\n";
    for (const auto& colour : room.palette)
        text += std::to_string(colour[0]) + " " + numbers(colour[1], colour[2]) + "\n";
    for (const room_piece& piece : room.pieces) {
        const screen_rect& r = piece.rect;
        text += numbers(r.x1, r.y1) + " " + numbers(r.x2, r.y2) + "\n";
        for (const screen_point& p : piece.positions) text += numbers(p.x, p.y) + "\n";
        text += "-1 -1\n";
    }
    return text;
}

// Both corners belong to the piece and may come in either order: 10 and 50, or 50 and 10, give 41.
int rect_width(const screen_rect& r) { return std::abs(r.x2 - r.x1) + 1; }
int rect_height(const screen_rect& r) { return std::abs(r.y2 - r.y1) + 1; }

// An empty result means the rectangle is accepted.
std::string piece_fault(const screen_rect& r) {
    if (!on_page(r)) return "a corner off the art page";
    if (imagesize(r.x1, r.y1, r.x2, r.y2) == 0) {
        // Widths round up to whole bytes: 100 pixels need 107 / 8 = 13, so a height of 50 gives 6
        // + 4 * 13 * 50 = 2606.
        const unsigned bytes = 6 + 4 * ((rect_width(r) + 7) / 8) * rect_height(r);
        return "needs an image block of " + std::to_string(bytes) + " bytes, over 65535";
    }
    return "";
}

// The full width must fit, because a copy reaching past the right edge is not drawn, but only the
// top row has to be on the page vertically. The piece must be no wider than the screen, or the
// limits of the first clamp would cross.
screen_point keep_on_page(const screen_rect& piece, int x, int y) {
    x = std::clamp(x, 0, SCREEN_WIDTH - rect_width(piece));
    y = std::clamp(y, 0, SCREEN_HEIGHT - 1);
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// Searches against the drawing order so that the topmost copy wins. Four copies are drawn 0, 3, 2,
// 1 and therefore tried 1, 2, 3, 0. The outputs are untouched when nothing is hit.
bool copy_at(const room_design& room, int x, int y, int* piece, int* position) {
    for (int i = static_cast<int>(room.pieces.size()) - 1; i >= 0; --i) {
        const room_piece& p = room.pieces[i];
        const int count = static_cast<int>(p.positions.size());
        const int w = rect_width(p.rect), h = rect_height(p.rect);
        for (int k = count - 1; k >= 0; --k) {
            const int n = drawn_copy(count, k);
            const screen_point& at = p.positions[n];
            if (at.x + w > SCREEN_WIDTH) continue;  // never drawn
            if (x >= at.x && x < at.x + w && y >= at.y && y < at.y + h) {
                *piece = i;
                *position = n;
                return true;
            }
        }
    }
    return false;
}

// --- Edits of a room ---------------------------------------------------------

namespace {

bool has_copy(const room_design& room, int piece, int position) {
    return piece >= 0 && piece < static_cast<int>(room.pieces.size()) && position >= 0 &&
           position < static_cast<int>(room.pieces[piece].positions.size());
}

bool has_piece(const room_design& room, int piece) {
    return piece >= 0 && piece < static_cast<int>(room.pieces.size());
}

// The room's copies, each marked when it is selected: edits that insert,
// remove or reorder copies carry the marks and read the selection off them.
struct marked_copy {
    screen_point at;
    bool marked;
};
struct marked_piece {
    screen_rect rect;
    std::vector<marked_copy> copies;
};

std::vector<marked_piece> marked(const room_design& room, const copy_selection& selection) {
    std::vector<marked_piece> out;
    for (const room_piece& p : room.pieces) {
        marked_piece m{p.rect, {}};
        for (const screen_point& at : p.positions) m.copies.push_back({at, false});
        out.push_back(std::move(m));
    }
    for (const copy_ref& c : selection)
        if (has_copy(room, c.piece, c.position)) out[c.piece].copies[c.position].marked = true;
    return out;
}

void unmark(room_design& room, const std::vector<marked_piece>& pieces, copy_selection* selection) {
    room.pieces.clear();
    if (selection) selection->clear();
    for (const marked_piece& m : pieces) {
        room_piece p{m.rect, {}};
        for (const marked_copy& c : m.copies) {
            if (c.marked && selection)
                selection->push_back({static_cast<int>(room.pieces.size()), static_cast<int>(p.positions.size())});
            p.positions.push_back(c.at);
        }
        room.pieces.push_back(std::move(p));
    }
}

// Where a new copy goes to be drawn last: second, or first in an empty piece.
void put_on_top(marked_piece& piece, marked_copy copy) {
    const std::size_t n = piece.copies.empty() ? 0 : 1;
    piece.copies.insert(piece.copies.begin() + static_cast<std::ptrdiff_t>(n), copy);
}

int find_piece(const room_design& room, const screen_rect& rect) {
    for (std::size_t i = 0; i < room.pieces.size(); ++i)
        if (same_pixels(room.pieces[i].rect, rect)) return static_cast<int>(i);
    return -1;
}

// The part of (dx, dy) that keeps every copy whole on the page, copy by copy
// from where it stands: x from 0 to 640 less its width, y from 0 to 479.
void keep_group_on_page(const std::vector<std::pair<screen_rect, screen_point>>& copies, int& dx, int& dy) {
    int low_x = -SCREEN_WIDTH, high_x = SCREEN_WIDTH, low_y = -SCREEN_HEIGHT, high_y = SCREEN_HEIGHT;
    for (const auto& [rect, at] : copies) {
        low_x = std::max(low_x, -at.x);
        high_x = std::min(high_x, SCREEN_WIDTH - rect_width(rect) - at.x);
        low_y = std::max(low_y, -at.y);
        high_y = std::min(high_y, SCREEN_HEIGHT - 1 - at.y);
    }
    // A copy that stands past the edge already (the game leaves it out)
    // moves the group no further out on that axis.
    dx = low_x <= high_x ? std::clamp(dx, low_x, high_x) : std::clamp(dx, std::min(0, high_x), std::max(0, low_x));
    dy = low_y <= high_y ? std::clamp(dy, low_y, high_y) : std::clamp(dy, std::min(0, high_y), std::max(0, low_y));
}

std::string full_room() { return "a room holds " + std::to_string(CLIP_RECORDS) + " pieces at most"; }

}  // namespace

bool add_piece(room_design& room, const screen_rect& rect, std::string* message, int* piece) {
    const int found = find_piece(room, rect);
    if (found >= 0) {
        if (piece) *piece = found;
        return true;
    }
    if (static_cast<int>(room.pieces.size()) >= CLIP_RECORDS) {
        if (message) *message = full_room();
        return false;
    }
    const std::string fault = piece_fault(rect);
    if (!fault.empty()) {
        if (message) *message = fault;
        return false;
    }
    room.pieces.push_back({rect, {}});
    if (piece) *piece = static_cast<int>(room.pieces.size()) - 1;
    return true;
}

bool add_copy(room_design& room, int piece, int x, int y, int* position, std::string* message) {
    if (!has_piece(room, piece)) {
        if (message) *message = "no piece to put";
        return false;
    }
    room_piece& q = room.pieces[piece];
    const screen_point at = keep_on_page(q.rect, x, y);
    const int n = q.positions.empty() ? 0 : 1;
    q.positions.insert(q.positions.begin() + n, at);
    if (position) *position = n;
    return true;
}

bool move_copy(room_design& room, int piece, int position, int x, int y) {
    if (!has_copy(room, piece, position)) return false;
    const screen_point at = keep_on_page(room.pieces[piece].rect, x, y);
    screen_point& now = room.pieces[piece].positions[position];
    if (at.x == now.x && at.y == now.y) return false;
    now = at;
    return true;
}

bool remove_copy(room_design& room, int piece, int position) {
    if (!has_copy(room, piece, position)) return false;
    auto& positions = room.pieces[piece].positions;
    positions.erase(positions.begin() + position);
    return true;
}

bool remove_piece(room_design& room, int piece) {
    if (!has_piece(room, piece)) return false;
    room.pieces.erase(room.pieces.begin() + piece);
    return true;
}

bool set_component(room_design& room, int colour, int component, int value) {
    if (colour < 0 || colour >= COLOUR_COUNT || component < 0 || component > 2) return false;
    const auto v = static_cast<int16_t>(std::clamp(value, 0, int{COMPONENT_MAX}));
    if (room.palette[colour][component] == v) return false;
    room.palette[colour][component] = v;
    return true;
}

bool set_title(room_design& room, const std::string& title) {
    const std::string cut = title.substr(0, std::min(title.find('\n'), std::size_t{ROOM_TITLE_LENGTH}));
    if (cut == room.title) return false;
    room.title = cut;
    return true;
}

bool set_palette(room_design& room, const int16_t (&palette)[COLOUR_COUNT][3]) {
    int16_t clamped[COLOUR_COUNT][3];
    for (int i = 0; i < COLOUR_COUNT; ++i)
        for (int c = 0; c < 3; ++c) clamped[i][c] = std::clamp(palette[i][c], int16_t{0}, COMPONENT_MAX);
    if (std::memcmp(clamped, room.palette, sizeof clamped) == 0) return false;
    std::memcpy(room.palette, clamped, sizeof clamped);
    return true;
}

bool operator==(const copy_ref& a, const copy_ref& b) { return a.piece == b.piece && a.position == b.position; }
bool operator<(const copy_ref& a, const copy_ref& b) {
    return a.piece != b.piece ? a.piece < b.piece : a.position < b.position;
}

copy_selection tidy(const room_design& room, copy_selection selection) {
    selection.erase(std::remove_if(selection.begin(), selection.end(),
                                   [&](const copy_ref& c) { return !has_copy(room, c.piece, c.position); }),
                    selection.end());
    std::sort(selection.begin(), selection.end());
    selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
    return selection;
}

screen_rect copy_rect(const room_design& room, const copy_ref& c) {
    const room_piece& p = room.pieces[c.piece];
    const screen_point& at = p.positions[c.position];
    return {at.x, at.y, static_cast<int16_t>(at.x + rect_width(p.rect) - 1),
            static_cast<int16_t>(at.y + rect_height(p.rect) - 1)};
}

namespace {

// The copies the game draws, in the order of the file, that pass the test.
template <typename Test>
copy_selection drawn_copies(const room_design& room, Test test) {
    copy_selection out;
    for (int i = 0; i < static_cast<int>(room.pieces.size()); ++i)
        for (int k = 0; k < static_cast<int>(room.pieces[i].positions.size()); ++k) {
            const screen_rect r = copy_rect(room, {i, k});
            if (r.x2 < SCREEN_WIDTH && test(r)) out.push_back({i, k});
        }
    return out;
}

}  // namespace

copy_selection copies_in_box(const room_design& room, const screen_rect& box) {
    const int x1 = std::min(box.x1, box.x2), x2 = std::max(box.x1, box.x2);
    const int y1 = std::min(box.y1, box.y2), y2 = std::max(box.y1, box.y2);
    return drawn_copies(room, [&](const screen_rect& r) {
        return r.x1 >= x1 && r.x2 <= x2 && r.y1 >= y1 && r.y2 <= y2;
    });
}

copy_selection all_copies(const room_design& room) {
    copy_selection out;
    for (int i = 0; i < static_cast<int>(room.pieces.size()); ++i)
        for (int k = 0; k < static_cast<int>(room.pieces[i].positions.size()); ++k) out.push_back({i, k});
    return out;
}

copy_selection edge_copies(const room_design& room) {
    return drawn_copies(room, [](const screen_rect& r) {
        return r.x1 == 0 || r.y1 == 0 || r.x2 >= play_max_x || r.y2 >= play_max_y;
    });
}

bool move_copies(room_design& room, const copy_selection& selection, int dx, int dy) {
    std::vector<std::pair<screen_rect, screen_point>> group;
    for (const copy_ref& c : tidy(room, selection))
        group.push_back({room.pieces[c.piece].rect, room.pieces[c.piece].positions[c.position]});
    if (group.empty()) return false;
    keep_group_on_page(group, dx, dy);
    if (dx == 0 && dy == 0) return false;
    for (const copy_ref& c : tidy(room, selection)) {
        screen_point& at = room.pieces[c.piece].positions[c.position];
        at = {static_cast<int16_t>(at.x + dx), static_cast<int16_t>(at.y + dy)};
    }
    return true;
}

bool remove_copies(room_design& room, const copy_selection& selection) {
    const copy_selection sorted = tidy(room, selection);
    if (sorted.empty()) return false;
    for (auto c = sorted.rbegin(); c != sorted.rend(); ++c) remove_copy(room, c->piece, c->position);
    return true;
}

bool duplicate_copies(room_design& room, copy_selection& selection, int dx, int dy, std::string* message) {
    const std::vector<clip_copy> clip = copies_of(room, selection);
    if (clip.empty()) {
        if (message) *message = "no copy selected";
        return false;
    }
    return paste_copies(room, clip, dx, dy, &selection, message);
}

bool reorder_piece(room_design& room, int piece, int to, copy_selection* selection) {
    const int count = static_cast<int>(room.pieces.size());
    if (!has_piece(room, piece)) return false;
    to = std::clamp(to, 0, count - 1);
    if (to == piece) return false;
    std::vector<marked_piece> pieces = marked(room, selection ? *selection : copy_selection{});
    marked_piece moving = std::move(pieces[piece]);
    pieces.erase(pieces.begin() + piece);
    pieces.insert(pieces.begin() + to, std::move(moving));
    unmark(room, pieces, selection);
    return true;
}

std::vector<clip_copy> copies_of(const room_design& room, const copy_selection& selection) {
    std::vector<clip_copy> out;
    const copy_selection sorted = tidy(room, selection);
    for (int i = 0; i < static_cast<int>(room.pieces.size()); ++i) {
        const room_piece& p = room.pieces[i];
        const int count = static_cast<int>(p.positions.size());
        for (int k = 0; k < count; ++k) {
            const int n = drawn_copy(count, k);
            if (std::binary_search(sorted.begin(), sorted.end(), copy_ref{i, n}))
                out.push_back({p.rect, p.positions[n]});
        }
    }
    return out;
}

bool paste_copies(room_design& room, const std::vector<clip_copy>& clip, int dx, int dy,
                  copy_selection* pasted, std::string* message) {
    if (clip.empty()) {
        if (message) *message = "nothing to paste";
        return false;
    }
    for (const clip_copy& c : clip) {
        const std::string fault = piece_fault(c.rect);
        if (!fault.empty()) {
            if (message) *message = "not pasted: " + fault;
            return false;
        }
    }
    // Each copy goes on a piece drawn no earlier than the one before it, so
    // the copies cover each other as they did: a piece of the room that
    // holds its rectangle where there is one, else a new one at the end.
    std::vector<marked_piece> pieces = marked(room, {});
    std::vector<int> onto;
    int floor = 0;
    for (const clip_copy& c : clip) {
        int i = floor;
        while (i < static_cast<int>(pieces.size()) && !same_pixels(pieces[i].rect, c.rect)) ++i;
        if (i == static_cast<int>(pieces.size())) pieces.push_back({c.rect, {}});
        onto.push_back(i);
        floor = i;
    }
    if (pieces.size() > static_cast<std::size_t>(CLIP_RECORDS)) {
        if (message)
            *message = "not pasted: " + std::to_string(pieces.size() - room.pieces.size()) +
                       " more pieces would pass " + full_room();
        return false;
    }
    std::vector<std::pair<screen_rect, screen_point>> group;
    for (const clip_copy& c : clip) group.push_back({c.rect, c.at});
    keep_group_on_page(group, dx, dy);
    for (std::size_t k = 0; k < clip.size(); ++k) {
        const screen_point& at = clip[k].at;
        put_on_top(pieces[onto[k]], {{static_cast<int16_t>(at.x + dx), static_cast<int16_t>(at.y + dy)}, true});
    }
    copy_selection out;
    unmark(room, pieces, &out);
    if (pasted) *pasted = out;
    return true;
}

// --- A session of one room ------------------------------------------------------

room_session open_session(const room_design& room, const std::string& text) {
    room_session s;
    s.room = room;
    s.opened = room;
    s.opened_text = text;
    return s;
}

// An unchanged room gives back the text it was opened with, so saving does not reformat the file.
// This also holds after edits have been undone, since contents are compared.
std::string save_text(const room_session& s) {
    if (!s.opened_text.empty() && s.room == s.opened) return s.opened_text;
    return room_text(s.room);
}

bool is_changed(const room_session& s) { return !(s.room == s.opened); }

// Records changes already made to s.room without step, however many, as one undo step. The caller
// passes the copy it took before the first of them.
void commit_change(room_session& s, const room_design& before) {
    if (s.room == before) return;
    s.undo.push_back(before);
    s.redo.clear();
}

namespace {

// An edit of the session's room as one undo step, when it changes the room.
template <typename Edit>
bool stepped(room_session& s, Edit edit) {
    const room_design before = s.room;
    if (!edit(s.room)) return false;
    commit_change(s, before);
    return true;
}

}  // namespace

bool add_piece(room_session& s, const screen_rect& rect, std::string* message, int* piece) {
    return stepped(s, [&](room_design& r) { return add_piece(r, rect, message, piece); });
}

bool add_copy(room_session& s, int piece, int x, int y, int* position, std::string* message) {
    return stepped(s, [&](room_design& r) { return add_copy(r, piece, x, y, position, message); });
}

bool move_copy(room_session& s, int piece, int position, int x, int y) {
    return stepped(s, [&](room_design& r) { return move_copy(r, piece, position, x, y); });
}

bool remove_copy(room_session& s, int piece, int position) {
    return stepped(s, [&](room_design& r) { return remove_copy(r, piece, position); });
}

bool remove_piece(room_session& s, int piece) {
    return stepped(s, [&](room_design& r) { return remove_piece(r, piece); });
}

bool set_component(room_session& s, int colour, int component, int value) {
    return stepped(s, [&](room_design& r) { return set_component(r, colour, component, value); });
}

bool set_title(room_session& s, const std::string& title) {
    return stepped(s, [&](room_design& r) { return set_title(r, title); });
}

namespace {

// Takes the room back from the top of `from`, keeping the one it replaces on
// `to`: undo and redo are the same step in opposite directions.
bool step_back(room_session& s, std::vector<room_design>& from, std::vector<room_design>& to) {
    if (from.empty()) return false;
    // The current room must be put away before it is overwritten. After an edit from A to B, undo
    // puts B on redo and brings back A; redo then does the reverse.
    to.push_back(std::move(s.room));
    s.room = std::move(from.back());
    from.pop_back();
    return true;
}

}  // namespace

bool undo(room_session& s) { return step_back(s, s.undo, s.redo); }

bool redo(room_session& s) { return step_back(s, s.redo, s.undo); }
