// nidrel-tool renumber FROM TO: round FROM of the current directory becomes
// round TO. Every entry named as a file of round FROM (the room files R.FROM,
// with R written as the game writes it, image.FROM and maze.FROM) is renamed
// to the same name of round TO; the files themselves are not opened, so a
// symbolic link is renamed as a link and still leads where it led.
//
// Nothing is renamed when round FROM has no file or any name of round TO is
// taken. No rename ever replaces an entry: one that appears at a name of round
// TO meanwhile stops the renaming like any other failure, and a failure puts
// back what was renamed before it, so the round is never left half renamed.
// The usual signals that end a program wait until the renaming is done.
#include "tool_renumber.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/options.h"
#include "gamedata/round_files.h"

const char renumber_usage[] =
    "  nidrel-tool renumber FROM TO          round FROM of the current directory becomes\n"
    "                                        round TO: its room files, image.FROM and\n"
    "                                        maze.FROM renamed; nothing renamed when\n"
    "                                        round FROM has no file or a file of round\n"
    "                                        TO exists; TO at most 10000 (as -r)\n";

namespace {

bool round_argument(const char* text, int highest, int& round) {
    if (!*text || std::strlen(text) > 5) return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    round = std::atoi(text);
    return round <= highest;
}

bool is_decimal(const std::string& text) {
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The room number of a room file name of round n ("12" of "12.3"), or "".
std::string room_of(const std::string& name, const std::string& suffix) {
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return "";
    const std::string room = name.substr(0, name.size() - suffix.size());
    return is_decimal(room) ? room : "";
}

// The names in the current directory that belong to round n, in the order
// they are renamed: the room files by room number, then the artwork and the
// maze. False, with a message, when the directory cannot be read.
bool names_of_round(int n, std::vector<std::string>& names) {
    std::string suffix = ".";
    suffix += std::to_string(n);
    DIR* folder = ::opendir(".");
    if (folder == nullptr) {
        std::fprintf(stderr, "nidrel-tool: .: %s\n", std::strerror(errno));
        return false;
    }
    std::vector<std::string> rooms;
    bool image = false, maze = false;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) break;
        const std::string name = entry->d_name;
        if (!room_of(name, suffix).empty())
            rooms.push_back(name);
        else if (name == "image" + suffix)
            image = true;
        else if (name == "maze" + suffix)
            maze = true;
    }
    const int reason = errno;
    ::closedir(folder);
    if (reason != 0) {
        std::fprintf(stderr, "nidrel-tool: .: %s\n", std::strerror(reason));
        return false;
    }
    std::sort(rooms.begin(), rooms.end(), [&](const std::string& a, const std::string& b) {
        const std::string x = room_of(a, suffix), y = room_of(b, suffix);
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    names = rooms;
    if (image) names.push_back("image" + suffix);
    if (maze) names.push_back("maze" + suffix);
    return true;
}

// The name of round `to` that a name of round `from` becomes.
std::string renamed(const std::string& name, int from, int to) {
    const std::size_t dot = name.size() - std::to_string(from).size() - 1;
    return name.substr(0, dot) + "." + std::to_string(to);
}

// Renames `from` to `to` unless an entry named `to` exists, however it came
// there. On a file system that does not know the flag: a new hard link
// (which never replaces either), then the old name is removed.
bool rename_no_replace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) return false;
    if (::unlink(from.c_str()) == 0) return true;
    const int reason = errno;
    ::unlink(to.c_str());
    errno = reason;
    return false;
}

// A note when round n has no round before it, so that playing on never
// reaches it.
void note_gap_before(int n) {
    if (n == 0 || round_exists(static_cast<int16_t>(n - 1))) return;
    std::printf("note: no round %d (no file 0.%d): playing on never reaches round %d; "
                "start it with -r%d\n",
                n - 1, n - 1, n, n);
}

}  // namespace

int renumber_round(int argc, char** argv) {
    int from = 0, to = 0;
    // TO is a round that -r can start.
    if (argc != 2 || !round_argument(argv[0], 32767, from) ||
        !round_argument(argv[1], OPTION_NUMBER_LIMIT, to) || from == to)
        return -1;
    std::vector<std::string> sources, taken;
    if (!names_of_round(from, sources) || !names_of_round(to, taken)) return 1;
    if (sources.empty()) {
        std::fprintf(stderr,
                     "nidrel-tool: round %d has no file here (0.%d, image.%d, maze.%d, ...); "
                     "nothing renamed\n",
                     from, from, from, from);
        return 1;
    }
    if (!taken.empty()) {
        for (const std::string& name : taken)
            std::fprintf(stderr, "nidrel-tool: %s exists\n", name.c_str());
        std::fprintf(stderr, "nidrel-tool: round %d not renumbered; nothing renamed\n", from);
        return 1;
    }

    // An interruption between two renames would leave the round in halves.
    sigset_t ending, previous;
    sigemptyset(&ending);
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, number);
    sigprocmask(SIG_BLOCK, &ending, &previous);
    std::size_t done = 0;
    int reason = 0;
    for (; done < sources.size(); ++done) {
        if (rename_no_replace(sources[done], renamed(sources[done], from, to))) continue;
        reason = errno;
        break;
    }
    int status = 0;
    if (done < sources.size()) {
        status = 1;
        std::fprintf(stderr, "nidrel-tool: cannot rename %s to %s: %s\n", sources[done].c_str(),
                     renamed(sources[done], from, to).c_str(), std::strerror(reason));
        bool whole = true;
        for (std::size_t k = done; k-- > 0;) {
            const std::string now = renamed(sources[k], from, to);
            if (rename_no_replace(now, sources[k])) continue;
            std::fprintf(stderr, "nidrel-tool: cannot put %s back as %s: %s\n", now.c_str(),
                         sources[k].c_str(), std::strerror(errno));
            whole = false;
        }
        if (done == 0)
            std::fprintf(stderr, "nidrel-tool: round %d not renumbered; nothing renamed\n", from);
        else if (whole)
            std::fprintf(stderr, "nidrel-tool: round %d not renumbered; %zu renamed file%s put back\n",
                         from, done, done == 1 ? "" : "s");
        else
            std::fprintf(stderr, "nidrel-tool: round %d is left partly renamed, as said above\n",
                         from);
    } else {
        std::printf("round %d is now round %d:", from, to);
        for (const std::string& name : sources) std::printf(" %s", renamed(name, from, to).c_str());
        std::printf("\n");
        // What the new numbers mean for playing on from round to round.
        if (round_exists(static_cast<int16_t>(to))) note_gap_before(to);
        if (from < 32767 && from + 1 != to && round_exists(static_cast<int16_t>(from + 1)))
            note_gap_before(from + 1);
        if (round_exists(static_cast<int16_t>(to))) std::printf("play it with: nidrel -r%d\n", to);
    }
    std::fflush(stdout);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return status;
}
