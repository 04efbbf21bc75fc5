// Saving through whatever stands at the path: the input builds entries a, b,
// c, d and s/a, s/b (s a folder, writable or not) of chosen kinds in the
// scratch folder (absent, regular, read-only, folder, FIFO, links to one
// another: chains, loops, dangling), perhaps a stale or a live temporary
// file, then saves on one name with write_snapshot (when the input asks: it
// costs the most) and then save_file. After each: a folder, FIFO or read-only
// file at the resolved target is as it was, a writable or new target holds
// exactly the bytes written, nothing else changed, no temporary file is left.
// Only relative names inside the scratch folder are ever made, and no device
// nodes.
//
// Input: byte 0 the folder mode (bit 0) and the save target (bits 1..7);
// bytes 1..6 the kinds of a, b, c, d, s/a, s/b (bits 0..2; links take their
// target from bits 3..7); byte 7 the temporary file (bits 0..6) and whether
// write_snapshot runs (bit 7); the rest is what save_file writes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/snapshot.h"

namespace {

const char* const SLOTS[] = {"a", "b", "c", "d", "s/a", "s/b"};
constexpr int SLOT_COUNT = 6;
// Save targets: the slots, the folders and names that only links lead to.
const char* const TARGETS[] = {"a", "b", "c", "d", "s/a", "s/b", "s", "x", "s/x"};
constexpr int TARGET_COUNT = 9;
// What links say, relative to the folder they stand in; "." is that folder.
const char* const TOP_LINKS[] = {"a", "b", "c", "d", "s", "s/a", "s/b", "x", "s/x", "."};
const char* const SUB_LINKS[] = {"a", "b", "x", "."};
// Everything that is looked at before and after.
const char* const WATCHED[] = {".", "a", "b", "c", "d", "s", "s/a", "s/b", "x", "s/x"};

enum kind { absent, regular, read_only, folder, fifo, link, other };

struct entry {
    kind type = absent;
    mode_t mode = 0;
    ino_t inode = 0;
    std::string bytes;            // regular: the contents; link: what it says
    std::set<std::string> names;  // folder: what it holds
};

using state = std::map<std::string, entry>;

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The watched path a link in `folder` leads to.
std::string joined(const std::string& folder, const std::string& text) {
    if (text == ".") return folder;
    return folder == "." ? text : folder + "/" + text;
}

entry look_at(const std::string& path) {
    entry e;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return e;
    e.mode = st.st_mode & 07777;
    e.inode = st.st_ino;
    if (S_ISREG(st.st_mode)) {
        e.type = (st.st_mode & 0222) ? regular : read_only;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        require(fd >= 0, "a regular file can be read", path);
        char chunk[65536];
        for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
            e.bytes.append(chunk, static_cast<std::size_t>(n));
        ::close(fd);
    } else if (S_ISDIR(st.st_mode)) {
        e.type = folder;
        DIR* d = ::opendir(path.c_str());
        require(d != nullptr, "a folder can be listed", path);
        while (const dirent* item = ::readdir(d)) {
            const std::string name = item->d_name;
            if (name != "." && name != "..") e.names.insert(name);
        }
        ::closedir(d);
    } else if (S_ISFIFO(st.st_mode)) {
        e.type = fifo;
    } else if (S_ISLNK(st.st_mode)) {
        e.type = link;
        char text[256];
        const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
        require(n > 0, "a link can be read", path);
        e.bytes.assign(text, static_cast<std::size_t>(n));
    } else {
        e.type = other;
    }
    return e;
}

state look_at_all() {
    state s;
    for (const char* path : WATCHED) s[path] = look_at(path);
    return s;
}

bool same(const entry& a, const entry& b) {
    return a.type == b.type && a.mode == b.mode && a.inode == b.inode && a.bytes == b.bytes &&
           a.names == b.names;
}

// Follows the links from path as the system would; false for a loop.
bool resolve(const state& s, std::string path, std::string& target) {
    for (int hops = 0; hops <= SLOT_COUNT + 1; ++hops) {
        const entry& e = s.at(path);
        if (e.type != link) {
            target = path;
            return true;
        }
        path = joined(folder_of(path), e.bytes);
    }
    return false;
}

bool is_temporary_name(const std::string& name) {
    const std::size_t mark = name.rfind(".tmp.");
    return mark != std::string::npos && mark > 0 && name.size() == mark + 5 + 6;
}

mode_t creation_mode;
std::string snapshot_bytes;
int live_temporary = -1;  // held locked during the saves, as a running writer would

void make_regular(const char* path, mode_t mode, const std::string& contents) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    require(fd >= 0, "the scratch folder takes a file", path);
    require(::write(fd, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size()),
            "the scratch folder takes a file", path);
    ::fchmod(fd, mode);
    ::close(fd);
}

void build(const uint8_t* data) {
    require(::mkdir("s", 0755) == 0, "the scratch folder takes a folder");
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const char* path = SLOTS[i];
        const bool in_sub = i >= 4;
        const uint8_t choice = data[1 + i];
        switch (choice & 7) {
            case 0: break;
            case 1: make_regular(path, 0644, std::string("old ") + path); break;
            case 2: make_regular(path, 0444, std::string("kept ") + path); break;
            case 3: require(::mkdir(path, 0755) == 0, "the scratch folder takes a folder"); break;
            case 4: require(::mkfifo(path, 0644) == 0, "the scratch folder takes a FIFO"); break;
            default: {
                const int count = in_sub ? 4 : 10;
                const char* text = (in_sub ? SUB_LINKS : TOP_LINKS)[(choice >> 3) % count];
                require(::symlink(text, path) == 0, "the scratch folder takes a link");
            }
        }
    }
    // A temporary file of one name, left by a killed run or held by a live one.
    const uint8_t temporary = data[7] & 0x7f;
    if (temporary & 1) {
        const std::string path =
            std::string(TARGETS[(temporary >> 2) % TARGET_COUNT]) + ".tmp.Q7rX2k";
        make_regular(path.c_str(), 0600, "half");
        if (temporary & 2) {
            live_temporary = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            require(live_temporary >= 0 && ::flock(live_temporary, LOCK_EX | LOCK_NB) == 0,
                    "the live temporary file is locked");
        }
    }
    if (data[0] & 1) ::chmod("s", 0555);
}

void clear_scratch() {
    if (live_temporary >= 0) ::close(live_temporary);
    live_temporary = -1;
    clear_scratch_folder();
}

// Saves on name with save, and checks the outcome against the state before.
template <typename Save>
void check_save(const char* what, const std::string& name, const std::string& bytes, Save save) {
    const state before = look_at_all();
    std::string target;
    const bool loop = !resolve(before, name, target);
    const entry old = loop ? entry{} : before.at(target);
    const bool folder_writable = !loop && ::access(folder_of(target).c_str(), W_OK) == 0;
    // What must happen: a loop, a folder, a FIFO or a read-only file at the
    // target is refused; a writable file is replaced; a new file is made
    // where the folder takes one.
    const bool must_save =
        !loop && (old.type == regular || (old.type == absent && folder_writable));

    std::string reason;
    const bool saved = save(name.c_str(), bytes, reason);
    const std::string detail = std::string(what) + " " + name + " -> " + target + ": " + reason;
    require(saved == must_save, saved ? "a save that must be refused is done" : "a save is refused",
            detail);

    const state after = look_at_all();
    for (const auto& [path, was] : before) {
        const entry& now = after.at(path);
        if (saved && path == target) {
            require(now.type == regular && now.bytes == bytes, "the target holds what was written",
                    detail);
            if (old.type == regular)
                require(now.mode == old.mode, "a replaced file keeps its mode", detail);
            else
                require(now.mode == creation_mode, "a new file has the creation mode", detail);
        } else if (was.type == folder) {
            // What they hold is checked below.
            require(now.type == folder && now.mode == was.mode, "a folder stays",
                    detail + " (" + path + ")");
        } else {
            require(same(was, now), "an entry that is not the target is unchanged",
                    detail + " (" + path + ")");
        }
    }
    // The names of the two folders: the new target may appear, the stale
    // temporary file of the target may go; nothing else comes or goes.
    for (const char* path : {".", "s"}) {
        std::set<std::string> expected = before.at(path).names;
        std::set<std::string> names = after.at(path).names;
        if (!loop && folder_of(target) == path) {
            if (saved) expected.insert(base_of(target));
            const std::string prefix = base_of(target) + ".tmp.";
            for (const std::string& n : before.at(path).names) {
                const bool stale = n.compare(0, prefix.size(), prefix) == 0 &&
                                   n.size() == prefix.size() + 6 && live_temporary < 0;
                if (!stale) continue;
                expected.erase(n);
                if (saved && folder_writable)
                    require(!names.count(n), "a save removes the stale temporary file", detail);
                names.erase(n);
            }
        }
        for (const std::string& n : names)
            if (!expected.count(n))
                require(!is_temporary_name(n), "no temporary file is left",
                        detail + " (" + n + ")");
        require(names == expected, "no name comes or goes but the target's",
                detail + " (in " + path + ")");
    }
    for (const char* path : {"a", "b", "c", "d", "s/a", "s/b"})
        if (before.at(path).type == folder && path != target)
            require(after.at(path).names == before.at(path).names,
                    "nothing is written into another folder", detail + " (" + path + ")");
    if (!loop && old.type == folder)
        require(after.at(target).names == old.names, "nothing is written into a target folder",
                detail);
}

void start_once() {
    static bool started = false;
    if (started) return;
    started = true;
    fuzz_start();
    graphics_on();
    const mode_t mask = ::umask(022);
    ::umask(mask);
    creation_mode = 0666 & ~mask;
    // What write_snapshot writes: the pages do not change between runs.
    require(write_snapshot("reference.png") && read_whole_file("reference.png", snapshot_bytes),
            "a snapshot can be written");
    ::unlink("reference.png");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    start_once();
    clear_scratch();
    build(data);
    const std::string name = TARGETS[(data[0] >> 1) % TARGET_COUNT];
    if (data[7] & 0x80)
        check_save("write_snapshot", name, snapshot_bytes,
                   [](const char* path, const std::string&, std::string& reason) {
                       output_begin();
                       const bool ok = write_snapshot(path);
                       const captured_output output = output_end();
                       const std::string start = std::string("nidrel: snapshot ") + path + ": ";
                       if (ok)
                           require(output.err.empty(), "a written snapshot is not reported",
                                   output.err);
                       else
                           require(output.err.compare(0, start.size(), start) == 0 &&
                                       output.err.find('\n') == output.err.size() - 1,
                                   "a failed snapshot is reported in one line", output.err);
                       reason = output.err;
                       return ok;
                   });
    check_save("save_file", name, text_of(data + 8, size - 8), save_file);
    clear_scratch();
    return 0;
}
