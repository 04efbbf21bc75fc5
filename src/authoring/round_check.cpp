/*
 * Checks a round's artwork, maze and room files by reading them as the game does, and collects the
 * faults as problems with a file, a line and sometimes a rectangle. check_round drives it: it
 * checks the artwork, reads the maze, walks the exits from room 1 to find the rooms, then reads
 * each room file and, if that was sound, draws the room and examines its pixels. The drawing works
 * through the game's globals and pages, so check_round saves the globals first and restores them
 * at the end. Order matters, because pixel checks read whatever page is active.
 */
#include "authoring/round_check.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <queue>
#include <set>

#include "core/program_end.h"
#include "core/settings.h"
#include "gamedata/artwork.h"
#include "gamedata/door_table.h"
#include "gamedata/file_names.h"
#include "gamedata/maze.h"
#include "gamedata/room.h"
#include "gamedata/text_reader.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "play/creatures.h"
#include "authoring/door_contrast.h"
#include "play/doors.h"
#include "play/play_screen.h"
#include "play/player.h"
#include "play/status_bar.h"

namespace {

using problem_list = std::vector<round_problem>;

// The separate declaration carries the attribute that lets the compiler check arguments against
// the pattern; a definition can't take it in this place. Results longer than 319 characters are
// cut.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    char text[320];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// Exits by exit code, doors by door number; an edge's door is its exit XOR 1.
const char* const EXIT_NAMES[4] = {"top", "bottom", "right", "left"};
const char* const DOOR_NAMES[4] = {"bottom", "top", "left", "right"};
// The checks turn a door into its exit with d ^ 1. Renumbering either set of codes stops the build
// here, where it would otherwise pair doors with the wrong exits.
static_assert((EXIT_TOP ^ 1) == DOOR_TOP && (EXIT_BOTTOM ^ 1) == DOOR_BOTTOM &&
              (EXIT_RIGHT ^ 1) == DOOR_RIGHT && (EXIT_LEFT ^ 1) == DOOR_LEFT);
const char* const COMPONENT_NAMES[3] = {"red", "green", "blue"};

// Puts one file's name on problems and appends them to a list it does not own. Several sinks can
// therefore fill the same list, in the order the checks run, as long as the list outlives them.
struct problem_sink {
    problem_list& list;
    std::string file;
    void add(int line, std::string text) { list.push_back({file, line, std::move(text)}); }
    // The rectangle includes both corners, so a fault at a single pixel passes the same point
    // twice.
    void add_at(int line, std::string text, int x1, int y1, int x2, int y2) {
        list.push_back({file, line, std::move(text), x1, y1, x2, y2});
    }
    // The numbers ended short: at text that is not a number, or at the end
    // of the file where `what` should have followed.
    void stopped(const file_numbers& numbers, const std::string& what) {
        if (numbers.ended_at_text)
            add(numbers.end_line, format("\"%s\" is not a number", numbers.end_text.c_str()));
        else
            add(numbers.end_line, "the file ends " + what);
    }
};

// A room file as the game reads it.
struct put_place {
    int16_t x, y;
    int line;
};
// A rectangle of the page and the places it is copied to. The corners may come in either order, as
// the width and height are taken from absolute differences; a put position is the copy's top left.
struct piece {
    int16_t x1, y1, x2, y2;
    int width, height;
    int line;
    std::vector<put_place> puts;  // in the file's order
};
struct room_file {
    bool sound = false;  // read through with nothing the game ends on or misreads
    std::string title;
    int16_t palette[16][3] = {};
    // The line of each colour's red component, kept so that contrast faults found after drawing
    // can still point into the file.
    int palette_line[16] = {};
    std::vector<piece> pieces;
};

// Columns end at play_max_x, but rows may go on below the play area to the last row of the screen.
bool on_page(int x, int y) { return x >= 0 && x <= play_max_x && y >= 0 && y < SCREEN_HEIGHT; }

// `why` says how play comes to the room. The game's reading, told piece by
// piece up to the first thing it would end on or misread.
room_file read_room(const std::string& name, const std::string& why, problem_list& list) {
    // sound starts out false and is set just before the final return, so an early return hands
    // back a room that will not be drawn.
    room_file room;
    problem_sink out{list, name};
    text_reader reader;
    if (!open_text_file(name.c_str(), ROOM_FILE_LIMIT, reader)) {
        out.add(0, "can't open the room file (" + why + ")");
        return room;
    }
    const room_reading text = read_room_text(reader);
    if (!text.has_title) {
        out.add(0,
                "the file is empty: the room would keep the title and colours of the room "
                "shown before it");
        return room;
    }
    room.title = text.title;
    const std::vector<file_number>& numbers = text.numbers.list;
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) {
            // Colours lie three numbers apart: colour 5's blue is number 3 * 5 + 2 = 17. If 17
            // numbers were read, 0 to 16 are there and the complaint names exactly that component.
            const int k = 3 * i + c;
            if (k >= text.palette_read) {
                out.stopped(text.numbers,
                            format("within the palette, before colour %d's %s", i, COMPONENT_NAMES[c]));
                return room;
            }
            const file_number& number = numbers[static_cast<std::size_t>(k)];
            if (c == 0) room.palette_line[i] = number.line;
            if (number.value < 0 || number.value > 63) {
                out.add(number.line, format("colour %d's %s %s is outside 0 to 63", i,
                                            COMPONENT_NAMES[c], number.text.c_str()));
                return room;
            }
            room.palette[i][c] = number.value;
        }
    for (const room_piece_reading& read : text.pieces) {
        piece p{};
        // Set before the corners are tested, from the piece's first number, so faults of the whole
        // rectangle point to where it begins.
        p.line = numbers[static_cast<std::size_t>(read.at)].line;
        if (read.corners_read < 4) {
            out.stopped(text.numbers, "within a piece's rectangle");
            return room;
        }
        p.x1 = read.x1;
        p.y1 = read.y1;
        p.x2 = read.x2;
        p.y2 = read.y2;
        if (!on_page(p.x1, p.y1) || !on_page(p.x2, p.y2)) {
            out.add(p.line, format("the piece's rectangle (%d,%d)-(%d,%d) lies off the page", p.x1,
                                   p.y1, p.x2, p.y2));
            return room;
        }
        p.width = std::abs(p.x2 - p.x1) + 1;
        p.height = std::abs(p.y2 - p.y1) + 1;
        // By the formula in the message, a piece 640 wide and 204 high takes 6 + 4 * 80 * 204 =
        // 65286 bytes and fits; one more row makes 65606. A width that is no multiple of 8 is
        // rounded up to whole bytes.
        if (imagesize(p.x1, p.y1, p.x2, p.y2) == 0) {
            out.add(p.line,
                    format("the piece (%d,%d)-(%d,%d) takes %ld bytes, more than an "
                           "image block's 65535",
                           p.x1, p.y1, p.x2, p.y2, 6 + 4L * ((p.width + 7) / 8) * p.height));
            return room;
        }
        for (const room_place_reading& place : read.places) {
            const int line = numbers[static_cast<std::size_t>(place.at)].line;
            if (!place.whole) {
                out.stopped(text.numbers, "within a put position");
                return room;
            }
            if (!on_page(place.x, place.y)) {
                out.add(line, format("the put position (%d, %d) lies off the page", place.x, place.y));
                return room;
            }
            // A copy past the last row is only cut off; one past the right
            // edge is left out without a word.
            if (place.x + p.width - 1 >= SCREEN_WIDTH)
                out.add(line, format("the piece put at (%d, %d) would pass the right edge at x %d: "
                                     "the game leaves it out",
                                     place.x, place.y, place.x + p.width - 1));
            // A put past the right edge is reported but still kept, and the reading goes on.
            // covering_line repeats the edge test and passes over it.
            p.puts.push_back({place.x, place.y, line});
        }
        // The numbers ran out before the "-1 -1" that ends the places, or
        // just after its "-1": the end of the file is fine, text is not.
        if ((read.marker_at < 0 || !read.marker_whole) && text.numbers.ended_at_text) {
            out.stopped(text.numbers, "");
            return room;
        }
        room.pieces.push_back(std::move(p));
    }
    if (text.pieces.size() < static_cast<std::size_t>(CLIP_RECORDS)) {
        // The numbers ran out at the start of a piece: text there is a fault.
        if (text.numbers.ended_at_text && text.numbers_used >= numbers.size()) {
            out.stopped(text.numbers, "");
            return room;
        }
    } else if (const int line = text.numbers.line_after(text.numbers_used)) {
        // This fault does not end the reading: the first CLIP_RECORDS pieces are complete, so the
        // room stays sound and is still drawn.
        out.add(line, format("a piece after the first %d: a room holds %d and nothing from "
                             "here on is read",
                             CLIP_RECORDS, CLIP_RECORDS));
    }
    room.sound = true;
    return room;
}

// The line of the put that gives the pixel (x, y) its final colour, 0 when
// no piece covers it. Records are drawn in table order, a record's positions
// first, last, then backwards to the second, and a later put covers earlier ones.
int covering_line(const room_file& room, int x, int y) {
    // Each later match overwrites the earlier one, so the loops must follow the drawing order
    // exactly. A result of 0 also suits problem_sink, where it means no particular line.
    int line = 0;
    for (const piece& p : room.pieces) {
        const std::size_t n = p.puts.size();
        for (std::size_t k = 0; k < n; ++k) {
            // With four puts, k runs 0, 1, 2, 3 and picks 0, 3, 2, 1. In that order the second put
            // in the file lies on top of the others.
            const put_place& put = p.puts[k == 0 ? 0 : n - k];
            if (put.x + p.width - 1 >= SCREEN_WIDTH) continue;
            if (x >= put.x && x < put.x + p.width && y >= put.y && y < put.y + p.height)
                line = put.line;
        }
    }
    return line;
}

// The maze file as the game reads it.
struct maze_file {
    bool sound = false;  // a goal from 2 on and rows read with nothing the game ends on
    int goal = 0;
    // One slot more than ROOM_LIMIT, because the goal may equal it and rows may name any room up
    // to the goal.
    bool listed[ROOM_LIMIT + 1] = {};
    // Indexed by room, then by exit code: top, bottom, right, left. It means something only where
    // listed is true.
    int16_t exits[ROOM_LIMIT + 1][4] = {};
    int exit_line[ROOM_LIMIT + 1][4] = {};
};

maze_file read_maze(const std::string& name, problem_list& list) {
    // The goal comes first, then rows of five numbers: a room and its four exits. A number out of
    // range or a row cut short returns a maze that is not sound, while repeated or surplus rows
    // are reported and reading goes on.
    maze_file maze;
    problem_sink out{list, name};
    text_reader reader;
    if (!open_text_file(name.c_str(), MAZE_FILE_LIMIT, reader)) {
        out.add(0, "can't open the maze file");
        return maze;
    }
    const maze_reading text = read_maze_text(reader);
    const std::vector<file_number>& numbers = text.numbers.list;
    if (text.goal_at < 0) {
        if (text.numbers.ended_at_text)
            out.stopped(text.numbers, "");
        else
            out.add(0, "the file is empty: it names no goal room");
        return maze;
    }
    const file_number& goal = numbers[static_cast<std::size_t>(text.goal_at)];
    if (goal.value < 0 || goal.value > ROOM_LIMIT) {
        out.add(goal.line, format("the goal room %s is outside 0 to %d", goal.text.c_str(), ROOM_LIMIT));
        return maze;
    }
    // Stored before the test below, so a maze that is not sound may carry goal 0 or 1. check_round
    // passes the goal on in either case.
    maze.goal = goal.value;
    if (goal.value < 2) {
        out.add(goal.line, format("the goal room %d leaves no room to play: play starts in room 1, "
                                  "which must come before the goal",
                                  goal.value));
        return maze;
    }
    // 0 means that no row has named the room yet.
    int row_line[ROOM_LIMIT + 1] = {};
    std::size_t rows = 0;
    for (const maze_row_reading& row : text.rows) {
        if (row.read == 0) {
            // The numbers ended where a row would start: text there is a fault.
            if (text.numbers.ended_at_text) {
                out.stopped(text.numbers, "within a row");
                return maze;
            }
            // A maze with fewer rows than rooms is accepted here. check_round complains about a
            // missing row when the walk from room 1 reaches that room.
            break;
        }
        if (row.read < 5) {
            out.stopped(text.numbers, "within a row");
            return maze;
        }
        for (int k = 0; k < 5; ++k) {
            const file_number& number = numbers[static_cast<std::size_t>(row.at[k])];
            // This bound protects the tables: a room or exit that passes is at most the goal,
            // which is at most ROOM_LIMIT, so it can index listed, exits and distance without
            // another test.
            if (row.number[k] < 0 || row.number[k] > goal.value) {
                out.add(number.line,
                        format("%s is outside 0 to the goal room %d", number.text.c_str(), goal.value));
                return maze;
            }
        }
        ++rows;
        const int room = row.number[0];
        const int line = numbers[static_cast<std::size_t>(row.at[0])].line;
        if (row_line[room])
            out.add(line, format("a second row for room %d (the first is on line %d): the "
                                 "later one counts",
                                 room, row_line[room]));
        // The second row's exits replace the first's below, and its line becomes the one a third
        // row is compared with.
        row_line[room] = line;
        maze.listed[room] = true;
        for (int e = 0; e < 4; ++e) {
            maze.exits[room][e] = row.number[1 + e];
            maze.exit_line[room][e] = numbers[static_cast<std::size_t>(row.at[1 + e])].line;
        }
    }
    // A goal of 12 allows 13 rows, for rooms 0 to 12, and repeated rows count towards them. Only a
    // full set can have a row left over, so shorter files skip the test.
    if (rows > static_cast<std::size_t>(goal.value))
        if (const int line = text.numbers.line_after(text.numbers_used))
            out.add(line, format("a row after the first %d: the maze of goal room %d has %d rows "
                                 "and nothing from here on is read",
                                 goal.value + 1, goal.value, goal.value + 1));
    maze.sound = true;
    return maze;
}

// Shows the room as the game does; false, with a problem, if the game would end.
bool show(int16_t room, problem_sink& out) {
    // Catching the game's exit here turns it into a problem of this room, and the rooms after it
    // are still checked.
    try {
        show_room(room);
        return true;
    } catch (const program_exit&) {
        out.add(0, "the game ends on this room");
        return false;
    }
}

// The wall rule over the play area, or the part of it in `area`: 1 where
// is_wall_pixel answers 1.
void map_walls(std::vector<uint8_t>& wall, const screen_rect& area) {
    // Only the rows are cut to the play area. The columns of `area` must already lie within it,
    // since the index would otherwise run on into a neighbouring row.
    const int width = play_max_x + 1;
    for (int y = area.y1; y <= std::min<int>(area.y2, play_max_y); ++y)
        for (int x = area.x1; x <= area.x2; ++x)
            wall[static_cast<std::size_t>(y) * width + x] =
                static_cast<uint8_t>(is_wall_pixel(x, y));
}
// Reads the page as it stands, so the room must have been shown with its doors in the wanted
// state.
std::vector<uint8_t> wall_map() {
    std::vector<uint8_t> wall(static_cast<std::size_t>(play_max_x + 1) * (play_max_y + 1));
    map_walls(wall, {0, 0, play_max_x, play_max_y});
    return wall;
}

// For every place q at which a ring fits in the play area, bit r set when
// the ring point r around q is a wall pixel. The wall map holds only 0 and
// 1, so eight places are shifted into their bits at a time.
std::vector<uint8_t> ring_walls(const std::vector<uint8_t>& wall) {
    const int width = play_max_x + 1, height = play_max_y + 1;
    std::vector<uint8_t> ring(wall.size(), 0);
    for (int r = 0; r < 8; ++r) {
        const int dx = ring_offsets[r].dx, dy = ring_offsets[r].dy;
        // The border of three keeps ring points inside the map. Places in it keep the value 0,
        // which reads as no wall around them.
        for (int y = 3; y < height - 3; ++y) {
            // Offset by the ring point, so that from[x] is the wall pixel at point r around the
            // place to[x] stands for.
            const uint8_t* from = &wall[static_cast<std::size_t>(y + dy) * width + dx];
            uint8_t* to = &ring[static_cast<std::size_t>(y) * width];
            int x = 3;
            for (; x + 8 <= width - 3; x += 8) {
                uint64_t bits, sum;
                // memcpy reads and writes eight bytes at an address that need not be aligned for a
                // uint64_t.
                std::memcpy(&bits, from + x, 8);
                std::memcpy(&sum, to + x, 8);
                // Each byte of bits is 0 or 1 and r is at most 7, so the shift takes 1 no higher
                // than 128 and does not spill into the next place's byte.
                sum |= bits << r;
                std::memcpy(to + x, &sum, 8);
            }
            // The fewer than eight columns left at the end of the row, one at a time.
            for (; x < width - 3; ++x) to[x] = static_cast<uint8_t>(to[x] | from[x] << r);
        }
    }
    return ring;
}

// Whether a player whose centre stands at (x, y) can walk to a place where
// exit_at reports `exit`, under the game's step rule: a step in direction d
// to q is refused when one of the ring points of row d of probe_order around
// q is a wall pixel; otherwise the centre moves to q, kept PLAYER_MARGIN
// inside the play area. A best-first search, led by the distance to the
// places of the exit, finds an open path without visiting most of the room.
bool reaches_exit(const std::vector<uint8_t>& ring, int start_x, int start_y, int16_t exit) {
    const int width = play_max_x + 1, height = play_max_y + 1;
    const int low = PLAYER_MARGIN, high_x = play_max_x - PLAYER_MARGIN,
              high_y = play_max_y - PLAYER_MARGIN;
    // A player stands at an exit only pressed against an edge of its range.
    int box_x1 = width, box_y1 = height, box_x2 = -1, box_y2 = -1;
    // Grows a box around the places on the edge of the range that report the exit. The box steers
    // the search, while exit_at alone decides when it has arrived.
    auto note = [&](int x, int y) {
        if (exit_at(static_cast<int16_t>(x), static_cast<int16_t>(y)) != exit) return;
        box_x1 = std::min(box_x1, x);
        box_y1 = std::min(box_y1, y);
        box_x2 = std::max(box_x2, x);
        box_y2 = std::max(box_y2, y);
    };
    for (int x = low; x <= high_x; ++x) {
        note(x, low);
        note(x, high_y);
    }
    for (int y = low; y <= high_y; ++y) {
        note(low, y);
        note(high_x, y);
    }
    // No place on the edge reports this exit, so no walk could end there.
    if (box_x2 < 0) return false;
    // The guess orders the search and nothing else. A poor one costs time but can't change the
    // answer, because a failed search has gone through all the places it could reach.
    auto guess = [&](int x, int y) {
        const int dx = std::max({0, box_x1 - x, x - box_x2});
        const int dy = std::max({0, box_y1 - y, y - box_y2});
        return std::max(dx, dy);  // steps, diagonals included
    };
    // One mask for each direction, so that a step is tested with a single AND. A row of
    // probe_order holding the points 0, 1 and 7 would give 1 + 2 + 128 = 131.
    uint8_t probed[8] = {};
    for (int d = 0; d < 8; ++d)
        for (int16_t r : probe_order[d]) probed[d] = static_cast<uint8_t>(probed[d] | 1u << r);
    std::vector<uint8_t> seen(ring.size(), 0);
    // Bucket h holds the places h steps from the box by the guess. A guess is smaller than the
    // larger side of the play area, so width + height buckets are enough.
    std::vector<std::vector<int>> waiting(static_cast<std::size_t>(width + height));
    std::size_t nearest = static_cast<std::size_t>(guess(start_x, start_y));
    waiting[nearest].push_back(start_y * width + start_x);
    seen[static_cast<std::size_t>(start_y) * width + start_x] = 1;
    for (;;) {
        while (nearest < waiting.size() && waiting[nearest].empty()) ++nearest;
        // All buckets are empty: what can be reached from the start has been visited without
        // meeting the exit.
        if (nearest == waiting.size()) return false;
        // Taking the newest place of the nearest bucket follows one promising path onward. The
        // path found need not be the shortest, which does not matter for a yes or no answer.
        const int at = waiting[nearest].back();
        waiting[nearest].pop_back();
        const int x = at % width, y = at / width;
        if (exit_at(static_cast<int16_t>(x), static_cast<int16_t>(y)) == exit) return true;
        for (int d = 0; d < 8; ++d) {
            const int qx = x + direction_steps[d].dx, qy = y + direction_steps[d].dy;
            // Walls are tested around q before it is clamped, as the step rule has it. q may lie
            // one pixel outside the player's range.
            if (ring[static_cast<std::size_t>(qy) * width + qx] & probed[d]) continue;
            // Clamping lets a diagonal step slide along the edge: from x = low, a step of (-1, 1)
            // ends at (low, y + 1).
            const int nx = std::clamp(qx, low, high_x), ny = std::clamp(qy, low, high_y);
            uint8_t& mark = seen[static_cast<std::size_t>(ny) * width + nx];
            if (mark) continue;
            // Marked when queued, not when taken out, so a place enters the buckets once.
            mark = 1;
            const std::size_t h = static_cast<std::size_t>(guess(nx, ny));
            waiting[h].push_back(ny * width + nx);
            // A step towards the exit lands in a nearer bucket. If nearest did not move back, the
            // scan above would pass over it and the search could end without having tried it.
            nearest = std::min(nearest, h);
        }
    }
}

void check_title(const room_file& room, problem_sink& out) {
    // sizeof counts the terminator of " Room", so 5 characters are taken off; a size of 20 would
    // leave 15 for the title.
    constexpr int shown = ROOM_TEXT_SIZE - static_cast<int>(sizeof " Room" - 1);
    if (room.title.size() > static_cast<std::size_t>(shown)) {
        out.add(1, format("the title is %zu characters long: the bar forms \"%%s Room\" in %d, "
                          "which leaves %d for the title",
                          room.title.size(), ROOM_TEXT_SIZE, shown));
        return;
    }
    char text[ROOM_TEXT_SIZE + 1];
    std::snprintf(text, sizeof text, "%s Room", room.title.c_str());
    // textwidth measures in the current style, so the style has to be set before the width is
    // asked for.
    settextstyle(SMALL_FONT, HORIZ_DIR, 5);
    // The text ends at a fixed x and grows to the left, so a longer title starts nearer the gauge.
    // One starting exactly at the bound is accepted.
    const int left = ROOM_TEXT_RIGHT - textwidth(text);
    const int bound = GAUGE_FRAME.x2 + ROOM_TEXT_GAP;
    if (left < bound)
        out.add(1, format("\"%s\" reaches from x %d to %d on the bar, over the score and gauge: it "
                          "must start at x %d or right of it",
                          text, left, ROOM_TEXT_RIGHT, bound));
}

void check_contrast(const room_file& room, bool play_room, problem_sink& out) {
    // In a play room the colours from WANDERER_COLOUR up to 15 must stand out from colour 0; on
    // the title screen colour 15 alone is tested. Colour 15 is held to the player's limit, the
    // others to the creatures'.
    for (int c = play_room ? WANDERER_COLOUR : 15; c <= 15; ++c) {
        const double need = c == 15 ? PLAYER_CONTRAST : CREATURE_CONTRAST;
        const double distance = colour_distance(room.palette[c], room.palette[0]);
        if (distance < need) {
            const int16_t* p = room.palette[c];
            const int16_t* floor = room.palette[0];
            out.add(room.palette_line[c],
                    format("colour %d (%d %d %d) is too close to the floor colour 0 (%d %d %d): "
                           "distance %.1f, at least %.0f needed",
                           c, p[0], p[1], p[2], floor[0], floor[1], floor[2], distance, need));
        }
    }
}

// The door frames as put on page 0.
bool in_door_frame(int x, int y) {
    // Moves each frame's rectangle from the art page to where it is put. check_play_room leaves
    // these pixels out of its stray colour search, since check_fixed_places examines the frames
    // themselves.
    for (int d = 0; d < 4; ++d) {
        const screen_rect& source = DOOR_FRAME_PLACES[d];
        const int left = door_frame_positions[d].x, top = door_frame_positions[d].y;
        if (x >= left && x <= left + source.x2 - source.x1 && y >= top &&
            y <= top + source.y2 - source.y1)
            return true;
    }
    return false;
}

// A play room as entered (every door closed), and crossed with every door open.
void check_play_room(int16_t room_number, const room_file& room, const bool has_exit[4],
                     const int16_t exit_to[4], problem_sink& out, room_detour& detour) {
    // The door states must be cleared before the room is shown, because the checks down to the
    // wall map read it with closed doors. The room number has to be below ROOM_LIMIT to index the
    // table.
    for (int d = 0; d < 4; ++d) door_open[room_number][d] = 0;
    if (!show(room_number, out)) return;
    const int width = play_max_x + 1;
    const int start_x = play_max_x / 2, start_y = play_max_y / 2;

    // Cleared by the first wall pixel under the player. That also ends both loops, so the start
    // gives one problem at most, and it holds back the path checks further down.
    bool start_clear = true;
    // A little wider than the plain radius squared: for a radius of 5 the limit is 30, so (5, 2)
    // with 29 belongs to the disc and (5, 3) with 34 does not.
    constexpr int reach = PLAYER_RADIUS * PLAYER_RADIUS + PLAYER_RADIUS;  // the circle's disc
    for (int dy = -PLAYER_RADIUS; dy <= PLAYER_RADIUS && start_clear; ++dy)
        for (int dx = -PLAYER_RADIUS; dx <= PLAYER_RADIUS && start_clear; ++dx) {
            const int x = start_x + dx, y = start_y + dy;
            if (dx * dx + dy * dy > reach || !is_wall_pixel(x, y)) continue;
            out.add_at(covering_line(room, x, y),
                       format("the start point (%d, %d) is not on floor: wall colour %d at (%d, "
                              "%d) under the player's circle",
                              start_x, start_y, getpixel(x, y), x, y),
                       x, y, x, y);
            start_clear = false;
        }

    // This has to come before open_door, while the doorways still show closed doors. The problem
    // points to the palette line of the door's colour and marks the doorway.
    for (int d = 0; d < 4; ++d)
        if (const door_look look = look_of_door(d, room.palette);
            look.wall_colour >= 0 && look.distance < DOOR_CONTRAST)
            out.add_at(room.palette_line[look.door_colour], door_contrast_text(d, look, room.palette),
                       doorway_rects[d].x1, doorway_rects[d].y1, doorway_rects[d].x2, doorway_rects[d].y2);

    long stray = 0;
    int stray_x = 0, stray_y = 0;
    for (int y = 0; y <= play_max_y; ++y) {
        // Page 0 is read directly, one byte for each pixel and SCREEN_WIDTH bytes for each row,
        // although only the columns up to play_max_x are looked at.
        const uint8_t* row = page_pixels(0) + std::size_t{SCREEN_WIDTH} * y;
        for (int x = 0; x <= play_max_x; ++x) {
            if (row[x] < 12 || in_door_frame(x, y)) continue;
            // The total goes on counting, but only the first pixel's place is kept: it gives the
            // line and the rectangle of the single problem reported below.
            if (stray++ == 0) {
                stray_x = x;
                stray_y = y;
            }
        }
    }
    if (stray)
        out.add_at(
            covering_line(room, stray_x, stray_y),
            format("colour %d at (%d, %d)%s on the floor: colours 12 to 15 pass for creatures "
                   "and the player",
                   getpixel(stray_x, stray_y), stray_x, stray_y,
                   stray > 1 ? format(" and %ld more pixels of 12 to 15", stray - 1).c_str() : ""),
            stray_x, stray_y, stray_x, stray_y);

    // Creatures spawn on any open pixel of the range; one on a pixel with no
    // open neighbour dies at its first update.
    std::vector<uint8_t> wall = wall_map();
    static_assert(SPAWN_MARGIN >= 1, "the neighbours of the spawn range lie in the play area");
    const int left = SPAWN_MARGIN, top = SPAWN_MARGIN, right = play_max_x - SPAWN_MARGIN,
              bottom = play_max_y - SPAWN_MARGIN;
    long living = 0;
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* row = &wall[static_cast<std::size_t>(y) * width];
        for (int x = left; x <= right; ++x) {
            if (row[x]) continue;
            // row points into the whole map, so step.dy * width reaches the rows above and below.
            // One open neighbour is enough, and the break keeps a place from being counted twice.
            for (const offset& step : direction_steps)
                if (!row[step.dy * width + x + step.dx]) {
                    ++living;
                    break;
                }
        }
    }
    const long range = long(right - left + 1) * (bottom - top + 1);
    // Cross-multiplied so that no fraction is lost: against a minimum of 30, 299 of 1000 gives
    // 29900 < 30000 and fails. The message then shows 29%, cut down.
    if (living * 100 < SPAWN_FLOOR_PERCENT * range)
        out.add(0, format("only %ld%% of the creatures' spawn range (%d,%d)-(%d,%d) is floor they "
                          "can move on: at least %d%% is needed",
                          living * 100 / range, left, top, right, bottom, SPAWN_FLOOR_PERCENT));

    // From a blocked start a path search would only repeat the fault already reported. The detour
    // is then left as it came, with its walks at -1.
    if (start_clear) {
        // A closed doorway opens when its item is taken.
        for (int16_t d = 0; d < 4; ++d) open_door(room_number, d);
        paint_open_doorways(room_number);
        // The map still holds the closed doors, so the doorways are read again once they are
        // painted open. Both ring_walls and measure_detour need the updated map.
        for (const screen_rect& doorway : doorway_rects) map_walls(wall, doorway);
        const std::vector<uint8_t> ring = ring_walls(wall);
        detour = measure_detour(wall);
        for (int d = 0; d < 4; ++d) {
            const int16_t exit = static_cast<int16_t>(d ^ 1);
            // A doorway that leads nowhere else needs no path. For the others the search follows
            // the game's own step rule, which is less strict about clearance than the measured
            // detour and alone decides whether there is a problem.
            if (!has_exit[d] || reaches_exit(ring, start_x, start_y, exit)) continue;
            const screen_rect& doorway = doorway_rects[d];
            out.add_at(0,
                       format("no open path from the start (%d, %d) to the %s doorway%s", start_x,
                              start_y, DOOR_NAMES[d],
                              exit_to[d] < 0
                                  ? ""
                                  : format(", whose exit leads to room %d", exit_to[d]).c_str()),
                       doorway.x1, doorway.y1, doorway.x2, doorway.y2);
        }
        // Closes the doors in the shared table again, as they were when the room was shown.
        for (int d = 0; d < 4; ++d) door_open[room_number][d] = 0;
    }
    // These two use the file's palette and title, not the room's pixels, so they also run when the
    // start is blocked. They are left out when the game would end on the room.
    check_contrast(room, true, out);
    check_title(room, out);
}

void check_title_room(const room_file& room, problem_sink& out) {
    if (!show(0, out)) return;
    // Frame 0 gives the size of the animation place; TITLE_ANIMATION_POSITION gives its top left
    // on the page.
    const screen_rect frame = title_frame_place(0);
    const int left = TITLE_ANIMATION_POSITION.x, top = TITLE_ANIMATION_POSITION.y;
    const int right = left + frame.x2 - frame.x1, bottom = top + frame.y2 - frame.y1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const int colour = getpixel(x, y);
            if (colour == 0) continue;
            out.add(covering_line(room, x, y),
                    format("colour %d at (%d, %d) in the animation place (%d,%d)-(%d,%d), which "
                           "must be left floor (colour 0)",
                           colour, x, y, left, top, right, bottom));
            // break leaves the inner loop alone; setting y to the last row ends the outer one too,
            // so one pixel is reported and not the whole place.
            y = bottom;
            break;
        }
    check_contrast(room, false, out);
    check_title(room, out);
}

// The art page's pixels in a rectangle, row by row.
std::vector<uint8_t> art_pixels(const screen_rect& r, int width, int height) {
    // getpixel reads the active page, so the art page must be active. Width and height are given
    // apart from the rectangle so that two pictures of different size can be compared over their
    // common part.
    std::vector<uint8_t> pixels;
    for (int y = r.y1; y < r.y1 + height; ++y)
        for (int x = r.x1; x < r.x1 + width; ++x)
            pixels.push_back(static_cast<uint8_t>(getpixel(x, y)));
    return pixels;
}
int place_width(const screen_rect& r) { return r.x2 - r.x1 + 1; }
int place_height(const screen_rect& r) { return r.y2 - r.y1 + 1; }
std::vector<uint8_t> art_pixels(const screen_rect& r) {
    return art_pixels(r, place_width(r), place_height(r));
}
std::string place_text(const screen_rect& r) {
    return format("(%d,%d)-(%d,%d)", r.x1, r.y1, r.x2, r.y2);
}
// A picture of one colour only, or -1.
int flat_colour(const std::vector<uint8_t>& pixels) {
    for (uint8_t p : pixels)
        if (p != pixels[0]) return -1;
    // An empty picture has no first pixel and counts as not flat.
    return pixels.empty() ? -1 : pixels[0];
}

// Reports a picture that is a single colour throughout, whichever colour that is.
void check_blank(const screen_rect& place, const char* what, problem_sink& out) {
    const int colour = flat_colour(art_pixels(place));
    if (colour >= 0)
        out.add(0,
                format("%s %s is blank: all colour %d", what, place_text(place).c_str(), colour));
}

// The fixed places of the art page, on the active page (the art page).
void check_fixed_places(problem_sink& out) {
    for (int d = 0; d < 4; ++d) {
        const screen_rect& source = DOOR_FRAME_PLACES[d];
        const screen_rect& doorway = doorway_rects[d];
        const screen_point at = door_frame_positions[d];
        long open = 0, stray = 0;
        int open_x = 0, open_y = 0, open_colour = 0, stray_x = 0, stray_y = 0, stray_colour = 0;
        for (int y = source.y1; y <= source.y2; ++y)
            for (int x = source.x1; x <= source.x2; ++x) {
                // Where this pixel of the frame will land in a room. If the frame begins at x 40
                // on the art page and is put at x 300, x 45 lands at 305. The doorway is given in
                // room coordinates, so the comparison needs this.
                const int px = at.x + x - source.x1, py = at.y + y - source.y1;
                const int colour = getpixel(x, y);
                const bool in_doorway =
                    px >= doorway.x1 && px <= doorway.x2 && py >= doorway.y1 && py <= doorway.y2;
                // open++ runs only when the two tests before it hold, so it counts the gaps in the
                // closed door and notes the first of them. The next condition does the same for
                // creature colours outside the doorway.
                if (in_doorway && !is_wall_pixel(x, y) && open++ == 0) {
                    open_x = x;
                    open_y = y;
                    open_colour = colour;
                }
                if (!in_doorway && colour >= 12 && stray++ == 0) {
                    stray_x = x;
                    stray_y = y;
                    stray_colour = colour;
                }
            }
        if (open)
            out.add(0, format("the %s door frame %s does not close its doorway: colour %d at (%d, "
                              "%d)%s is no wall",
                              DOOR_NAMES[d], place_text(source).c_str(), open_colour, open_x,
                              open_y, open > 1 ? format(" and %ld more", open - 1).c_str() : ""));
        if (stray)
            out.add(
                0, format("the %s door frame %s has colour %d at (%d, %d)%s: colours 12 to 15 "
                          "pass for creatures and the player",
                          DOOR_NAMES[d], place_text(source).c_str(), stray_colour, stray_x, stray_y,
                          stray > 1 ? format(" and %ld more", stray - 1).c_str() : ""));
    }

    // Each door item is paired with the energy item of the same orientation, since those two can
    // appear in the same rectangle and must be told apart.
    const struct {
        const screen_rect& door;
        const screen_rect& energy;
        const char* orientation;
    } items[2] = {{DOOR_ITEM_HORIZONTAL_PLACE, ENERGY_ITEM_HORIZONTAL_PLACE, "horizontal"},
                  {DOOR_ITEM_VERTICAL_PLACE, ENERGY_ITEM_VERTICAL_PLACE, "vertical"}};
    for (const auto& item : items) {
        check_blank(item.door, format("the %s door item", item.orientation).c_str(), out);
        check_blank(item.energy, format("the %s energy item", item.orientation).c_str(), out);
        // Both are put at the top left of the same item rectangle.
        const int width = std::min(place_width(item.door), place_width(item.energy));
        const int height = std::min(place_height(item.door), place_height(item.energy));
        // Both pictures are read with the same width and height, so equal indexes mean the same
        // position and the count below compares like with like.
        const std::vector<uint8_t> a = art_pixels(item.door, width, height);
        const std::vector<uint8_t> b = art_pixels(item.energy, width, height);
        long differing = 0;
        for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
        // Rounded up, so that the share is really reached: 15 percent of 250 pixels is 37.5, and
        // (3750 + 99) / 100 asks for 38.
        const long need = (long(a.size()) * ITEM_DIFFERENCE_PERCENT + 99) / 100;
        if (differing < need)
            out.add(0, format("the %s door and energy items look alike: they differ in %ld of "
                              "their %zu common pixels, at least %ld needed",
                              item.orientation, differing, a.size(), need));
    }

    const std::vector<uint8_t> gauge = art_pixels(GAUGE_PLACE);
    long empty = 0;
    // Any colour other than 0 counts as filled, so the gauge may be drawn in several colours.
    for (uint8_t p : gauge) empty += p == 0;
    if (empty)
        out.add(0, format("the gauge %s is not drawn full: %ld of its %zu pixels are colour 0, the "
                          "empty gauge's colour",
                          place_text(GAUGE_PLACE).c_str(), empty, gauge.size()));

    // Frames that all differ: at most one of them may be empty (the default
    // rounds' eyes closed), so the animation shows seven pictures at least.
    std::vector<uint8_t> frames[TITLE_FRAME_COUNT];
    for (int k = 0; k < TITLE_FRAME_COUNT; ++k) {
        frames[k] = art_pixels(title_frame_place(k));
        // A frame is compared with the earlier ones and reported for the first match only: if
        // frames 0, 1 and 2 are alike, the problems name 0 and 1, then 0 and 2.
        for (int j = 0; j < k; ++j)
            if (frames[j] == frames[k]) {
                const int colour = flat_colour(frames[k]);
                out.add(0,
                        format("title frames %d and %d are alike%s", j, k,
                               colour >= 0 ? format(": both all colour %d", colour).c_str() : ""));
                break;
            }
    }
}

// The artwork file, then its pictures on the art page; false when it can't
// be loaded.
bool check_artwork(const std::string& name, problem_list& list) {
    problem_sink out{list, name};
    const std::size_t expected = std::size_t{IMAGE_STRIPS} * IMAGE_STRIP_SIZE;
    std::string bytes, reason;
    // One byte more than expected is asked for, which is enough to tell a file that is too long
    // without reading all of it.
    if (!read_regular_file(name.c_str(), expected + 1, bytes, reason)) {
        out.add(0, "can't open the artwork file");
        return false;
    }
    // The file's own size: what is read stops just past the artwork's.
    uint64_t size = bytes.size();
    // When the read was cut off, the length in the message comes from the file itself and not from
    // the bytes held.
    if (bytes.size() > expected) regular_file_size(name.c_str(), size);
    // A wrong length or strip heading is reported but does not end the check. Whether the artwork
    // can be used is settled by load_image below.
    if (bytes.size() != expected)
        out.add(0, format("the file is %llu bytes long: four strips of %dx%d make %zu",
                          static_cast<unsigned long long>(size), SCREEN_WIDTH, IMAGE_STRIP_ROWS, expected));
    for (int k = 0; k < IMAGE_STRIPS; ++k) {
        const std::size_t at = std::size_t{IMAGE_STRIP_SIZE} * k;
        // A short file may end before this strip's four heading bytes; its length has been
        // reported already.
        if (at + 4 > bytes.size()) break;
        // A 16-bit number with the low byte first: bytes 63 and 1 make 63 + 256 = 319. The casts
        // keep bytes above 127 from turning negative where char is signed.
        auto word = [&](std::size_t i) {
            return static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8;
        };
        // The heading stores width and height less one, so the message adds 1 to each.
        if (word(at) != SCREEN_WIDTH - 1 || word(at + 2) != IMAGE_STRIP_ROWS - 1) {
            out.add(0, format("strip %d at byte %zu is headed %dx%d, not %dx%d", k + 1, at,
                              word(at) + 1, word(at + 2) + 1, SCREEN_WIDTH, IMAGE_STRIP_ROWS));
            break;
        }
    }
    // check_fixed_places reads its pixels from the active page, so the art page stays active until
    // it is done. Both ways out make page 0 active again, which the room checks read from.
    setactivepage(ART_PAGE);
    try {
        load_image();
    } catch (const program_exit&) {
        setactivepage(0);
        out.add(0, "the game ends on the artwork file");
        return false;
    }
    check_fixed_places(out);
    setactivepage(0);
    return true;
}

}  // namespace

// Straight-line distance over red, green and blue: (3, 4, 0) lies 5 away from (0, 0, 0). Both
// pointers must lead to three components.
double colour_distance(const int16_t* a, const int16_t* b) {
    double sum = 0;
    for (int c = 0; c < 3; ++c) sum += double(a[c] - b[c]) * (a[c] - b[c]);
    return std::sqrt(sum);
}

// Returns the problems in the order they were found. The round's known room files are read in any
// case; drawn_room, when 0 or more, limits the drawing checks to that room. facts may be null when
// the caller wants the problems alone.
std::vector<round_problem> check_round(int16_t round, round_facts* facts, int drawn_room) {
    problem_list problems;
    const int16_t saved_round = round_number;
    const float saved_score = score;
    const int16_t saved_energy = energy;
    int16_t saved_doors[ROOM_LIMIT][4];
    // Copied before anything is drawn, because check_play_room opens and closes doors in this
    // table.
    std::memcpy(saved_doors, door_open, sizeof saved_doors);
    round_number = round;
    score = 0.0f;
    energy = FULL_ENERGY;
    // Emptied so that a facts object used for an earlier round does not keep that round's rooms.
    if (facts) facts->detours.clear();
    const std::string maze_name = maze_file_name(round);

    // Without usable artwork no room is drawn, but the maze and the room files are still read and
    // their own faults reported.
    const bool art = check_artwork(image_file_name(round), problems);
    const maze_file maze = read_maze(maze_name, problems);
    problem_sink maze_out{problems, maze_name};
    const int goal = maze.goal;

    // The rooms reached from room 1, breadth first; the goal ends a walk.
    std::vector<int> distance(ROOM_LIMIT + 1, -1);
    // Rooms to be checked as play rooms, which leaves out the title room and the goal.
    std::set<int> play_rooms;
    std::map<int, std::string> why;  // how play comes to a room
    // The keys of this map decide which room files are read, and the text goes into the message
    // when one can't be opened. Rooms 0 and 1 are needed whatever the maze says.
    why[0] = "the title room";
    why[1] = "play starts in room 1";
    if (maze.sound) {
        std::queue<int> todo;
        distance[1] = 0;
        todo.push(1);
        while (!todo.empty()) {
            const int room = todo.front();
            todo.pop();
            if (room == goal) continue;
            // Added before its row is looked for, so a room without a row still has its file read
            // and its picture checked.
            play_rooms.insert(room);
            if (!maze.listed[room]) {
                maze_out.add(
                    0, format("room %d is reached but has no row: its exits are unknown", room));
                continue;
            }
            for (int e = 0; e < 4; ++e) {
                const int to = maze.exits[room][e];
                // Room 0 is not walked into; the loop further down reports such exits. A room that
                // has a distance was reached by as few exits already, which also stops circles and
                // exits back to the same room.
                if (to == 0 || distance[to] >= 0) continue;
                distance[to] = distance[room] + 1;
                todo.push(to);
            }
        }
        // Rooms with a row but no way to them from room 1 are checked as play rooms too, and their
        // exits are examined below.
        for (int room = 1; room < goal; ++room)
            if (maze.listed[room]) play_rooms.insert(room);
        // The set runs in ascending order and the first reason is kept: a room that both room 2
        // and room 5 lead to is explained by room 2's exit.
        for (int room : play_rooms) {
            if (!maze.listed[room]) continue;
            for (int e = 0; e < 4; ++e) {
                const int to = maze.exits[room][e];
                if (to == 0)
                    maze_out.add(maze.exit_line[room][e],
                                 format("room %d's %s exit leads to room 0, the title room", room,
                                        EXIT_NAMES[e]));
                else if (to != goal && to >= ROOM_LIMIT)
                    maze_out.add(maze.exit_line[room][e],
                                 format("room %d's %s exit leads to room %d, past the %d rooms of "
                                        "the door table",
                                        room, EXIT_NAMES[e], to, ROOM_LIMIT));
                else if (!why.count(to))
                    why[to] = format("room %d's %s exit leads here", room, EXIT_NAMES[e]);
            }
        }
        if (distance[goal] < 0)
            maze_out.add(0, format("the goal room %d cannot be reached from room 1", goal));
    } else {
        play_rooms.insert(1);  // play starts there whatever the maze
    }

    // Room files that play never comes to: past the goal, or below it with
    // no way from room 1 to them (the goal's own is the maze's problem).
    std::map<int, std::string> not_in_maze;
    const std::vector<int> round_has = round_rooms(round, goal);
    if (maze.sound)
        for (int room : round_has) {
            // round_rooms lists numbers up to the goal without looking for their files, so the
            // file is tested for here before it is called a leftover.
            if (room == 0 || room == goal || distance[room] >= 0 ||
                !is_regular_file(room_file_name(room, round).c_str()))
                continue;
            not_in_maze[room] =
                room > goal
                    ? format("room %d is not in the maze: %s ends at the goal room %d", room,
                             maze_name.c_str(), goal)
                    : format("room %d is not in the maze: no way from room 1 leads to it", room);
            // A row in the maze may already have given a reason, which says more than this one.
            if (!why.count(room)) why[room] = "a room file of the round";
        }

    std::set<int> rooms{0};
    for (const auto& [room, reason] : why) rooms.insert(room);
    for (int room : rooms) {
        const std::string name = room_file_name(room, round);
        problem_sink out{problems, name};
        if (not_in_maze.count(room)) out.add(0, not_in_maze[room]);
        const room_file file = read_room(name, why[room], problems);
        // The file's own faults are in the list by now. What follows needs pixels, so it takes a
        // complete room file and loaded artwork. The goal room's file is read, but it belongs to
        // neither branch below and is not drawn.
        if (!file.sound || !art || (drawn_room >= 0 && room != drawn_room)) continue;
        if (room == 0) {
            check_title_room(file, out);
        } else if (play_rooms.count(room) || (not_in_maze.count(room) && room < ROOM_LIMIT)) {
            // A room outside the maze is checked as one whose doorways all lead on.
            bool has_exit[4];
            int16_t exit_to[4];
            for (int d = 0; d < 4; ++d) {
                const int e = d ^ 1;
                // -1 stands for an exit the maze says nothing about: the maze was not sound, the
                // room lies past the goal, or it has no row.
                exit_to[d] =
                    maze.sound && room <= goal && maze.listed[room] ? maze.exits[room][e] : -1;
                // An exit back to the room itself needs no open path. The -1 of an unknown exit
                // differs from any room number, so its doorway is tested, and the message then
                // names no room behind it.
                has_exit[d] = exit_to[d] != room;
            }
            room_detour detour;
            check_play_room(static_cast<int16_t>(room), file, has_exit, exit_to, out, detour);
            // Added for each play room checked, even one that could not be shown or measured; its
            // walks then read -1.
            if (facts) facts->detours.emplace_back(name, detour);
        }
    }

    if (facts) {
        facts->rooms = static_cast<int>(round_has.size());
        facts->goal = goal;
        // -1 covers both a maze that was not sound and a goal that room 1 does not reach.
        facts->goal_distance = maze.sound ? distance[goal] : -1;
    }
    // The globals changed for the checks go back to the caller's values. What was drawn on the
    // pages stays as the last check left it.
    round_number = saved_round;
    score = saved_score;
    energy = saved_energy;
    std::memcpy(door_open, saved_doors, sizeof saved_doors);
    return problems;
}

// Gives "file:line: text", or "file: text" for a problem of the whole file, whose line is 0.
std::string format_problem(const round_problem& problem) {
    if (problem.line > 0)
        return format("%s:%d: %s", problem.file.c_str(), problem.line, problem.text.c_str());
    return problem.file + ": " + problem.text;
}

std::vector<int> round_rooms(int16_t round, int goal) {
    std::vector<int> rooms;
    for (int room = 0; room <= ROOM_LIMIT; ++room) {
        // Up to the goal a room counts whether or not its file exists; past it, only when there is
        // a file. With goal 5 and a file for room 8 the result is 0 to 5 and 8, seven rooms.
        if (room <= goal || is_regular_file(room_file_name(room, round).c_str())) rooms.push_back(room);
    }
    return rooms;
}

std::string format_round_size(const round_facts& facts) {
    // A negative distance would make no sense in the sentence below, so it gets wording of its
    // own.
    if (facts.goal_distance < 0)
        return format("%d rooms, goal %d, which room 1 cannot reach", facts.rooms, facts.goal);
    return format("%d rooms, goal %d at distance %d from room 1", facts.rooms, facts.goal,
                  facts.goal_distance);
}

// The words "no problems" are fixed and nothing here tests them, so this line is for a round whose
// problem list came back empty.
std::string format_summary(int16_t round, const round_facts& facts) {
    return format("round %d: %s, no problems", round, format_round_size(facts).c_str());
}
