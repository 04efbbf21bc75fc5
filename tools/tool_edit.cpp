/*
 * Parses the edit command's arguments, starts the harness, then returns whatever the editor
 * returns for that round and room.
 */
#include "tool_edit.h"

#include <cstdlib>
#include <cstring>

#include "edit/editor.h"
#include "gamedata/door_table.h"
#include "harness/harness.h"

const char* const edit_usage =
    "  nidrel-tool edit ROUND [ROOM]         the round editor in a window: the round's map,\n"
    "                                        or the room given (F1 in it: its keys)\n";

namespace {

bool number(const char* text, long high, long* value) {
    // At most five digits, so strtol cannot overflow; a sign or space fails below.
    if (!*text || std::strlen(text) > 5) return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    *value = std::strtol(text, nullptr, 10);
    return *value <= high;
}

}  // namespace

int tool_edit(int argc, char** argv) {
    // Room stays -1 when only ROUND is given; number refuses "-1", so it cannot be typed.
    long round = 0, room = -1;
    if (argc < 1 || argc > 2 || !number(argv[0], 32767, &round) ||
        (argc == 2 && !number(argv[1], ROOM_LIMIT - 1, &room)))
        return -1;
    unsetenv("NIDREL_SHOT");
    if (!harness_start()) return 2;
    return edit_round_files(static_cast<int16_t>(round), static_cast<int16_t>(room));
}
