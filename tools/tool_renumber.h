// nidrel-tool renumber: gives a round of the current directory another number.
#pragma once

extern const char renumber_usage[];

// nidrel-tool renumber FROM TO, given the arguments after "renumber".
// Returns the exit status, or -1 for arguments that are not two different
// round numbers.
int renumber_round(int argc, char** argv);
