// nidrel-tool new: writes a small round that plays at once into the current
// directory, for an author to build on.
//
// The round N is made of: the artwork of default round 0 (image.0 of the
// shipped rounds, copied as image.N); its title room (0.0 copied as 0.N);
// one play room 1.N, closed by the default border walls but for the four
// doorways, with four columns on the open floor, in the colours of the
// default round's room 1; the goal room 2.N; and maze.N, in which every exit
// of room 1 leads to the goal. So the first door the player opens ends the
// round. The shipped rounds are looked for in the folder named at build time
// (the source tree's data/) unless --from names another.
//
// So that "nidrel -rN" plays the round in this folder, installed or not, the
// folder gets what the game needs besides it, as symbolic links to the
// shipped files: round 0, by which the game knows a folder of rounds (an
// installed game started anywhere else plays in the user's data folder), and
// instr.dat. A link is made only where the name is free; round 0 is linked
// only when the new round is another and no file of round 0 stands here, so
// that a round 0 of the author's own is never mixed with the shipped rooms.
#include "tool_new.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "artwork/art_map.h"
#include "gamedata/file_names.h"
#include "gamedata/artwork.h"
#include "gamedata/door_table.h"
#include "gamedata/room.h"
#include "gamedata/text_reader.h"
#include "platform/data_dir.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "play/doors.h"

const char new_usage[] =
    "  nidrel-tool new [--from DIR] ROUND    a playable round N in the current directory:\n"
    "                                        image.N, 0.N (title), 1.N (play room),\n"
    "                                        2.N (goal), maze.N; the artwork and title\n"
    "                                        room of default round 0 from DIR (default\n"
    "                                        the installed rounds, else " NIDREL_DATA_DIR
    ");\n"
    "                                        links round 0 and instr.dat from there where\n"
    "                                        their names are free; never overwrites a file\n";

namespace {

constexpr int16_t GOAL = 2;

struct round_file {
    std::string name;
    std::string contents;
};

bool read_source(const std::string& path, std::size_t limit, std::string& contents) {
    std::string reason;
    if (read_regular_file(path.c_str(), limit, contents, reason)) return true;
    std::fprintf(stderr, "nidrel-tool: %s: %s\n", path.c_str(), reason.c_str());
    return false;
}

// The sixteen colours of a room file as its palette lines; "" when the file
// does not hold sixteen valid ones.
std::string palette_lines(const std::string& path) {
    int16_t colours[COLOUR_COUNT][3];
    if (!read_room_colours(path.c_str(), colours)) return "";
    std::string lines;
    for (const auto& rgb : colours)
        lines += std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]) + "\n";
    return lines;
}

// One clip record: the piece's rectangle on the art page, its positions
// and the terminator.
std::string piece(const art_piece& p, const std::vector<screen_point>& at) {
    std::string text = std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                       std::to_string(p.x2()) + " " + std::to_string(p.y2()) + "\n";
    for (const screen_point& q : at) text += std::to_string(q.x) + " " + std::to_string(q.y) + "\n";
    return text + "-1 -1\n";
}

int16_t s16(int v) { return static_cast<int16_t>(v); }

// The play room: the border walls meet the doorway spans and leave them
// open; the columns stand clear of the straight ways from the start point
// to each doorway.
std::string play_room(const std::string& palette) {
    const screen_rect& top = doorway_rects[DOOR_TOP];
    const screen_rect& bottom = doorway_rects[DOOR_BOTTOM];
    const screen_rect& left = doorway_rects[DOOR_LEFT];
    const screen_rect& right = doorway_rects[DOOR_RIGHT];
    const int corner_right = right.x2 + 1 - art::CORNER.w;
    const int corner_bottom = bottom.y2 + 1 - art::CORNER.h;
    std::string text = "First\n" + palette;
    text += piece(art::COL48, {{120, 100}, {472, 100}, {120, 316}, {472, 316}});
    text += piece(art::EDGE_V, {{left.x1, 0}, {left.x1, s16(left.y2 + 1)}, {right.x1, 0},
                                {right.x1, s16(right.y2 + 1)}});
    text += piece(art::EDGE_H, {{0, top.y1}, {s16(top.x2 + 1), top.y1}, {0, bottom.y1},
                                {s16(bottom.x2 + 1), bottom.y1}});
    text += piece(art::CORNER, {{0, 0}, {s16(corner_right), 0}, {0, s16(corner_bottom)},
                                {s16(corner_right), s16(corner_bottom)}});
    return text;
}

bool round_number_argument(const char* text, int& round) {
    if (!*text || std::strlen(text) > 5) return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    round = std::atoi(text);
    return round <= 32767;
}

// The default rounds: those installed with the tool (the tool in
// PREFIX/games, the rounds in PREFIX/share/games/nidrel), else the source
// tree's.
std::string default_rounds() {
    const std::string installed = installed_rounds_folder();
    return installed.empty() ? std::string(NIDREL_DATA_DIR) : installed;
}

bool entry_exists(const std::string& name) {
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0;
}

// The regular files of round 0 in folder (R.0 for room numbers R written as
// the game writes them, maze.0, image.0), sorted.
std::vector<std::string> round_zero_files(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() < 3 || name.compare(name.size() - 2, 2, ".0") != 0) continue;
        const std::string stem = name.substr(0, name.size() - 2);
        bool room = !stem.empty() && stem.size() <= 5 && (stem == "0" || stem[0] != '0');
        for (char c : stem) room = room && c >= '0' && c <= '9';
        if ((room || stem == "maze" || stem == "image") &&
            is_regular_file((folder + "/" + name).c_str()))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Links round 0 (unless the new round is round 0 or a file of round 0 is
// here) and instr.dat of `from` into the current directory where the names
// are free; `said` gets the lines that tell what it linked. False, with
// every link it made removed, when a link could not be made.
bool link_what_play_needs(const std::string& from, int round, std::string& said) {
    char* real = ::realpath(from.c_str(), nullptr);
    if (real == nullptr) {
        std::fprintf(stderr, "nidrel-tool: %s: %s\n", from.c_str(), std::strerror(errno));
        return false;
    }
    const std::string shipped = real;
    std::free(real);
    std::vector<std::string> wanted;
    std::string round_zero_here;  // a file of round 0 that keeps round 0 from being linked
    if (round != 0) {
        const std::vector<std::string> zero = round_zero_files(shipped);
        for (const std::string& name : zero)
            if (round_zero_here.empty() && entry_exists(name)) round_zero_here = name;
        for (const char* name : {"0.0", "maze.0", "image.0"})
            if (round_zero_here.empty() && entry_exists(name)) round_zero_here = name;
        if (round_zero_here.empty()) wanted = zero;
    }
    const std::size_t zero_count = wanted.size();
    if (is_regular_file((shipped + "/instr.dat").c_str())) wanted.push_back("instr.dat");

    std::vector<std::string> made;
    std::size_t zero_made = 0;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        bool linked = false;
        std::string reason;
        if (!link_unless_taken(shipped + "/" + wanted[i], wanted[i], linked, reason)) {
            std::fprintf(stderr, "nidrel-tool: cannot link %s\n", reason.c_str());
            for (const std::string& name : made) ::unlink(name.c_str());
            return false;
        }
        if (!linked) continue;
        made.push_back(wanted[i]);
        if (i < zero_count) ++zero_made;
    }
    if (!made.empty()) {
        said += "linked from " + shipped + ":";
        if (zero_made)
            said += " round 0 (" + std::to_string(zero_made) + " files)" +
                    (made.size() > zero_made ? "," : "");
        for (std::size_t i = zero_made; i < made.size(); ++i) said += " " + made[i];
        said += "\n";
    }
    if (round != 0 && !round_zero_here.empty() && !is_regular_file("0.0"))
        said += "note: round 0 is not linked, since " + round_zero_here +
                " is here; an installed game plays a folder only when it holds 0.0\n";
    return true;
}

}  // namespace

int new_round(int argc, char** argv) {
    std::string from = default_rounds();
    int round = -1;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--from") == 0 && i + 1 < argc)
            from = argv[++i];
        else if (round < 0 && round_number_argument(argv[i], round))
            continue;
        else
            return -1;
    }
    if (round < 0) return -1;
    // What the round is made from.
    std::string image, title_room;
    if (!read_source(from + "/" + image_file_name(0), IMAGE_STRIPS * std::size_t{IMAGE_STRIP_SIZE} + 1, image) ||
        !read_source(from + "/" + room_file_name(0, 0), ROOM_FILE_LIMIT, title_room))
        return 1;
    if (image.size() != IMAGE_STRIPS * std::size_t{IMAGE_STRIP_SIZE}) {
        std::fprintf(stderr, "nidrel-tool: %s/image.0: not an artwork file (%zu bytes)\n",
                     from.c_str(), image.size());
        return 1;
    }
    const std::string palette = palette_lines(from + "/" + room_file_name(1, 0));
    if (palette.empty()) {
        std::fprintf(stderr, "nidrel-tool: %s/1.0: no sixteen colours to take\n", from.c_str());
        return 1;
    }
    const std::string g = std::to_string(GOAL);
    const std::vector<round_file> files = {
        {image_file_name(round), image},
        {room_file_name(0, round), title_room},
        {room_file_name(1, round), play_room(palette)},
        {room_file_name(GOAL, round), "Goal\n" + palette},
        {maze_file_name(round), g + "\n0 1 1 1 1\n1 " + g + " " + g + " " + g + " " + g + "\n"},
    };

    // Nothing is written when any of the names is taken, by anything.
    bool taken = false;
    for (const round_file& f : files) {
        struct stat st;
        if (::lstat(f.name.c_str(), &st) == 0) {
            std::fprintf(stderr, "nidrel-tool: %s exists\n", f.name.c_str());
            taken = true;
        } else if (errno != ENOENT) {
            std::fprintf(stderr, "nidrel-tool: %s: %s\n", f.name.c_str(), std::strerror(errno));
            taken = true;
        }
    }
    if (taken) {
        std::fprintf(stderr, "nidrel-tool: round %d not made; no file written\n", round);
        return 1;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string reason;
        if (!save_file(files[i].name.c_str(), files[i].contents, reason)) {
            std::fprintf(stderr, "nidrel-tool: cannot write %s: %s\n", files[i].name.c_str(),
                         reason.c_str());
            for (std::size_t k = 0; k < i; ++k) ::unlink(files[k].name.c_str());
            return 1;
        }
    }
    std::string linked;
    if (!link_what_play_needs(from, round, linked)) {
        for (const round_file& f : files) ::unlink(f.name.c_str());
        std::fprintf(stderr, "nidrel-tool: round %d not made; no file written\n", round);
        return 1;
    }
    std::printf("round %d: wrote", round);
    for (const round_file& f : files) std::printf(" %s", f.name.c_str());
    std::printf("\n%splay it with: nidrel -r%d\n", linked.c_str(), round);
    return 0;
}
