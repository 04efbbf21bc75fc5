// nidrel-tool edit ROUND [ROOM].
#pragma once

extern const char* const edit_usage;
// argv after "edit"; -1 on a usage error.
int tool_edit(int argc, char** argv);
