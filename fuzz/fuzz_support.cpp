/*
 * Gives a fuzzing process its own folder to work in and switches descriptors 1 and 2 so that
 * printed text can be examined. fuzz_start must run first, as it makes the folder, the memory
 * files and the saved standard error that the rest relies on. A capture runs from output_begin to
 * output_end, which share the capturing flag with invariant_failed. The file helpers take relative
 * names from the current directory, which fuzz_start sets to the scratch folder.
 */
#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "harness/harness.h"
#include "harness/switches.h"
#include "platform/graphics.h"

namespace {

std::string scratch;
// A copy of descriptor 2, which itself points at memory during a capture.
int real_stderr = -1;
int quiet_stdout = -1;
int memory_out = -1;
int memory_err = -1;
bool capturing = false;

// Used in place of getenv, so this lookup passes on no setting from the environment.
const char* headless_switches(const char* name) {
    return std::strcmp(name, "NIDREL_VIDEO") == 0 ? "headless" : nullptr;
}

// Rewinds first: the descriptor shares its offset with the duplicate that was written through,
// which leaves it at the end of the text.
std::string memory_contents(int fd) {
    std::string text;
    char chunk[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(n));
    return text;
}

// Runs at normal exit only; after an abort the folder stays.
void leave_scratch() {
    if (::chdir("/") == 0) remove_tree(scratch);
}

}  // namespace

void fuzz_start() {
    static bool started = false;
    if (started) return;
    started = true;
    std::string base = "/dev/shm";
    struct stat st;
    // Falls back to a non-empty TMPDIR, then /tmp, when the memory file system is missing or not
    // writable.
    if (::stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        ::access(base.c_str(), W_OK | X_OK) != 0) {
        const char* tmp = std::getenv("TMPDIR");
        base = tmp && *tmp ? tmp : "/tmp";
    }
    std::string folder = base + "/nidrel-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so the name is final only after this call.
    if (!::mkdtemp(folder.data()) || ::chdir(folder.c_str()) != 0) std::abort();
    scratch = folder;
    std::atexit(leave_scratch);
    // Not harness_start: its signal handlers would take SIGINT and SIGTERM
    // from libFuzzer. The harness watches the run all the same.
    install_harness();
    if (!take_switches(headless_switches)) std::abort();
    real_stderr = ::dup(2);
    quiet_stdout = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    memory_out = ::memfd_create("fuzz-stdout", MFD_CLOEXEC);
    memory_err = ::memfd_create("fuzz-stderr", MFD_CLOEXEC);
    if (real_stderr < 0 || quiet_stdout < 0 || memory_out < 0 || memory_err < 0) std::abort();
    // Reports go to the saved copy, so one raised during a capture is not lost in the memory file.
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(real_stderr)));
    std::fflush(stdout);
    ::dup2(quiet_stdout, 1);
}

const std::string& scratch_path() { return scratch; }

void graphics_on() {
    if (graphics_active()) return;
    registerbgidriver();
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
}

std::string text_of(const uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

void write_data_file(const char* name, const std::string& contents) {
    // With O_NOFOLLOW a symbolic link under this name fails the open instead of writing to its
    // target.
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    require(fd >= 0, "the scratch folder takes a data file", name);
    // A short write counts as a failure.
    const bool written =
        ::write(fd, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size());
    ::close(fd);
    require(written, "the scratch folder takes a data file", name);
}

bool read_whole_file(const char* path, std::string& contents) {
    contents.clear();
    struct stat st;
    // Checked before opening, so that a pipe or a device is refused; a link to a regular file is
    // accepted.
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char chunk[65536];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
        contents.append(chunk, static_cast<std::size_t>(n));
    ::close(fd);
    // A read error gives false, though contents may already hold part of the file.
    return n == 0;
}

void remove_tree(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    // lstat looks at the link itself, so a link to a folder is unlinked, not entered. The mode is
    // reset so that a folder without permissions can still be emptied.
    if (S_ISDIR(st.st_mode)) {
        ::chmod(path.c_str(), 0700);
        if (DIR* folder = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(folder)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") remove_tree(path + "/" + name);
            }
            ::closedir(folder);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

void clear_scratch_folder() {
    DIR* folder = ::opendir(".");
    require(folder != nullptr, "the scratch folder can be listed");
    // Names are gathered first, so nothing is deleted while this folder is being listed.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(folder);
    for (const std::string& name : names) remove_tree(name);
}

void output_begin() {
    // Text still buffered from before the capture must leave by the old descriptors.
    std::fflush(stdout);
    std::fflush(stderr);
    for (const int fd : {memory_out, memory_err}) {
        // Both length and offset are reset: after a 10-byte capture, truncating alone would make
        // the next text start at byte 10, behind zero bytes.
        if (::ftruncate(fd, 0) != 0) std::abort();
        ::lseek(fd, 0, SEEK_SET);
    }
    ::dup2(memory_out, 1);
    ::dup2(memory_err, 2);
    capturing = true;
}

captured_output output_end() {
    // Flushed while 1 and 2 still point at memory, or the last buffered text would miss the
    // capture.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(quiet_stdout, 1);
    ::dup2(real_stderr, 2);
    capturing = false;
    return {memory_contents(memory_out), memory_contents(memory_err)};
}

void invariant_failed(const char* what, const std::string& detail) {
    // Puts the real standard error back so that the message below is seen.
    if (capturing) output_end();
    std::fprintf(stderr, "invariant broken: %s%s%s\n", what, detail.empty() ? "" : ": ",
                 detail.c_str());
    std::abort();
}
