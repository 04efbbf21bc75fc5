// The check of a round's files for its author: every fault the game would end
// on, and what would leave the round unplayable, all found in one pass
// without ending the program.
//
// Room files (the title room, every play room, the goal, and any other room
// file of the round, which play never comes to and is reported as not in the
// maze: one numbered past the goal, or one below it to which no way from
// room 1 leads; such a file is checked on its own, as a play room whose four
// doorways all lead on, since it is on its way into the maze): each reads without
// a fault, reported at the line of the first bad number; a piece put past the
// right edge, which the game leaves out, and pieces after the twentieth,
// which it never reads, are reported too. The maze: every exit of every play
// room (a room below the goal that the maze lists or room 1 reaches) leads to
// a room from 1 to the goal whose file exists, and the goal is reached from
// room 1. Each play room, drawn as the game enters it: no wall under the
// player's circle at the start; with every door open, a path under the
// player's own step rule from the start to each doorway whose exit leads to
// another room; open floor for the creatures; no colour 12 to 15 on the play
// area outside the door frames; creature and player colours that stand out
// from the floor; doors that stand out from the wall beside their frames; a
// title that fits the bar. The artwork: the door frames
// close their doorways with wall and show no creature colour, the items are
// drawn and differ, the gauge is drawn full, the title frames all differ (so
// one of them at most is empty). The title room leaves the animation place
// floor: every pixel of it colour 0 once the room is drawn.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "authoring/room_detour.h"

struct round_problem {
    std::string file;  // "3.0", "maze.0", "image.0"
    int line;          // from 1; 0 when no line applies
    std::string text;
    // The place on the room's screen the problem is about, both corners
    // included; x1 is -1 when there is none.
    int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
};

// What the check learnt of the round, for its summary.
struct round_facts {
    int rooms = 0;           // the rooms of round_rooms
    int goal = 0;            // the goal room, 0 when the maze gives none
    int goal_distance = -1;  // exits from room 1 to the goal; -1 when not reached
    // The walks to the doorways of every play room, by room file, in room order.
    std::vector<std::pair<std::string, room_detour>> detours;
};

// The rooms of round `round` in the current directory, as the check and the
// map count them: the title room 0, the rooms 1 to `goal` that the maze
// spans, and every other room number up to ROOM_LIMIT whose room file is
// there (a regular file); in order.
std::vector<int> round_rooms(int16_t round, int goal);

// The creatures (12 to 14) and the player (15) stand out from the floor when
// the Euclidean distance of their colour from colour 0 reaches these, in the
// room file's 0-63 units (the distance of black from white is 109).
constexpr double CREATURE_CONTRAST = 45.0;
constexpr double PLAYER_CONTRAST = 80.0;
// The share of the creatures' spawn range, in percent, that must be floor a
// creature can move on: an open pixel with an open neighbour (one spawned on
// a pixel boxed in by walls dies at once). Below a quarter the forty
// creatures crowd a room that is mostly wall.
constexpr int SPAWN_FLOOR_PERCENT = 25;
// The room text, right-justified at x 635, must start this many pixels right
// of the gauge frame's right edge (x 420), clear of everything else on the
// bar: the score from x 7, the energy label and the gauge. The same bound
// holds in the title room, which has no gauge.
constexpr int ROOM_TEXT_GAP = 4;
// The door and energy items must differ in at least this share of the pixels
// they have in common, in percent.
constexpr int ITEM_DIFFERENCE_PERCENT = 10;

// The Euclidean distance of two colours of a room file, in its 0-63 units:
// the measure of the contrast bounds above.
double colour_distance(const int16_t* a, const int16_t* b);

// Checks round `round` in the current directory. Headless graphics must be
// started; both pages are drawn on and the room state is the last room's
// afterwards. Never ends the program. With `drawn_room` 0 or more, only that
// room is shown and looked at on the screen; the files of the others are
// read all the same (an editor checking the room in hand).
std::vector<round_problem> check_round(int16_t round, round_facts* facts = nullptr,
                                       int drawn_room = -1);

// "FILE:LINE: problem", or "FILE: problem" when no line applies.
std::string format_problem(const round_problem& problem);
// "14 rooms, goal 13 at distance 5 from room 1", or "14 rooms, goal 13,
// which room 1 cannot reach".
std::string format_round_size(const round_facts& facts);
// "round 0: 14 rooms, goal 13 at distance 5 from room 1, no problems".
std::string format_summary(int16_t round, const round_facts& facts);
