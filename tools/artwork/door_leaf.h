// The closed door drawn in a doorway's span of its frame, and the key legend
// of a title room; both in the colour roles of kit.h.
#pragma once
#include "art_map.h"
#include "kit.h"

// A door leaf filling the span (x, y, w, h) of a frame on the art page:
// planks bound by two studded iron straps, around an inset panel of plain
// colour 2 at `panel` (the item rectangle of that doorway moved onto the art
// page), so that an item erased from the panel leaves the door unchanged.
// Planks run across the doorway when `across_x`, else along y.
void draw_door_leaf(int x, int y, int w, int h, const screen_rect& panel, bool across_x,
                    const jamb_colours& c);

// The keys of the title screen on a plaque filling `p`: keycaps with their
// meaning beside them, in two rows.
void draw_key_legend(const art_piece& p);

// The game's continue prompt is centred over the bottom wall, x 220 to 420.
constexpr int PROMPT_X1 = 220, PROMPT_X2 = 420;
// Smooth slabs over the stretch of the horizontal edge wall `edge` that lies
// under the prompt, where the rooms put it left of the bottom doorway (at
// x 0) and right of it: a plain dark face the white prompt reads on.
void quiet_edge(const art_piece& edge);
