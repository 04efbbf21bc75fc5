// The status bar under the play area: score, energy gauge and room name.
#pragma once
#include <cstdint>

#include "core/settings.h"
#include "platform/graphics.h"

extern float score;     // the player's score, shown with "%.0f"
extern int16_t energy;  // one unit per gauge column; FULL_ENERGY when full

constexpr int BAR_TOP = 462;
// The score starts at x 7; the room text "%s Room", formed in 49
// characters, ends at x 635.
constexpr int SCORE_X = 7;
constexpr int ROOM_TEXT_RIGHT = 635;
constexpr int ROOM_TEXT_SIZE = 49;
// The gauge: its frame, and the full gauge picture put inside it; the part
// beyond the energy is blacked out.
constexpr screen_rect GAUGE_FRAME = {219, 464, 420, 477};
constexpr screen_point GAUGE_POSITION = {220, 465};
constexpr int GAUGE_LABEL_RIGHT = 220;
constexpr int GAUGE_LABEL_Y = 463;

void draw_status_bar(const char* title);
void draw_energy_gauge();
void update_energy_gauge();
void add_to_score(float points);
