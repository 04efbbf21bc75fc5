// nidrel-tool: commands for round authors, run in a round directory.
//   nidrel-tool render ROUND ROOM [ROOM ...] OUT.png
// shows each room in turn as the game does (full energy, score 0, every door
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

int run_render(int argc, char** argv) {
    long value = 0;
    if (argc < 3 || !number_in(argv[0], 0, 32767, value)) return -1;
    const int16_t round = static_cast<int16_t>(value);
    std::vector<int16_t> rooms;
    for (int i = 1; i < argc - 1; ++i) {
        if (!number_in(argv[i], 0, ROOM_LIMIT - 1, value)) return -1;
        rooms.push_back(static_cast<int16_t>(value));
    }
    if (!start_headless()) return 2;
    return render(round, rooms, argv[argc - 1]);
}

int run_convert(int argc, char** argv) {
    if (argc != 2) return -1;
    if (!start_headless()) return 2;
    int16_t round = 0, room = 0;
    std::string folder;
    if (room_file_argument(argv[0], &round, &room, &folder))
        return convert_room(round, room, folder, argv[1]);
    const int status = convert_art(argv[0], argv[1]);
    return status == 2 ? -1 : status;
}

int run_map(int argc, char** argv) {
    long value = 0;
    if (argc != 2 || !number_in(argv[0], 0, 32767, value)) return -1;
    if (!start_headless()) return 2;
    return map_round(static_cast<int16_t>(value), argv[1]);
}

int run_verify(int argc, char** argv) { return argc == 1 ? verify_recording(argv[0]) : -1; }

int run_route(int argc, char** argv) { return find_route("nidrel-tool route", argc, argv); }

int run_help(int argc, char** argv);

const char render_usage[] =
    "  nidrel-tool render ROUND ROOM [ROOM ...] OUT.png\n"
    "                                        shows each room in turn as the game does\n"
    "                                        and writes a PNG of the last\n";
const char check_usage[] =
    "  nidrel-tool check ROUND               every problem of the round, one a line\n";
const char help_usage[] =
    "  nidrel-tool help [COMMAND]            this text, or one command's\n";

// The commands, in the order the usage lists them. Each is given the
// arguments after its name and returns the exit status, or -1 for arguments
// it does not take (the usage then goes to standard error, with status 2).
const struct {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* usage;
} commands[] = {
    {"render", run_render, render_usage},     {"check", tool_check, check_usage},
    {"convert", run_convert, convert_usage},  {"map", run_map, map_usage},
    {"new", new_round, new_usage},            {"renumber", renumber_round, renumber_usage},
    {"edit", tool_edit, edit_usage},          {"verify", run_verify, verify_usage},
    {"route", run_route, route_usage},        {"help", run_help, help_usage},
};

void print_usage(std::FILE* to) {
    std::fprintf(to, "usage: nidrel-tool COMMAND ..., run in the folder of a round:\n");
    for (const auto& command : commands) std::fputs(command.usage, to);
}

// The usage after a mistake.
int usage() {
    print_usage(stderr);
    return 2;
}

// help, or help COMMAND: the usage on standard output.
int run_help(int argc, char** argv) {
    if (argc == 0) {
        print_usage(stdout);
        return 0;
    }
    for (const auto& command : commands)
        if (argc == 1 && std::strcmp(argv[0], command.name) == 0) {
            std::printf("usage:\n%s", command.usage);
            return 0;
        }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return run_help(0, nullptr);
    for (const auto& command : commands)
        if (argc >= 2 && std::strcmp(argv[1], command.name) == 0) {
            const int status = command.run(argc - 2, argv + 2);
            return status < 0 ? usage() : status;
        }
    return usage();
}
