#include "play/status_bar.h"

float score = 0.0f;
