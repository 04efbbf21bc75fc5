// nidrel-tool: commands for round authors, run in a round directory.
//   nidrel-tool render ROUND ROOM [ROOM ...] OUT.png
// shows each room in turn as the game does (energy 200, score 0, every door
// closed) on the headless driver and writes a snapshot of the last.
//   nidrel-tool check ROUND
// lists the problems of a round's files (tool_check.cpp).
// convert, map, new, renumber, edit, verify and route are in tool_convert.cpp,
// tool_map.cpp, tool_new.cpp, tool_renumber.cpp, tool_edit.cpp (the editor
// itself in edit/), tool_verify.cpp and route/find_route.cpp.
//   nidrel-tool --help, nidrel-tool help [COMMAND]
// print the usage, or one command's, on standard output; a mistake prints it
// on standard error with status 2.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/settings.h"
#include "frame/startup.h"
#include "core/program_end.h"
#include "gamedata/artwork.h"
#include "gamedata/room.h"
#include "play/play_screen.h"
#include "platform/graphics.h"
#include "harness/harness.h"
#include "platform/snapshot.h"
#include "play/doors.h"
#include "play/status_bar.h"
#include "route/find_route.h"
#include "tool_check.h"
#include "tool_view.h"
#include "tool_convert.h"
#include "tool_map.h"
#include "tool_new.h"
#include "tool_renumber.h"
#include "tool_edit.h"
#include "tool_verify.h"

namespace {

const char render_usage[] =
    "  nidrel-tool render ROUND ROOM [ROOM ...] OUT.png\n"
    "                                        shows each room in turn as the game does\n"
    "                                        and writes a PNG of the last\n";
const char check_usage[] =
    "  nidrel-tool check ROUND               every problem of the round, one a line\n";

// Each command's usage, in the order the usage lists them.
const struct {
    const char* name;
    const char* text;
} commands[] = {
    {"render", render_usage}, {"check", check_usage},   {"convert", convert_usage},
    {"map", map_usage},       {"new", new_usage},       {"renumber", renumber_usage},
    {"edit", edit_usage},     {"verify", verify_usage}, {"route", route_usage},
};

void print_usage(std::FILE* to) {
    std::fprintf(to, "usage: nidrel-tool COMMAND ..., run in the folder of a round:\n");
    for (const auto& command : commands) std::fputs(command.text, to);
    std::fprintf(to, "  nidrel-tool help [COMMAND]            this text, or one command's\n");
}

// The usage after a mistake.
int usage() {
    print_usage(stderr);
    return 2;
}

// --help, help, or help COMMAND: the usage on standard output.
int help(int argc, char** argv) {
    if (argc == 2) {
        print_usage(stdout);
        return 0;
    }
    for (const auto& command : commands)
        if (argc == 3 && std::strcmp(argv[2], command.name) == 0) {
            std::printf("usage:\n%s", command.text);
            return 0;
        }
    return usage();
}

bool number_in(const char* text, long low, long high, long& value) {
    if (!*text || std::strlen(text) > 6) return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    value = std::strtol(text, nullptr, 10);
    return value >= low && value <= high;
}

int render(int16_t round, const std::vector<int16_t>& rooms, const char* out) {
    try {
        start_round_view(round);
        for (int16_t room : rooms) show_room(room);
        const bool written = write_snapshot(out);
        closegraph();
        return written ? 0 : 1;
    } catch (const program_exit& ending) {
        std::fflush(stdout);
        return ending.status;
    }
}

// The headless driver for a command, whatever the environment asks.
bool start_headless() {
    setenv("NIDREL_VIDEO", "headless", 1);
    unsetenv("NIDREL_SHOT");
    unsetenv("NIDREL_SCRIPT");
    return harness_start();
}

// convert R.N OUT.png is render N R OUT.png, run in the room file's folder.
int convert_room(int16_t round, int16_t room, const std::string& folder, const char* out) {
    std::string target = out;
    if (!folder.empty()) {
        if (target[0] != '/') {
            char here[4096];
            if (!getcwd(here, sizeof here)) return 1;
            target = std::string(here) + "/" + target;
        }
        if (chdir(folder.c_str()) != 0) {
            std::fprintf(stderr, "nidrel-tool: %s: %s\n", folder.c_str(), std::strerror(errno));
            return 1;
        }
    }
    return render(round, {room}, target.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return help(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "help") == 0) return help(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "route") == 0)
        return find_route("nidrel-tool route", argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "check") == 0) return tool_check(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "new") == 0) {
        const int status = new_round(argc - 2, argv + 2);
        return status < 0 ? usage() : status;
    }
    if (argc >= 2 && std::strcmp(argv[1], "renumber") == 0) {
        const int status = renumber_round(argc - 2, argv + 2);
        return status < 0 ? usage() : status;
    }
    if (argc >= 2 && std::strcmp(argv[1], "edit") == 0) {
        const int status = tool_edit(argc - 2, argv + 2);
        return status < 0 ? usage() : status;
    }
    if (argc == 3 && std::strcmp(argv[1], "verify") == 0) return verify_recording(argv[2]);
    long value = 0;
    if (argc == 4 && std::strcmp(argv[1], "convert") == 0) {
        if (!start_headless()) return 2;
        int16_t round = 0, room = 0;
        std::string folder;
        if (room_file_argument(argv[2], &round, &room, &folder))
            return convert_room(round, room, folder, argv[3]);
        const int status = convert_art(argv[2], argv[3]);
        return status == 2 ? usage() : status;
    }
    if (argc == 4 && std::strcmp(argv[1], "map") == 0) {
        if (!number_in(argv[2], 0, 32767, value)) return usage();
        if (!start_headless()) return 2;
        return map_round(static_cast<int16_t>(value), argv[3]);
    }
    if (argc < 5 || std::strcmp(argv[1], "render") != 0) return usage();
    if (!number_in(argv[2], 0, 32767, value)) return usage();
    const int16_t round = static_cast<int16_t>(value);
    std::vector<int16_t> rooms;
    for (int i = 3; i < argc - 1; ++i) {
        if (!number_in(argv[i], 0, ROOM_LIMIT - 1, value)) return usage();
        rooms.push_back(static_cast<int16_t>(value));
    }
    setenv("NIDREL_VIDEO", "headless", 1);
    unsetenv("NIDREL_SHOT");
    unsetenv("NIDREL_SCRIPT");
    if (!harness_start()) return 2;
    return render(round, rooms, argv[argc - 1]);
}
