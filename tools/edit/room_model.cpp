#include "edit/room_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gamedata/point_list.h"
#include "gamedata/text_reader.h"

namespace {

bool on_page(int x, int y) { return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT; }

bool on_page(const screen_rect& r) { return on_page(r.x1, r.y1) && on_page(r.x2, r.y2); }

std::string numbers(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }

// Copy k of a piece in the game's drawing order: the first of the file, then
// the others from the last back to the second.
int drawn_copy(int count, int k) { return k == 0 ? 0 : count - k; }

void step(room_session& s) {
    s.undo.push_back(s.room);
    s.redo.clear();
}

bool has_copy(const room_session& s, int piece, int position) {
    return piece >= 0 && piece < static_cast<int>(s.room.pieces.size()) && position >= 0 &&
           position < static_cast<int>(s.room.pieces[piece].positions.size());
}

bool same_rect(const screen_rect& a, const screen_rect& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// Whether two rectangles cover the same pixels, their corners in any order.
bool same_pixels(const screen_rect& a, const screen_rect& b) {
    return std::min(a.x1, a.x2) == std::min(b.x1, b.x2) && std::max(a.x1, a.x2) == std::max(b.x1, b.x2) &&
           std::min(a.y1, a.y2) == std::min(b.y1, b.y2) && std::max(a.y1, a.y2) == std::max(b.y1, b.y2);
}

}  // namespace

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
        if (!record.used) break;
        room_piece piece{{record.x1, record.y1, record.x2, record.y2}, {}};
        // The list runs from the file's first position to its last and then
        // back to the second.
        const point_node* first = record.positions->next;
        if (first != record.positions) {
            piece.positions.push_back({first->x, first->y});
            for (const point_node* p = record.positions->prev; p != first; p = p->prev)
                piece.positions.push_back({p->x, p->y});
        }
        out.pieces.push_back(std::move(piece));
    }
    free_room();

    std::string fault;
    for (int i = 0; i < COLOUR_COUNT && fault.empty(); ++i)
        for (int c = 0; c < 3; ++c)
            if (out.palette[i][c] < 0 || out.palette[i][c] > COMPONENT_MAX)
                fault = "colour " + std::to_string(i) + " has a component outside 0 to 63";
    for (std::size_t i = 0; i < out.pieces.size() && fault.empty(); ++i) {
        const room_piece& piece = out.pieces[i];
        fault = piece_fault(piece.rect);
        for (const screen_point& p : piece.positions)
            if (fault.empty() && !on_page(p.x, p.y))
                fault = "a position " + numbers(p.x, p.y) + " off the screen";
        if (!fault.empty()) fault = "piece " + std::to_string(i + 1) + ": " + fault;
    }
    if (!fault.empty()) {
        if (reason) *reason = fault;
        return false;
    }
    *room = std::move(out);
    return true;
}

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

int rect_width(const screen_rect& r) { return std::abs(r.x2 - r.x1) + 1; }
int rect_height(const screen_rect& r) { return std::abs(r.y2 - r.y1) + 1; }

std::string piece_fault(const screen_rect& r) {
    if (!on_page(r)) return "a corner off the art page";
    if (imagesize(r.x1, r.y1, r.x2, r.y2) == 0) {
        const unsigned bytes = 6 + 4 * ((rect_width(r) + 7) / 8) * rect_height(r);
        return "needs an image block of " + std::to_string(bytes) + " bytes, over 65535";
    }
    return "";
}

screen_point keep_on_page(const screen_rect& piece, int x, int y) {
    x = std::clamp(x, 0, SCREEN_WIDTH - rect_width(piece));
    y = std::clamp(y, 0, SCREEN_HEIGHT - 1);
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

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

room_session open_session(const room_design& room, const std::string& text) {
    room_session s;
    s.room = room;
    s.opened = room;
    s.opened_text = text;
    return s;
}

std::string save_text(const room_session& s) {
    if (!s.opened_text.empty() && s.room == s.opened) return s.opened_text;
    return room_text(s.room);
}

bool is_changed(const room_session& s) { return !(s.room == s.opened); }

bool add_piece(room_session& s, const screen_rect& rect, std::string* message, int* piece) {
    for (std::size_t i = 0; i < s.room.pieces.size(); ++i)
        if (same_pixels(s.room.pieces[i].rect, rect)) {
            if (piece) *piece = static_cast<int>(i);
            return true;
        }
    if (static_cast<int>(s.room.pieces.size()) >= CLIP_RECORDS) {
        if (message)
            *message = "a room holds " + std::to_string(CLIP_RECORDS) + " pieces at most";
        return false;
    }
    const std::string fault = piece_fault(rect);
    if (!fault.empty()) {
        if (message) *message = fault;
        return false;
    }
    step(s);
    s.room.pieces.push_back({rect, {}});
    if (piece) *piece = static_cast<int>(s.room.pieces.size()) - 1;
    return true;
}

bool add_copy(room_session& s, int piece, int x, int y, int* position, std::string* message) {
    if (piece < 0 || piece >= static_cast<int>(s.room.pieces.size())) {
        if (message) *message = "no piece to put";
        return false;
    }
    const screen_point at = keep_on_page(s.room.pieces[piece].rect, x, y);
    step(s);
    room_piece& q = s.room.pieces[piece];
    const int n = q.positions.empty() ? 0 : 1;
    q.positions.insert(q.positions.begin() + n, at);
    if (position) *position = n;
    return true;
}

bool move_copy(room_session& s, int piece, int position, int x, int y) {
    if (!has_copy(s, piece, position)) return false;
    const screen_point at = keep_on_page(s.room.pieces[piece].rect, x, y);
    const screen_point& now = s.room.pieces[piece].positions[position];
    if (at.x == now.x && at.y == now.y) return false;
    step(s);
    s.room.pieces[piece].positions[position] = at;
    return true;
}

bool remove_copy(room_session& s, int piece, int position) {
    if (!has_copy(s, piece, position)) return false;
    step(s);
    auto& positions = s.room.pieces[piece].positions;
    positions.erase(positions.begin() + position);
    return true;
}

bool remove_piece(room_session& s, int piece) {
    if (piece < 0 || piece >= static_cast<int>(s.room.pieces.size())) return false;
    step(s);
    s.room.pieces.erase(s.room.pieces.begin() + piece);
    return true;
}

bool set_component(room_session& s, int colour, int component, int value) {
    if (colour < 0 || colour >= COLOUR_COUNT || component < 0 || component > 2) return false;
    const auto v = static_cast<int16_t>(std::clamp(value, 0, int{COMPONENT_MAX}));
    if (s.room.palette[colour][component] == v) return false;
    step(s);
    s.room.palette[colour][component] = v;
    return true;
}

bool set_title(room_session& s, const std::string& title) {
    const std::string cut = title.substr(0, std::min(title.find('\n'), std::size_t{ROOM_TITLE_LENGTH}));
    if (cut == s.room.title) return false;
    step(s);
    s.room.title = cut;
    return true;
}

void commit_change(room_session& s, const room_design& before) {
    if (s.room == before) return;
    s.undo.push_back(before);
    s.redo.clear();
}

namespace {

// Takes the room back from the top of `from`, keeping the one it replaces on
// `to`: undo and redo are the same step in opposite directions.
bool step_back(room_session& s, std::vector<room_design>& from, std::vector<room_design>& to) {
    if (from.empty()) return false;
    to.push_back(std::move(s.room));
    s.room = std::move(from.back());
    from.pop_back();
    return true;
}

}  // namespace

bool undo(room_session& s) { return step_back(s, s.undo, s.redo); }

bool redo(room_session& s) { return step_back(s, s.redo, s.undo); }
