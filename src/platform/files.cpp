/*
 * Reads whole files up to a limit and saves them by way of a temporary file renamed over the
 * target. Both saving calls go through save_now, which settles the target, clears leftovers of
 * killed runs, then writes, flushes and renames; the save observer hears the outcome last. Locks
 * on the temporaries tell a live writer's file from a leftover one. Failures come back as false
 * with a reason taken from errno, so that text is fetched before another system call can change
 * it.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/data_dir.h"
#include "platform/observer.h"

namespace {

// Links followed at most, as the system does.
constexpr int LINK_LIMIT = 40;
// Attempts at a temporary file before giving up.
constexpr int TEMPORARY_ATTEMPTS = 5;
const char* const TEMPORARY_MARK = ".tmp.";

std::string system_reason() { return std::strerror(errno); }

// A bare name gives ".", "/a" gives "/" and "x/a" gives "x", so the result can be opened as a
// folder in each case.
std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& directory, const std::string& name) {
    return directory == "." ? name : directory + "/" + name;
}

// One write may take only part of the bytes, so the loop goes on from where the last one stopped.
bool write_all(int fd, const std::string& contents) {
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // A write that takes nothing would repeat forever; it is reported as a full disk.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Follows links from path to the file they end at, which may not exist yet.
// Fills `found` with its lstat when it exists.
bool resolve_target(const char* path, std::string& target, bool& exists, struct stat& found,
                    std::string& reason) {
    target = path;
    // The bound is inclusive: a chain of 40 links still reaches its file in the last round, one of
    // 41 ends in ELOOP.
    for (int links = 0; links <= LINK_LIMIT; ++links) {
        if (::lstat(target.c_str(), &found) != 0) {
            // A missing name is no error here, since a first save has no file yet. A missing
            // folder passes as well and shows up when the temporary is created.
            if (errno != ENOENT) {
                reason = system_reason();
                return false;
            }
            exists = false;
            return true;
        }
        if (!S_ISLNK(found.st_mode)) {
            exists = true;
            return true;
        }
        char link[4096];
        const ssize_t n = ::readlink(target.c_str(), link, sizeof link - 1);
        if (n < 0) {
            reason = system_reason();
            return false;
        }
        // readlink writes no terminator, which is why one byte of the buffer was held back.
        link[n] = '\0';
        // A relative link counts from the folder the link lies in: saves/a pointing to ../b
        // becomes saves/../b.
        target = link[0] == '/' ? std::string(link) : joined(directory_of(target), link);
    }
    errno = ELOOP;
    reason = system_reason();
    return false;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A temporary file of save_file is locked while its writer lives. One that
// can be locked was left by a run that was killed: remove it.
void remove_stale_temporaries(const std::string& directory, const std::string& prefix) {
    DIR* folder = ::opendir(directory.c_str());
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        // The 6 is the length of the XXXXXX part that create_temporary has filled in; names of
        // another length are left alone.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = joined(directory, name);
        struct stat before;
        if (::lstat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) continue;
        // The entry may have changed since the lstat, so the open neither follows a link nor
        // blocks on a FIFO.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held;
        // A lock refused means the writer still lives. The identity check makes sure the file
        // locked is the one looked at before its name is removed.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            same_file(before, held))
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(folder);
}

// Creates and locks a fresh temporary file; -1 with errno set on failure.
int create_temporary(const std::string& prefix_path, std::string& temporary) {
    // Another run's cleaner can win the lock on a file just created and remove it; each retry
    // starts over with a new name.
    for (int attempt = 0; attempt < TEMPORARY_ATTEMPTS; ++attempt) {
        std::string name = prefix_path + "XXXXXX";
        // mkostemp writes the unique letters into name itself, so the template is built afresh for
        // each attempt.
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        // Lock it, then make sure a cleaner of another run did not take it
        // away between the creation and the lock.
        struct stat held, named;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            ::lstat(name.c_str(), &named) == 0 && same_file(held, named)) {
            temporary = name;
            return fd;
        }
        ::close(fd);
    }
    // Losing the race need not leave a useful errno, so one is set for the caller's reason.
    errno = EAGAIN;
    return -1;
}

mode_t creation_mode() {
#ifdef __EMSCRIPTEN__
    // Its C library keeps a mask of its own, 0777 at start, that no system
    // process inherits: files get what a usual mask of 022 gives.
    return 0644;
#else
    // The mask can be read only by setting it, so it is put back at once. A mask of 027 gives 0666
    // & ~027 = 0640.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
#endif
}

// The only way to save where the directory takes no new file: rewrite the
// file itself and flush it.
bool rewrite_in_place(const std::string& target, const std::string& contents,
                      std::string& reason) {
    // Opened without O_TRUNC, so nothing is lost before the file is known to be a regular one.
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = system_reason();
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        ok = false;
    }
    // The length is cut after the writing: 60 new bytes over an old 100 leave 40 stale ones, which
    // ftruncate removes.
    ok = ok && write_all(fd, contents) &&
         ::ftruncate(fd, static_cast<off_t>(contents.size())) == 0 && ::fsync(fd) == 0;
    if (!ok) reason = system_reason();
    // close can report a late write error; it counts only when no earlier step has already given
    // the reason.
    if (::close(fd) != 0 && ok) {
        reason = system_reason();
        ok = false;
    }
    return ok;
}

// The mode counts as well as the access test, which passes everything for the
// superuser.
bool writable(const std::string& target, const struct stat& st, std::string& reason) {
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        reason = "the file is read-only";
        return false;
    }
    // AT_EACCESS tests with the effective user and group, the ones an open would be judged by.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        reason = system_reason();
        return false;
    }
    return true;
}

}  // namespace

bool is_regular_file(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

std::string what_stands_at(const char* path) {
    struct stat st;
    // lstat keeps a link from being followed, so it is named as a link. Any failure to look, not
    // just a missing entry, reads as "nothing".
    if (::lstat(path, &st) != 0) return "nothing";
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(path, target, sizeof target - 1);
        target[n < 0 ? 0 : n] = '\0';
        return std::string("a link to ") + target;
    }
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a regular file";
}

bool regular_file_size(const char* path, uint64_t& size) {
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool opens_for_reading(const char* path) {
    if (!is_regular_file(path)) return false;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Checked again on the open descriptor, as the path may have come to name something else since
    // the first look.
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

bool read_regular_file(const char* path, std::size_t limit, std::string& contents,
                       std::string& reason) {
    contents.clear();
    // Looked at before it is opened, so that opening a device has no effect
    // on it; the open itself cannot block on a FIFO.
    struct stat st;
    if (::stat(path, &st) != 0) {
        reason = system_reason();
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = system_reason();
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = "not a regular file";
        return false;
    }
    char chunk[65536];
    bool ok = true;
    while (contents.size() < limit) {
        // Never asks for more than the limit leaves: with a limit of 70000 the first read asks for
        // 65536 bytes and, if that is filled, the next for 4464.
        const std::size_t want = std::min(sizeof chunk, limit - contents.size());
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = system_reason();
            ok = false;
            break;
        }
        if (n == 0) break;
        contents.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // A read that fails midway hands out nothing rather than a part.
    if (!ok) contents.clear();
    return ok;
}

bool read_data_file(const char* name, std::size_t limit, std::string& contents, std::string& reason) {
    const bool read = read_regular_file(name, limit, contents, reason);
    const run_observer& watcher = observer();
    if (read && watcher.data_file_read) watcher.data_file_read(name, limit, contents);
    // A failure of whatever kind is told as absent, not only a missing file.
    if (!read && watcher.data_file_absent) watcher.data_file_absent(name);
    return read;
}

bool data_file_opens(const char* name) {
    const bool opens = opens_for_reading(name);
    if (!opens && observer().data_file_absent) observer().data_file_absent(name);
    return opens;
}

// Follows no link, while save_now builds its prefix from the resolved target; for a path that is a
// link, pass the file it ends at.
std::string temporary_prefix_for(const char* path) {
    return base_of(path) + TEMPORARY_MARK;
}

namespace {

void (*save_observer)(const char* path, bool saved) = nullptr;

// A link of the user's folder that leads into the shipped rounds.
bool link_into_shipped_rounds(const char* path) {
    struct stat st;
    return ::lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && leads_into_shipped_rounds(path);
}

bool save_now(const char* path, const std::string& contents, std::string& reason, bool in_place) {
    std::string target;
    bool exists = false;
    struct stat st;
    // On this branch exists stays false whatever stands at path. Its mode and write permission
    // then play no part, and the fallback that writes into the old file cannot be reached.
    if (in_place || link_into_shipped_rounds(path)) {
        // The new file takes the place of what stands at path.
        target = path;
        if (::lstat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
            reason = "a folder stands there";
            return false;
        }
    } else {
        if (!resolve_target(path, target, exists, st, reason)) return false;
        if (exists && !S_ISREG(st.st_mode)) {
            reason = "not a regular file";
            return false;
        }
    }
    // A rename needs write permission on the folder only, so without this test a read-only file
    // would be replaced.
    if (exists && !writable(target, st, reason)) return false;
    const std::string directory = directory_of(target);
    const std::string prefix = base_of(target) + TEMPORARY_MARK;
    remove_stale_temporaries(directory, prefix);

    std::string temporary;
    // The temporary lies in the target's own folder because rename cannot move a file between file
    // systems.
    const int fd = create_temporary(joined(directory, prefix), temporary);
    if (fd < 0) {
        const int why = errno;
        // Only a folder that refuses new files leads to rewriting. Other errors, such as a full
        // disk, end the save with the target untouched.
        if (exists && (why == EACCES || why == EPERM || why == EROFS))
            return rewrite_in_place(target, contents, reason);
        errno = why;
        reason = system_reason();
        return false;
    }
    // mkostemp creates the file for its owner alone, so the mode has to be set. The mask drops the
    // file type bits: 0100644 becomes 0644.
    const mode_t mode = exists ? (st.st_mode & 07777) : creation_mode();
    // The order matters: the contents are flushed before the rename, so the name never leads to
    // bytes not yet on disk. The descriptor stays open, and the lock with it, until the rename is
    // done.
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, contents) && ::fsync(fd) == 0 &&
              ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        reason = system_reason();
        ::unlink(temporary.c_str());
    }
    ::close(fd);
    if (ok) {
        // The new name reaches the disk too.
        const int folder = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // The file is already in place by now, so a folder that cannot be opened or flushed does
        // not turn the save into a failure.
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    return ok;
}

}  // namespace

bool save_file(const char* path, const std::string& contents, std::string& reason) {
    const bool saved = save_now(path, contents, reason, false);
    if (save_observer) save_observer(path, saved);
    return saved;
}

bool save_file_in_place(const char* path, const std::string& contents, std::string& reason) {
    const bool saved = save_now(path, contents, reason, true);
    if (save_observer) save_observer(path, saved);
    return saved;
}

void set_save_observer(void (*observer)(const char* path, bool saved)) { save_observer = observer; }

// The lock is on the folder itself and waits while another holds it. A second call for the same
// folder before unlock_folder waits too, even within one process; save_file does not take this
// lock and may be called under it.
int lock_folder_of(const char* path) {
    const int folder = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return -1;
    while (::flock(folder, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        ::close(folder);
        return -1;
    }
    return folder;
}

void unlock_folder(int lock) {
    // Closing the descriptor gives up the lock; the -1 of a failed lock_folder_of is accepted, so
    // callers need not test for it.
    if (lock >= 0) ::close(lock);
}

bool closes_without_notice() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}
