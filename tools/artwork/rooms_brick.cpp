// Round 1: the brick works. Warm reds, ochres and browns; wood and fire.
//
// Every play room keeps its border closed but for the doorway spans (x 291-348
// at the top and bottom, y 196-253 at the sides), the start (319, 229) open
// and joined to all four doorways by paths at least 16 wide.
#include "rooms.h"

namespace {

struct brick_look {
    double hue, saturation;  // the brick
    double floor_hue;
    double sand_hue, fire_hue, wood_hue;
    double pink, cyan, lime;  // creature hues
};

palette16 brick_palette(const brick_look& l) {
    const double h = l.hue, s = l.saturation;
    return {{
        hsv(l.floor_hue, 0.55, 0.10),
        hsv(h, s * 0.8, 0.15),
        hsv(l.wood_hue, 0.65, 0.40),
        hsv(h, s, 0.36),
        hsv(h, s * 0.95, 0.52),
        hsv(h, s * 0.85, 0.67),
        hsv(h + 10, s * 0.45, 0.86),
        hsv(l.sand_hue, 0.28, 0.52),
        hsv(l.sand_hue, 0.25, 0.76),
        hsv(l.fire_hue, 0.95, 0.62),
        hsv(l.fire_hue + 18, 0.95, 0.93),
        hsv(l.fire_hue + 40, 0.65, 1.0),
        hsv(l.pink, 0.7, 1.0),
        hsv(l.cyan, 0.8, 0.98),
        hsv(l.lime, 0.85, 0.98),
        {63, 62, 58},
    }};
}

room_plan make_room(const char* title, const brick_look& look) {
    room_plan r;
    r.title = title;
    r.palette = brick_palette(look);
    return r;
}

// The title room in this round's colours.
room_plan title_room() {
    room_plan r = make_room("Gatehouse", {10, 0.62, 15, 38, 8, 28, 320, 180, 80});
    lay_out_title(r);
    return r;
}

// Amber: a hall of brick piers round the start, with chimneys in the
// corners; straight runs from the start to every door for a first room.
room_plan amber() {
    room_plan r = make_room("Amber", {25, 0.6, 20, 38, 10, 28, 325, 180, 80});
    r.border();
    r.put(art::PIL32, {{223, 133}, {385, 133}, {223, 295}, {385, 295}, {127, 133}, {481, 133},
                       {127, 295}, {481, 295}, {223, 45}, {385, 45}, {223, 383}, {385, 383}});
    r.put(art::COL48, {{44, 44}, {548, 44}, {44, 368}, {548, 368}});
    r.put(art::PIL24, {{56, 150}, {560, 150}, {56, 286}, {560, 286}});
    r.put(art::LAMP, {{270, 180}, {358, 180}, {270, 268}, {358, 268}, {170, 90}, {458, 90},
                      {170, 358}, {458, 358}});
    r.put(art::PEBBLES, {{120, 30}, {500, 420}, {420, 100}, {200, 340}});
    return r;
}

// Kiln: four kilns in the corners of a yard of crates and barrels.
room_plan kiln() {
    room_plan r = make_room("Kiln", {15, 0.65, 10, 35, 5, 25, 330, 185, 75});
    r.border();
    r.put(art::SET80, {{70, 50}, {490, 50}, {70, 318}, {490, 318}});
    r.put(art::BLK48, {{200, 60}, {392, 60}, {200, 350}, {392, 350}});
    r.put(art::STATUE, {{252, 60}, {356, 60}, {252, 350}, {356, 350}});
    r.put(art::BLK64, {{180, 198}, {396, 198}});
    r.put(art::LAMP, {{150, 140}, {478, 140}, {150, 308}, {478, 308}});
    r.put(art::RUNE, {{30, 160}, {598, 160}, {30, 290}, {598, 290}});
    r.put(art::PEBBLES, {{250, 130}, {380, 320}});
    return r;
}

// Forge: two rivers of lava across the room, each bridged twice.
room_plan forge() {
    room_plan r = make_room("Forge", {5, 0.55, 0, 32, 2, 22, 320, 185, 82});
    r.put(art::CHAN_H, {{17, 112}, {145, 112}, {273, 112}, {401, 112}, {497, 112},
                        {17, 316}, {145, 316}, {273, 316}, {401, 316}, {497, 316}});
    r.put(art::BRIDGE_NS, {{92, 104}, {508, 104}, {200, 308}, {400, 308}});
    r.border();
    r.put(art::SET96, {{120, 190}, {424, 190}});
    r.put(art::POOL, {{40, 364}, {472, 364}});
    r.put(art::BLK64, {{24, 28}, {552, 28}});
    r.put(art::STATUE, {{180, 28}, {428, 28}});
    r.put(art::LAMP, {{260, 160}, {370, 290}, {40, 170}, {588, 170}, {40, 280}, {588, 280}});
    r.put(art::PEBBLES, {{250, 400}, {150, 270}, {380, 60}});
    return r;
}

// Granary: stacks of crates along the walls, barrels down the middle.
room_plan granary() {
    room_plan r = make_room("Granary", {35, 0.55, 30, 40, 15, 32, 315, 175, 85});
    r.border();
    std::vector<point> crates;
    for (int x : {40, 168, 376, 504})
        for (int y : {34, 348}) {
            crates.push_back({x, y}), crates.push_back({x + 48, y});
            crates.push_back({x, y + 48}), crates.push_back({x + 48, y + 48});
        }
    r.put(art::BLK48, crates);
    r.put(art::STATUE, {{140, 160}, {200, 160}, {408, 160}, {468, 160}, {140, 250}, {200, 250},
                        {408, 250}, {468, 250}});
    r.put(art::GRATE, {{272, 150}, {352, 300}});
    r.put(art::PEBBLES, {{270, 60}, {360, 390}, {560, 170}, {70, 290}});
    r.put(art::LAMP, {{266, 20}, {362, 20}, {266, 428}, {362, 428}});
    return r;
}

// Hearth: a cross of halls; the corners are solid brick with fires on top.
room_plan hearth() {
    room_plan r = make_room("Hearth", {0, 0.5, 355, 30, 0, 20, 315, 180, 78});
    r.border();
    for (int y = 17; y < 142; y += 16) {
        r.hwall(17, y, 207);
        r.hwall(416, y, 207);
        r.hwall(17, 460 - 16 - (y - 17) - 16, 207);
        r.hwall(416, 460 - 16 - (y - 17) - 16, 207);
    }
    r.put(art::BLK64, {{80, 40}, {496, 40}, {80, 356}, {496, 356}});
    r.put(art::PIL32, {{176, 64}, {432, 64}, {176, 364}, {432, 364}});
    r.put(art::PIL24, {{230, 150}, {386, 150}, {230, 286}, {386, 286}});
    r.put(art::LAMP, {{260, 60}, {370, 388}, {100, 160}, {528, 290}});
    r.put(art::RUNE, {{255, 165}, {373, 165}, {255, 283}, {373, 283}});
    return r;
}

// Ember: four chevrons of brick, two pointing down from the top wall and two
// up from the bottom, with fires in their hollows.
room_plan ember() {
    room_plan r = make_room("Ember", {20, 0.7, 15, 35, 0, 25, 320, 180, 78});
    r.border();
    // Upper chevrons: a leg down, then a leg up, each two pieces long.
    r.put(art::DIAG_DOWN, {{60, 40}, {108, 88}, {356, 40}, {404, 88}});
    r.put(art::DIAG_UP, {{172, 88}, {220, 40}, {468, 88}, {516, 40}});
    // Lower chevrons: up, then down.
    r.put(art::DIAG_UP, {{60, 356}, {108, 308}, {356, 356}, {404, 308}});
    r.put(art::DIAG_DOWN, {{172, 308}, {220, 356}, {468, 308}, {516, 356}});
    r.put(art::RUNE, {{166, 60}, {462, 60}, {166, 388}, {462, 388}, {40, 130}, {588, 130},
                      {40, 318}, {588, 318}});
    r.put(art::LAMP, {{160, 30}, {456, 30}, {160, 418}, {456, 418}});
    r.put(art::PIL32, {{160, 213}, {447, 213}});
    r.put(art::PIL24, {{240, 217}, {376, 217}, {308, 160}, {308, 276}});
    r.put(art::PEBBLES, {{30, 30}, {596, 30}, {30, 420}, {596, 420}, {250, 40}, {380, 410}});
    return r;
}

// Cellar: a maze of 7 x 5 cells.
room_plan cellar() {
    room_plan r = make_room("Cellar", {12, 0.45, 20, 35, 10, 25, 315, 180, 82});
    r.border();
    r.grid_maze({104, 192, 280, 360, 448, 536}, {100, 184, 270, 354}, 2718, 2);
    r.put(art::STATUE, {{40, 36}, {566, 384}});
    r.put(art::BLK48, {{560, 36}, {36, 380}});
    r.put(art::LAMP, {{220, 120}, {400, 300}, {130, 300}, {480, 120}});
    r.put(art::PEBBLES, {{150, 50}, {480, 400}, {250, 300}});
    return r;
}

// Orchard: rows of autumn trees, a little out of line, with the harvest.
room_plan orchard() {
    room_plan r = make_room("Orchard", {30, 0.5, 40, 45, 12, 28, 315, 175, 85});
    r.border();
    std::vector<point> trees;
    const int xs[] = {36, 124, 212, 380, 468, 556};
    const int ys[] = {30, 118, 302, 392};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) {
            const int jitter_x = ((i * 7 + j * 13) % 5 - 2) * 5, jitter_y = ((i * 11 + j * 5) % 5 - 2) * 3;
            int x = xs[i] + jitter_x, y = ys[j] + jitter_y;
            if (x + 47 > 618) x = 618 - 47;
            if (y + 47 > 440) y = 440 - 47;
            trees.push_back({x, y});
        }
    trees.push_back({110, 206}), trees.push_back({482, 206});
    r.put(art::TREE, trees);
    r.put(art::STATUE, {{262, 140}, {346, 280}});
    r.put(art::BLK48, {{200, 206}, {392, 206}});
    r.put(art::PEBBLES, {{40, 170}, {590, 280}, {270, 270}, {360, 180}});
    return r;
}

// Foundry: a brick wall cuts off the west side, open only at its foot.
room_plan foundry() {
    room_plan r = make_room("Foundry", {8, 0.55, 5, 30, 4, 22, 322, 182, 80});
    r.border();
    r.vwall(176, 17, 363);
    r.put(art::CAP16, {{176, 17}, {176, 364}});
    r.put(art::POOL, {{24, 30}, {24, 330}, {372, 36}});
    r.put(art::SET96, {{194, 36}, {232, 340}, {408, 340}});
    r.put(art::COL48, {{90, 150}, {90, 270}});
    r.put(art::PIL32, {{560, 140}, {560, 290}, {230, 200}, {400, 200}});
    r.put(art::LAMP, {{40, 300}, {540, 60}, {540, 400}, {260, 150}, {370, 300}});
    r.put(art::PEBBLES, {{130, 420}, {600, 280}, {380, 270}});
    return r;
}

// Lantern: one wall winding out from the start in a square spiral.
room_plan lantern() {
    room_plan r = make_room("Lantern", {28, 0.6, 25, 40, 15, 28, 318, 180, 75});
    r.border();
    r.vwall(359, 189, 96);   // east of the start
    r.hwall(215, 269, 160);  // south
    r.vwall(215, 125, 160);  // west
    r.hwall(215, 125, 288);  // north
    r.vwall(487, 125, 288);  // east
    r.hwall(87, 397, 416);   // south
    r.vwall(87, 61, 352);    // west
    r.hwall(87, 61, 474);    // north, open at its east end
    r.put(art::CAP16, {{359, 189}, {215, 269}, {215, 125}, {487, 125}, {487, 397}, {87, 397},
                       {87, 61}, {545, 61}});
    r.put(art::LAMP, {{250, 160}, {420, 160}, {420, 340}, {150, 340}, {150, 90}, {560, 20}});
    r.put(art::RUNE, {{236, 255}, {420, 300}, {250, 330}, {130, 300}, {250, 90}});
    r.put(art::STATUE, {{24, 30}, {584, 384}});
    r.put(art::PEBBLES, {{580, 120}, {40, 420}, {250, 420}});
    return r;
}

// Market: stalls, crates and barrels in loose rows.
room_plan market() {
    room_plan r = make_room("Market", {38, 0.55, 35, 42, 15, 30, 320, 182, 82});
    r.border();
    r.put(art::SET96, {{40, 40}, {180, 60}, {368, 40}, {508, 60}, {48, 372}, {186, 352}, {360, 372},
                       {500, 352}});
    r.put(art::BLK48, {{150, 150}, {440, 140}, {160, 262}, {430, 270}, {40, 126}});
    r.put(art::STATUE, {{220, 150}, {388, 260}, {572, 280}, {240, 270}, {96, 270}});
    r.put(art::LAMP, {{270, 140}, {360, 300}, {100, 140}, {520, 300}});
    r.put(art::PEBBLES, {{250, 30}, {380, 420}, {600, 120}, {20, 320}, {480, 270}});
    return r;
}

// Smithy: workshops along the north and south walls, each with a door,
// round a long hall.
room_plan smithy() {
    room_plan r = make_room("Smithy", {3, 0.6, 0, 30, 0, 20, 322, 185, 80});
    r.border();
    for (int x : {120, 224, 400, 504}) {
        r.vwall(x, 17, 119);
        r.vwall(x, 324, 120);
    }
    // Fronts with a door 40 wide in each.
    const int fronts[][2] = {{17, 103}, {120, 120}, {400, 120}, {504, 119}};
    for (const auto& f : fronts) {
        const int x = f[0], w = f[1], left = (w - 40) / 2;
        r.hwall(x, 120, left);
        r.hwall(x + left + 40, 120, w - left - 40);
        r.hwall(x, 324, left);
        r.hwall(x + left + 40, 324, w - left - 40);
    }
    r.put(art::CAP16, {{120, 120}, {224, 120}, {400, 120}, {504, 120}, {120, 324}, {224, 324},
                       {400, 324}, {504, 324}});
    r.put(art::SET80, {{28, 24}, {532, 350}});
    r.put(art::BLK64, {{144, 36}, {420, 36}, {144, 356}, {420, 356}});
    r.put(art::STATUE, {{540, 40}, {40, 370}});
    r.put(art::SET96, {{150, 200}, {394, 200}});
    r.put(art::LAMP, {{260, 150}, {370, 298}, {40, 150}, {588, 290}});
    r.put(art::PEBBLES, {{250, 60}, {380, 390}, {60, 300}});
    return r;
}

// The goal: the crucible, where the Nidrel is kept.
room_plan crucible() {
    room_plan r = make_room("Crucible", {0, 0.7, 350, 30, 0, 20, 320, 180, 80});
    r.border();
    r.put(art::POOL, {{100, 60}, {412, 60}, {100, 336}, {412, 336}});
    r.put(art::SET80, {{120, 190}, {440, 190}});
    r.put(art::PIL32, {{260, 120}, {348, 120}, {260, 308}, {348, 308}});
    r.put(art::LAMP, {{313, 60}, {313, 388}});
    return r;
}

}  // namespace

// The maze: rooms 1-12 on a rough grid, the goal off its north-east end.
//
//      12 Smithy    4 Granary   5 Hearth    6 Ember  -> 13 Crucible (goal)
//      11 Market    1 Amber     2 Kiln      7 Cellar
//      10 Lantern   9 Foundry   3 Forge
//                   8 Orchard
//
// Only Ember's east exit reaches the goal, four exits from room 1 at the
// least. Orchard is a dead end (every exit leads back to Foundry), and
// Cellar's east exit climbs to Ember.
round_plan brick_round() {
    round_plan round;
    round.rooms = {title_room(), amber(),  kiln(),    forge(),  granary(), hearth(),  ember(),
                   cellar(),     orchard(), foundry(), lantern(), market(),  smithy(),  crucible()};
    //        room  top bottom right left
    round.maze = {13,
                  {{0, 1, 1, 1, 1},
                   {1, 4, 9, 2, 11},
                   {2, 5, 3, 7, 1},
                   {3, 2, 8, 7, 9},
                   {4, 12, 1, 5, 12},
                   {5, 4, 2, 6, 4},
                   {6, 5, 7, 13, 5},
                   {7, 6, 3, 6, 2},
                   {8, 9, 9, 9, 9},
                   {9, 1, 8, 3, 10},
                   {10, 11, 8, 9, 11},
                   {11, 12, 10, 1, 10},
                   {12, 4, 11, 4, 11}}};
    return round;
}
