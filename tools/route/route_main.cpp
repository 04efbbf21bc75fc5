// nidrel-route: the autopilot of nidrel-tool route as a program of its own.
#include "route/find_route.h"

int main(int argc, char** argv) { return find_route("nidrel-route", argc - 1, argv + 1); }
