// The looks of the default rounds. Each draws every room piece of art_map.h
// and the door frames in its own style; the colour indices follow the same
// roles in all, so that the sprites cut from one round's page read
// well with the other round's palettes:
//    0  floor                      1  outline, mortar, deep shadow
//    2  doors, iron, wood          3-6  wall material, dark to highlight
//    7-8  second material (moss, mortar), dark and light
//    9-11  liquid and glow (water or fire), dark to bright
//   12-14  creatures (red, green, yellow families), 15 near white
#pragma once

void draw_stone_kit();  // round 0: cool grey stone, water, moss
void draw_brick_kit();  // round 1: warm brick, wood, fire
void draw_garden_kit(); // round 2: clipped hedges, terracotta, ponds and blossom

// Shared by the stone and brick kits: a door frame of the given jamb colours.
struct jamb_colours {
    int light, body, shade, outline;
};
void draw_door_frames(const jamb_colours& jamb);
