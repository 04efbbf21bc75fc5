// One attempt at the current round: rooms, ticks, items, the goal and the end
// of energy.
#pragma once
#include <cstdint>

// Microseconds of a tick: the base and what each unit of speed_delay adds.
constexpr uint64_t TICK_BASE_US = 4000;
constexpr uint64_t TICK_UNIT_US = 200;

// A door item's value after one tick: up to 499 less while above 10000.
float decay_item_value(float value);

// 1: back to the title; 0: end the program.
int16_t play_round();
void enter_room();
