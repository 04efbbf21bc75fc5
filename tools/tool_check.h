// nidrel-tool check ROUND: the round's problems, one a line.
#pragma once

// Given the arguments after "check"; returns the exit status.
int tool_check(int argc, char** argv);
