// The autopilot: nidrel-tool route, and nidrel-route of the build tree.
#pragma once

extern const char route_usage[];

// [--human] [--minutes N] SEED ROUNDS OUT.script [game options ...], the
// arguments after the command; `command` names it in messages. Plays the
// game in process, so it runs once in a program. Returns the exit status.
int find_route(const char* command, int argc, char** argv);
