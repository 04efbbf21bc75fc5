// Showing rooms as the game shows them, for the tools: graphics started, the
// round's artwork on the art page, every door closed, full energy, no score.
#pragma once
#include <cstdint>

void start_round_view(int16_t round);
