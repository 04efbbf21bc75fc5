// Round 0: the stone halls. Cool greys, blues and greens; water and moss.
//
// Every play room keeps its border closed but for the doorway spans (x 291-348
// at the top and bottom, y 196-253 at the sides), the start (319, 229) open
// and joined to all four doorways by paths at least 16 wide.
#include "rooms.h"

namespace {

struct stone_look {
    double hue, saturation;  // the stone
    double floor_hue;
    double moss_hue, water_hue, door_hue;
    double red, green, yellow;  // creature hues
};

palette16 stone_palette(const stone_look& l) {
    const double h = l.hue, s = l.saturation;
    return {{
        hsv(l.floor_hue, 0.6, 0.10),
        hsv(h, s * 0.9, 0.15),
        hsv(l.door_hue, 0.55, 0.40),
        hsv(h, s, 0.33),
        hsv(h, s * 0.95, 0.48),
        hsv(h, s * 0.85, 0.64),
        hsv(h, s * 0.7, 0.82),
        hsv(l.moss_hue, 0.6, 0.34),
        hsv(l.moss_hue, 0.5, 0.56),
        hsv(l.water_hue, 0.8, 0.42),
        hsv(l.water_hue - 6, 0.62, 0.66),
        hsv(l.water_hue - 14, 0.3, 0.97),
        hsv(l.red, 0.85, 1.0),
        hsv(l.green, 0.8, 0.95),
        hsv(l.yellow, 0.85, 1.0),
        {61, 62, 63},
    }};
}

room_plan make_room(const char* title, const stone_look& look) {
    room_plan r;
    r.title = title;
    r.palette = stone_palette(look);
    return r;
}

// The title room in this round's colours.
room_plan title_room() {
    room_plan r = make_room("Entrance", {215, 0.18, 225, 150, 195, 200, 8, 120, 55});
    lay_out_title(r);
    return r;
}

// An open cloister: a colonnade round a garth hedged by friezes, ice in the
// corners; straight runs from the start to every door for a first room.
room_plan cloister() {
    room_plan r = make_room("Cloister", {212, 0.22, 222, 140, 200, 195, 5, 120, 52});
    r.border();
    std::vector<point> pillars;
    for (int x : {72, 152, 232, 384, 464, 544}) pillars.push_back({x, 72}), pillars.push_back({x, 364});
    for (int y : {152, 288}) pillars.push_back({72, y}), pillars.push_back({544, y});
    pillars.push_back({170, 164}), pillars.push_back({170, 272});
    pillars.push_back({446, 164}), pillars.push_back({446, 272});
    r.put(art::PIL24, pillars);
    r.put(art::FRIEZE, {{170, 150}, {350, 150}, {170, 298}, {350, 298}});
    r.put(art::TREE, {{100, 104}, {492, 104}, {100, 308}, {492, 308}});
    r.put(art::RUNE, {{255, 172}, {373, 172}, {255, 276}, {373, 276}});
    r.put(art::LAMP, {{112, 18}, {192, 18}, {436, 18}, {516, 18}, {112, 431}, {192, 431},
                      {436, 431}, {516, 431}, {18, 112}, {18, 336}, {610, 112}, {610, 336}});
    r.put(art::PEBBLES, {{30, 420}, {596, 30}, {250, 40}, {380, 410}});
    return r;
}

// Pools in two rows each side, with columns holding up the vault between.
room_plan cistern() {
    room_plan r = make_room("Cistern", {190, 0.25, 200, 160, 185, 30, 10, 115, 50});
    r.border();
    std::vector<point> pools;
    for (int x : {56, 456})
        for (int y : {40, 124, 262, 346}) pools.push_back({x, y});
    r.put(art::POOL, pools);
    r.put(art::COL48, {{204, 48}, {388, 48}, {204, 364}, {388, 364}, {232, 136}, {360, 136},
                       {232, 276}, {360, 276}});
    r.put(art::GRATE, {{190, 112}, {434, 332}, {190, 332}, {434, 112}});
    r.put(art::PEBBLES, {{30, 28}, {598, 424}, {30, 424}});
    return r;
}

// Rows of tombs either side of a central aisle.
room_plan crypt() {
    room_plan r = make_room("Crypt", {255, 0.16, 265, 110, 215, 45, 2, 125, 56});
    r.border();
    std::vector<point> tombs;
    for (int x : {56, 176, 368, 488})
        for (int y : {56, 140, 272, 356}) tombs.push_back({x, y});
    r.put(art::SET96, tombs);
    r.put(art::STATUE, {{303, 56}, {303, 356}});
    r.put(art::LAMP, {{26, 26}, {602, 26}, {26, 422}, {602, 422}, {278, 74}, {350, 74}, {278, 374},
                      {350, 374}});
    r.put(art::PEBBLES, {{160, 112}, {470, 330}, {30, 130}});
    return r;
}

// A walled ring with gaps on the door axes around an inner court, which opens
// at two of its corners; two wells stand in the ring.
room_plan well() {
    room_plan r = make_room("Well", {220, 0.3, 228, 150, 205, 200, 12, 130, 50});
    r.border();
    // Inner court 231-408 x 141-318, pinwheel walls open at two corners.
    r.hwall(231, 141, 146);
    r.vwall(393, 173, 146);
    r.hwall(263, 303, 146);
    r.vwall(231, 141, 146);
    // Outer ring 87-552 x 64-395, open on the four door axes.
    r.hwall(87, 64, 204);
    r.hwall(349, 64, 204);
    r.hwall(87, 380, 204);
    r.hwall(349, 380, 204);
    r.vwall(87, 64, 132);
    r.vwall(87, 254, 142);
    r.vwall(537, 64, 132);
    r.vwall(537, 254, 142);
    r.put(art::CAP16, {{231, 141}, {393, 303}, {87, 64}, {537, 64}, {87, 380}, {537, 380}});
    r.put(art::COL48, {{120, 100}, {472, 100}, {120, 316}, {472, 316}});
    r.put(art::SET80, {{127, 190}, {433, 190}});
    r.put(art::LAMP, {{247, 157}, {381, 291}});
    r.put(art::RUNE, {{362, 173}, {263, 275}});
    r.put(art::TREE, {{26, 26}, {566, 26}, {26, 386}, {566, 386}});
    return r;
}

// Zigzag: four long walls from alternate sides.
room_plan gallery() {
    room_plan r = make_room("Gallery", {160, 0.14, 170, 120, 190, 190, 0, 130, 58});
    r.border();
    r.hwall(17, 96, 543);
    r.hwall(80, 176, 543);
    r.hwall(17, 272, 543);
    r.hwall(80, 352, 543);
    r.put(art::STATUE, {{100, 17}, {200, 17}, {420, 17}, {520, 17}, {100, 396}, {200, 396},
                        {420, 396}, {520, 396}});
    r.put(art::PIL24, {{100, 220}, {200, 220}, {416, 220}, {516, 220}});
    r.put(art::LAMP, {{140, 112}, {380, 112}, {260, 164}, {500, 164}, {140, 288}, {380, 288},
                      {260, 340}, {500, 340}});
    r.put(art::CAP16, {{559, 96}, {80, 176}, {559, 272}, {80, 352}});
    return r;
}

// A cross of halls with a closed chamber in each corner, each with one gap.
room_plan vault() {
    room_plan r = make_room("Vault", {205, 0.12, 215, 130, 200, 35, 6, 118, 52});
    r.border();
    // Top left: gap downwards. Top right: gap to the left.
    r.vwall(248, 17, 159);
    r.hwall(17, 160, 83);
    r.hwall(148, 160, 116);
    r.hwall(376, 160, 247);
    r.vwall(376, 17, 60);
    r.vwall(376, 125, 51);
    // Bottom left: gap to the right. Bottom right: gap upwards.
    r.hwall(17, 284, 247);
    r.vwall(248, 284, 60);
    r.vwall(248, 393, 51);
    r.vwall(376, 284, 160);
    r.hwall(376, 284, 116);
    r.hwall(540, 284, 83);
    r.put(art::BLK48, {{60, 56}, {156, 56}});
    r.put(art::SET96, {{470, 56}});
    r.put(art::POOL, {{72, 340}});
    r.put(art::BLK64, {{470, 346}});
    r.put(art::LAMP, {{266, 20}, {362, 20}, {266, 428}, {362, 428}});
    r.put(art::RUNE, {{270, 182}, {358, 182}, {270, 266}, {358, 266}});
    r.put(art::PEBBLES, {{30, 130}, {596, 130}, {196, 410}});
    return r;
}

// A maze of 9 x 5 cells with a few loops.
room_plan labyrinth() {
    room_plan r = make_room("Labyrinth", {120, 0.12, 140, 100, 180, 40, 355, 140, 52});
    r.border();
    r.grid_maze({96, 160, 224, 288, 352, 416, 480, 544}, {85, 169, 269, 353}, 90210, 5);
    r.put(art::LAMP, {{56, 40}, {572, 40}, {56, 400}, {572, 400}});
    r.put(art::PEBBLES, {{130, 120}, {450, 300}, {260, 400}});
    return r;
}

// Split in two by a channel, crossed by one bridge at the far left; a second
// channel, bridged once, cuts off the east side.
room_plan aqueduct() {
    room_plan r = make_room("Aqueduct", {200, 0.28, 210, 150, 195, 190, 8, 125, 54});
    r.put(art::CHAN_V, {{440, 17}, {440, 145}});
    r.put(art::CHAN_H, {{17, 273}, {145, 273}, {273, 273}, {401, 273}, {497, 273}});
    r.put(art::BRIDGE_NS, {{92, 265}});
    r.put(art::BRIDGE_EW, {{432, 100}});
    r.border();
    r.put(art::COL48, {{120, 60}, {232, 60}, {120, 176}, {232, 176}});
    r.put(art::SET80, {{470, 340}});
    r.put(art::LAMP, {{372, 257}, {200, 257}, {480, 20}, {600, 257}, {20, 320}, {250, 420}});
    r.put(art::GRATE, {{360, 60}, {360, 150}});
    r.put(art::PEBBLES, {{30, 30}, {560, 60}, {180, 420}});
    return r;
}

// Frost: a diamond of ice-bound walls around the start, open at its points,
// with the corners of the room cut off into icy pockets.
room_plan frost() {
    room_plan r = make_room("Frost", {195, 0.35, 205, 170, 190, 200, 6, 115, 56});
    r.border();
    // The room's corners: each pocket opens towards the top or bottom wall.
    r.put(art::DIAG_UP, {{17, 110}, {65, 62}, {559, 286}, {511, 334}});
    r.put(art::DIAG_DOWN, {{559, 110}, {511, 62}, {17, 286}, {65, 334}});
    // The diamond, points on the door axes at 150 from the start.
    r.put(art::DIAG_DOWN, {{338, 98}, {386, 146}, {189, 249}, {237, 297}});
    r.put(art::DIAG_UP, {{237, 98}, {189, 146}, {338, 297}, {386, 249}});
    r.put(art::TREE, {{22, 22}, {569, 22}, {22, 389}, {569, 389}, {150, 60}, {441, 60}, {150, 352},
                      {441, 352}});
    r.put(art::PIL24, {{70, 217}, {545, 217}});
    r.put(art::RUNE, {{262, 172}, {364, 172}, {262, 274}, {364, 274}});
    r.put(art::PEBBLES, {{240, 40}, {390, 410}, {100, 290}, {520, 160}});
    return r;
}

// Whorl: two nested rings opening on opposite sides.
room_plan whorl() {
    room_plan r = make_room("Whorl", {235, 0.25, 240, 150, 210, 200, 10, 120, 50});
    r.border();
    // Inner ring 247-392 x 157-302, open to the east.
    r.hwall(247, 157, 146);
    r.hwall(247, 287, 146);
    r.vwall(247, 157, 146);
    r.vwall(377, 157, 40);
    r.vwall(377, 257, 46);
    // Outer ring 151-488 x 77-382, open to the west.
    r.hwall(151, 77, 338);
    r.hwall(151, 367, 338);
    r.vwall(473, 77, 306);
    r.vwall(151, 77, 120);
    r.vwall(151, 257, 126);
    r.put(art::CAP16, {{247, 157}, {377, 157}, {247, 287}, {377, 287}, {377, 181}, {377, 257},
                       {151, 77}, {473, 77}, {151, 367}, {473, 367}, {151, 181}, {151, 257}});
    r.put(art::COL48, {{50, 100}, {50, 312}, {540, 100}, {540, 312}});
    r.put(art::TREE, {{26, 26}, {566, 386}});
    r.put(art::LAMP, {{263, 173}, {363, 273}, {420, 100}, {200, 340}});
    r.put(art::RUNE, {{420, 300}, {200, 110}, {420, 160}, {250, 112}});
    r.put(art::PEBBLES, {{100, 30}, {520, 420}});
    return r;
}

// A forest of columns, thick ones on a grid and thin ones between.
room_plan colonnade() {
    room_plan r = make_room("Colonnade", {40, 0.06, 215, 140, 200, 35, 355, 125, 52});
    r.border();
    std::vector<point> columns, pillars;
    for (int x : {40, 136, 232, 360, 456, 552})
        for (int y : {48, 144, 268, 364}) columns.push_back({x, y});
    for (int x : {100, 196, 308, 420, 516})
        for (int y : {108, 218, 328})
            if (!(x == 308 && y == 218)) pillars.push_back({x, y});
    r.put(art::COL48, columns);
    r.put(art::PIL24, pillars);
    r.put(art::LAMP, {{26, 26}, {602, 26}, {26, 422}, {602, 422}});
    r.put(art::PEBBLES, {{250, 30}, {380, 420}, {22, 110}});
    return r;
}

// Four fountains round an open court, hedged by friezes along the walls.
room_plan moonwell() {
    room_plan r = make_room("Moonwell", {270, 0.18, 255, 140, 215, 200, 15, 130, 55});
    r.border();
    r.put(art::SET80, {{96, 64}, {464, 64}, {96, 316}, {464, 316}});
    r.put(art::FRIEZE, {{40, 30}, {160, 30}, {360, 30}, {480, 30}, {40, 418}, {160, 418}, {360, 418},
                        {480, 418}});
    r.put(art::TREE, {{210, 120}, {382, 120}, {210, 292}, {382, 292}});
    r.put(art::BLK48, {{40, 120}, {552, 120}, {40, 292}, {552, 292}});
    r.put(art::RUNE, {{270, 180}, {358, 180}, {270, 268}, {358, 268}});
    r.put(art::LAMP, {{20, 100}, {608, 100}, {20, 348}, {608, 348}});
    return r;
}

// The goal: a sanctum of gems and obelisks.
room_plan sanctum() {
    room_plan r = make_room("Sanctum", {225, 0.35, 230, 150, 200, 45, 5, 125, 52});
    r.border();
    r.hwall(120, 100, 160);
    r.hwall(360, 100, 160);
    r.hwall(120, 344, 160);
    r.hwall(360, 344, 160);
    r.put(art::BLK48, {{196, 170}, {396, 170}, {196, 242}, {396, 242}});
    r.put(art::STATUE, {{120, 196}, {488, 196}});
    r.put(art::COL48, {{40, 40}, {552, 40}, {40, 372}, {552, 372}});
    r.put(art::LAMP, {{313, 40}, {313, 408}});
    r.put(art::RUNE, {{313, 170}, {313, 278}});
    return r;
}

}  // namespace

// The maze: rooms 1-12 on a rough grid, the goal beyond the far corner.
//
//      7 Labyrinth   8 Aqueduct   9 Frost     13 Sanctum (goal)
//      4 Well        5 Gallery    6 Vault     12 Moonwell
//      1 Cloister    2 Cistern    3 Crypt     11 Colonnade
//                    10 Whorl
//
// Exits lead to the neighbour on their side; those off the grid bend round
// to a nearby room. Whorl is a dead end (every exit leads back to Cistern).
// The goal is five exits from room 1, by Frost or by Moonwell.
round_plan stone_round() {
    round_plan round;
    round.rooms = {title_room(), cloister(), cistern(), crypt(),    well(),      gallery(), vault(),
                   labyrinth(),  aqueduct(), frost(),   whorl(),    colonnade(), moonwell(), sanctum()};
    //        room  top bottom right left
    round.maze = {13,
                  {{0, 1, 1, 1, 1},
                   {1, 4, 10, 2, 4},
                   {2, 5, 10, 3, 1},
                   {3, 6, 10, 11, 2},
                   {4, 7, 1, 5, 7},
                   {5, 8, 2, 6, 4},
                   {6, 9, 3, 12, 5},
                   {7, 8, 4, 8, 4},
                   {8, 7, 5, 9, 7},
                   {9, 8, 6, 13, 8},
                   {10, 2, 2, 2, 2},
                   {11, 12, 3, 12, 3},
                   {12, 13, 11, 11, 6}}};
    return round;
}
