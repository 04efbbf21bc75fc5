// nidrel-tool verify: replays a recording headless as fast as possible and
// says whether it reproduced the recorded run.
#pragma once

extern const char verify_usage[];

// Prints each attempt's end ("dead SCORE", "goal ROUND SCORE") and each name
// entered ("name ROW TEXT"), then "reproduced" (status 0) or "diverged at MS:
// EVENT" (status 1). A recording that cannot be replayed is reported as the
// game reports it, with status 2.
int verify_recording(const char* path);
