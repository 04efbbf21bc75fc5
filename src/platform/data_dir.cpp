/*
 * Finds the folders the game uses and prepares the user's own. The path of the running program
 * leads to the installed rounds; the user's folder is chosen by user_data_folder, created by
 * make_folders, checked by folder_is_private and filled with links by link_shipped_files. Finders
 * return an empty string when there is nothing to give, while steps that can fail return false
 * with a reason. note_start_folder has to run before change_folder, or in_start_folder would join
 * relative paths to the wrong folder.
 */
#include "platform/data_dir.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Reads errno, so it has to come before any other call that may change it.
std::string system_reason() { return std::strerror(errno); }

// The resolved form of path, or "" when it does not exist.
std::string resolved(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return std::string();
    std::string result = real;
    std::free(real);
    return result;
}

// Whether path is a link that leads nowhere; the reason says so.
bool dangling_link(const std::string& path, std::string& reason) {
    struct stat found;
    // lstat looks at the link itself and stat follows it: a link that the first finds and the
    // second does not leads nowhere.
    if (::lstat(path.c_str(), &found) != 0 || !S_ISLNK(found.st_mode) || ::stat(path.c_str(), &found) == 0)
        return false;
    char target[4096];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    // readlink adds no terminator, which is why the call left one byte free. If it fails, the
    // target is shown as empty.
    target[n < 0 ? 0 : n] = '\0';
    reason = path + " is a link to " + target + ", which does not exist";
    return true;
}

bool is_directory(const std::string& path) {
    struct stat found;
    return ::stat(path.c_str(), &found) == 0 && S_ISDIR(found.st_mode);
}

// Whether path lies under folder (both resolved).
bool under(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.empty()) return false;
    // The slash check keeps "/data/rounds2" from counting as under "/data/rounds". A folder does
    // not lie under itself.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// A program at PREFIX/TAIL gives PREFIX; "" when it is not there.
std::string prefix_of(const std::string& folder, const std::string& tail) {
    // The leading slash makes the tail match whole path parts: "/usr/games" with the tail "games"
    // gives "/usr", while "/usr/mygames" gives nothing.
    const std::string own = "/" + tail;
    if (folder.size() <= own.size() || folder.compare(folder.size() - own.size(), own.size(), own) != 0)
        return std::string();
    return folder.substr(0, folder.size() - own.size());
}

}  // namespace

std::string installed_rounds_folder() {
    const std::string folder = program_folder();
    for (const char* tail : {NIDREL_GAME_DIR, NIDREL_BIN_DIR}) {
        const std::string prefix = prefix_of(folder, tail);
        if (prefix.empty()) continue;
        const std::string rounds = prefix + "/" NIDREL_ROUNDS_DIR;
        struct stat found;
        // The regular file "0.0" is the sign that the rounds are really there; without it the next
        // tail is tried.
        if (::stat((rounds + "/0.0").c_str(), &found) == 0 && S_ISREG(found.st_mode)) return rounds;
    }
    return std::string();
}

// Both sides are resolved first, so links and ".." on the way make no difference. A path that does
// not exist, or that is the shipped folder itself, gives false.
bool leads_into_shipped_rounds(const std::string& path) {
    const std::string target = resolved(path);
    if (target.empty()) return false;
    for (const std::string& folder : {installed_rounds_folder(), std::string(NIDREL_DATA_DIR)}) {
        const std::string shipped = folder.empty() ? folder : resolved(folder);
        if (under(target, shipped)) return true;
    }
    return false;
}

std::string program_folder() {
    // On Linux this link names the running program, however it was started.
    const std::string program = resolved("/proc/self/exe");
    const std::size_t slash = program.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? "/" : program.substr(0, slash);
}

std::string user_data_folder(const char* name) {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    // Only an absolute XDG_DATA_HOME counts; a relative one is passed over in favour of the home
    // folder.
    if (data_home != nullptr && data_home[0] == '/') return std::string(data_home) + "/" + name;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        // Without HOME, the user database supplies the home folder.
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') return std::string();
    return std::string(home) + "/.local/share/" + name;
}

bool make_folders(const std::string& folder, std::string& reason) {
    if (folder.empty()) {
        reason = "no folder";
        return false;
    }
    // Each folder on the way, from the top down.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string step = folder.substr(0, end);
        // A name that exists already is no failure here, even if it is not a folder; a later step
        // or the check at the end catches that. New folders are open to their owner only.
        if (!step.empty() && ::mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) {
            // Kept because building the reason may change errno.
            const int why = errno;
            reason = step + ": " + system_reason();
            // A link on the way that leads nowhere says why.
            if (why == ENOENT) {
                // If "/a" is a link that leads nowhere, mkdir reports it as existing and only
                // "/a/b" fails. So the search goes back from the top to the step that failed, and
                // the first such link replaces the reason.
                for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
                    const std::string above = folder.substr(0, at);
                    if (dangling_link(above, reason)) break;
                    if (at == std::string::npos || above.size() >= step.size()) break;
                }
            }
            return false;
        }
        if (end == std::string::npos) break;
    }
    if (!is_directory(folder)) {
        reason = folder + ": not a directory";
        return false;
    }
    return true;
}

// stat follows links, so the owner and mode of the folder finally reached are what count.
bool folder_is_private(const std::string& folder, std::string& reason) {
    struct stat found;
    if (::stat(folder.c_str(), &found) != 0) {
        reason = folder + ": " + system_reason();
        return false;
    }
    if (found.st_uid != ::geteuid()) {
        reason = folder + " belongs to another user (" + std::to_string(found.st_uid) +
                 "): the game keeps its table and saves only in a folder of yours";
        return false;
    }
    // The mask covers the write bits of group and others; reading is allowed. Mode 0755 passes and
    // 0775 is refused.
    if ((found.st_mode & 022) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(found.st_mode & 07777));
        reason = folder + " can be written by others (mode " + mode + "): make it yours alone, with chmod go-w " +
                 folder;
        return false;
    }
    return true;
}

// Stale links go first, because link_unless_taken would count them as taken names. Then each
// regular shipped file gets a link, and a name the user's folder already has is left alone.
bool link_shipped_files(const std::string& shipped, const std::string& folder,
                        std::string& reason) {
    const std::string prefix = shipped + "/";
    // Links of ours whose file is gone (an older version shipped it).
    DIR* own = ::opendir(folder.c_str());
    if (own == nullptr) {
        reason = folder + ": " + system_reason();
        return false;
    }
    // Collected now and removed after the folder is closed, so that it does not change while being
    // read.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(own)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat found;
        if (::lstat(path.c_str(), &found) != 0 || !S_ISLNK(found.st_mode)) continue;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length <= 0) continue;
        target[length] = '\0';
        // Only a link that points into the shipped folder and whose file is gone is removed; other
        // files and links stay.
        if (std::strncmp(target, prefix.c_str(), prefix.size()) == 0 &&
            ::stat(path.c_str(), &found) != 0)
            stale.push_back(path);
    }
    ::closedir(own);
    for (const std::string& path : stale) ::unlink(path.c_str());

    DIR* source = ::opendir(shipped.c_str());
    if (source == nullptr) {
        reason = shipped + ": " + system_reason();
        return false;
    }
    bool linked = true;
    while (const dirent* entry = ::readdir(source)) {
        const std::string target = prefix + entry->d_name;
        struct stat found;
        // This also skips ".", ".." and subfolders.
        if (::stat(target.c_str(), &found) != 0 || !S_ISREG(found.st_mode)) continue;
        bool made = false;
        if (!link_unless_taken(target, folder + "/" + entry->d_name, made, reason)) {
            // The first failure ends the loop with its reason; links made so far remain.
            linked = false;
            break;
        }
    }
    ::closedir(source);
    return linked;
}

// True with made still false means that the name was taken already, by whatever stands there.
// lstat is used so that even a link that leads nowhere counts as taken.
bool link_unless_taken(const std::string& target, const std::string& path, bool& made,
                       std::string& reason) {
    made = false;
    struct stat found;
    if (::lstat(path.c_str(), &found) == 0) return true;
    if (::symlink(target.c_str(), path.c_str()) == 0) {
        made = true;
        return true;
    }
    // Another run may make the same link at the same moment.
    if (errno == EEXIST) return true;
    reason = path + ": " + system_reason();
    return false;
}

bool change_folder(const std::string& folder, std::string& reason) {
    if (::chdir(folder.c_str()) == 0) return true;
    reason = folder + ": " + system_reason();
    return false;
}

namespace {

// Empty until noted, or when the current folder could not be read; in_start_folder then returns
// paths unchanged.
std::string start_folder;

}  // namespace

void note_start_folder() {
    char here[PATH_MAX];
    start_folder = ::getcwd(here, sizeof here) ? here : "";
}

// With the start folder "/tmp/x", "a/b" becomes "/tmp/x/a/b"; absolute and empty paths stay as
// they are.
std::string in_start_folder(const std::string& path) {
    if (path.empty() || path[0] == '/' || start_folder.empty()) return path;
    return start_folder + "/" + path;
}
