// Whether each closed door of a play room reads against the wall around it:
// the colour that fills most of its doorway, against the wall colour that
// covers most of the edge wall beside its frame, as the room is drawn.
#pragma once
#include <cstdint>
#include <string>

// The least Euclidean distance of the two colours, in the room file's 0-63
// units (the distance of black from white is 109).
constexpr double DOOR_CONTRAST = 20.0;
// How far beside the frame, along the edge, the wall around a door is read.
constexpr int DOOR_SURROUND = 16;

struct door_look {
    int door_colour = -1;  // the colour of most of the doorway
    int wall_colour = -1;  // the wall colour of most of the edge beside the frame; -1 for none
    double distance = 0;   // of the two in the palette; 0 when there is no wall
};

// Door `door` (0 bottom, 1 top, 2 left, 3 right) of the room on page 0, closed
// and in its frame, in the colours of `palette`.
door_look look_of_door(int door, const int16_t palette[16][3]);
// "the top door in colour 2 (22 13 5) does not stand out from the wall colour 3 ...".
std::string door_contrast_text(int door, const door_look& look, const int16_t palette[16][3]);
