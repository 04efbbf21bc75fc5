// The status bar: score, energy gauge and room name.
#pragma once

extern float score;
