// nidrel-tool new: a small playable round to start from.
#pragma once

extern const char new_usage[];

// nidrel-tool new [--from DIR] ROUND, given the arguments after "new".
// Returns the exit status.
int new_round(int argc, char** argv);
