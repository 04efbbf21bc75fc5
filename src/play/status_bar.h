// The status bar under the play area: score, energy gauge and room name.
#pragma once
#include <cstdint>

extern float score;     // the player's score, shown with "%.0f"
extern int16_t energy;  // one unit per gauge column; 200 when full

constexpr int BAR_TOP = 462;

void draw_status_bar(const char* title);
void draw_energy_gauge();
void update_energy_gauge();
void add_to_score(float points);
