// Map of the default art page: where the generator paints each picture of a
// round's artwork. The default rounds use the same places, each drawing its
// own look into them; the room files in data/ name these rectangles.
#pragma once

#include "gamedata/artwork.h"
#include "gamedata/door_table.h"
#include "platform/graphics.h"

// The rounds whose art pages hold a piece, one bit a round.
constexpr unsigned EVERY_ROUND = ~0u;
constexpr unsigned round_bit(int round) { return 1u << round; }

struct art_piece {
    const char* name;
    int x, y, w, h;  // top-left corner and size on the art page
    unsigned rounds = EVERY_ROUND;  // pieces of different rounds may share a place
    int x2() const { return x + w - 1; }
    int y2() const { return y + h - 1; }
};

constexpr art_piece art_piece_at(const char* name, const screen_rect& r) {
    return {name, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1};
}

// The fixed places that the game itself copies from the art page.
namespace fixed {
// All title frames with the free rows between them.
constexpr art_piece TITLE_FRAMES{
    "title frames", title_frame_place(0).x1, title_frame_place(0).y1,
    title_frame_place(0).x2 - title_frame_place(0).x1 + 1,
    title_frame_place(TITLE_FRAME_COUNT - 1).y2 - title_frame_place(0).y1 + 1};
constexpr art_piece DOOR_ITEM_H = art_piece_at("door item horizontal", DOOR_ITEM_HORIZONTAL_PLACE);
constexpr art_piece DOOR_ITEM_V = art_piece_at("door item vertical", DOOR_ITEM_VERTICAL_PLACE);
constexpr art_piece ENERGY_ITEM_H =
    art_piece_at("energy item horizontal", ENERGY_ITEM_HORIZONTAL_PLACE);
constexpr art_piece ENERGY_ITEM_V = art_piece_at("energy item vertical", ENERGY_ITEM_VERTICAL_PLACE);
constexpr art_piece FRAME_BOTTOM = art_piece_at("door frame bottom", DOOR_FRAME_PLACES[DOOR_BOTTOM]);
constexpr art_piece FRAME_TOP = art_piece_at("door frame top", DOOR_FRAME_PLACES[DOOR_TOP]);
constexpr art_piece FRAME_LEFT = art_piece_at("door frame left", DOOR_FRAME_PLACES[DOOR_LEFT]);
constexpr art_piece FRAME_RIGHT = art_piece_at("door frame right", DOOR_FRAME_PLACES[DOOR_RIGHT]);
constexpr art_piece GAUGE = art_piece_at("energy gauge", GAUGE_PLACE);
}  // namespace fixed

// Room pieces. Walls are 16 thick; the border pieces 17, the depth of a
// doorway. Pieces whose corners are floor (pillars, round set pieces) copy
// that floor too, so they go on open floor or before the walls they touch.
namespace art {
// Border of a play room: EDGE_H covers x 0-290 (and 349-639) of the top and
// bottom edges, EDGE_V rows 0-195 (and 254-449) of the side edges; CORNER
// caps the four corners and juts 7 pixels into the room.
constexpr art_piece EDGE_H{"edge horizontal", 0, 312, 291, 17};
constexpr art_piece EDGE_V{"edge vertical", 583, 0, 17, 196};
constexpr art_piece CORNER{"corner", 603, 0, 24, 24};

// Wall lengths.
constexpr art_piece H32{"wall h32", 228, 134, 32, 16};
constexpr art_piece H64{"wall h64", 82, 66, 64, 16};
constexpr art_piece H96{"wall h96", 130, 134, 96, 16};
constexpr art_piece H128{"wall h128", 0, 186, 128, 16};
constexpr art_piece H192{"wall h192", 0, 282, 192, 16};
constexpr art_piece V32{"wall v32", 531, 0, 16, 32};
constexpr art_piece V64{"wall v64", 513, 0, 16, 64};
constexpr art_piece V96{"wall v96", 495, 0, 16, 96};
constexpr art_piece V128{"wall v128", 477, 0, 16, 128};
constexpr art_piece V192{"wall v192", 459, 0, 16, 192};
constexpr art_piece CAP16{"wall cap", 208, 50, 16, 16};

// Pillars and blocks.
constexpr art_piece PIL24{"pillar 24", 148, 50, 24, 24};
constexpr art_piece PIL32{"pillar 32", 174, 50, 32, 32};
constexpr art_piece COL48{"column 48", 148, 0, 48, 48};
constexpr art_piece BLK48{"block 48", 198, 0, 48, 48};
constexpr art_piece BLK64{"block 64", 82, 0, 64, 64};

// Set pieces (round 0 / round 1 / round 2).
constexpr art_piece SET80{"fountain / kiln / quatrefoil fountain", 0, 0, 80, 80};
constexpr art_piece SET96{"sarcophagus / workbench / cold frame", 130, 84, 96, 48};
constexpr art_piece POOL{"pool / vat / lily pond", 0, 84, 128, 64};
constexpr art_piece STATUE{"obelisk / barrels / urn", 248, 0, 32, 48};
constexpr art_piece TREE{"crystals / tree / shrub", 228, 84, 48, 48};
// Channels tile end to end; bridges are laid across them, their decks 40
// wide between rails of 6.
constexpr art_piece CHAN_H{"channel horizontal", 0, 152, 128, 32};
constexpr art_piece CHAN_V{"channel vertical", 549, 0, 32, 128};
constexpr art_piece BRIDGE_NS{"bridge north-south", 306, 132, 52, 48};
constexpr art_piece BRIDGE_EW{"bridge east-west", 360, 132, 48, 52};
// Diagonal walls: DIAG_DOWN runs from top-left to bottom-right, DIAG_UP from
// bottom-left to top-right; chained at steps of (48, 48) or (48, -48).
constexpr art_piece DIAG_DOWN{"diagonal down", 0, 214, 64, 64};
constexpr art_piece DIAG_UP{"diagonal up", 66, 214, 64, 64};

// Floor decoration, small enough to stand anywhere.
constexpr art_piece GRATE{"grate", 226, 50, 16, 16};
constexpr art_piece RUNE{"rune", 244, 50, 12, 12};
constexpr art_piece PEBBLES{"pebbles", 258, 50, 12, 8};
constexpr art_piece LAMP{"lamp", 272, 50, 12, 12};

// Title room.
constexpr art_piece NICHE{"niche", 222, 152, 45, 60};
constexpr art_piece FRIEZE{"frieze", 303, 0, 120, 12};
constexpr art_piece GATE{"gate", 384, 360, 112, 112};
constexpr art_piece LETTER_N{"letter N", 0, 360, 100, 120};
constexpr art_piece LETTER_I{"letter i", 104, 360, 20, 120};
constexpr art_piece LETTER_D{"letter d", 128, 360, 80, 120};
constexpr art_piece LETTER_R{"letter r", 212, 400, 64, 80};
constexpr art_piece LETTER_E{"letter e", 276, 400, 80, 80};
constexpr art_piece LETTER_L{"letter l", 360, 360, 20, 120};
// Set pieces of one round each, sharing places with those of the others.
// Round 0: a cloister's arcade, a stone sill between round columns every 48
// pixels, tiling end to end; and a great round pool with the moon in it.
constexpr art_piece ARCADE_H{"arcade horizontal", 0, 332, 96, 24, round_bit(0)};
constexpr art_piece ARCADE_V{"arcade vertical", 608, 26, 24, 48, round_bit(0)};
constexpr art_piece MOON_POOL{"moon pool", 306, 16, 112, 112, round_bit(0)};
// Round 1: a bottle kiln. Round 2: a tiered topiary and an old yew.
constexpr art_piece GREAT_KILN{"great kiln", 306, 16, 112, 112, round_bit(1)};
constexpr art_piece TOPIARY{"tiered topiary", 306, 16, 112, 112, round_bit(2)};
constexpr art_piece YEW{"old yew", 500, 362, 112, 112, round_bit(2)};
// The keys of the title screen: a legend under the title (rounds 0 and 1)
// and a sign beside the arbour (round 2).
constexpr art_piece KEYS{"key legend", 300, 262, 296, 56, round_bit(0) | round_bit(1)};
constexpr art_piece KEY_SIGN{"key sign", 462, 200, 176, 96, round_bit(2)};
}  // namespace art

// Every room piece and fixed place, for the overlap check of the generator.
extern const art_piece* const all_art_pieces[];
extern const int all_art_piece_count;
