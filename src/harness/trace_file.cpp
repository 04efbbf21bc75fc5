#include "harness/trace_file.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "harness/record.h"
#include "harness/signals.h"
#include "platform/trace.h"

namespace {

// The trace is written in place, never renamed: it may be a pipe, a FIFO or
// standard output. Its descriptor does not block, so that a reader that has
// stopped reading cannot hold up an end that a signal asked for.
int trace_fd = -1;
std::string trace_path;
// How long a trace write waits for a reader that takes nothing, once a
// signal has asked for the end.
constexpr int TRACE_GRACE_MS = 1000;

uint64_t wall_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

void trace_failed(const char* reason) {
    std::fprintf(stderr, "nidrel: %s: trace not written: %s\n", trace_path.c_str(), reason);
    ::close(trace_fd);
    trace_fd = -1;
}

void write_whole(const std::string& line) {
    std::size_t done = 0;
    uint64_t give_up_ms = 0;
    while (trace_fd >= 0 && done < line.size()) {
        const ssize_t n = ::write(trace_fd, line.data() + done, line.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN) {
            trace_failed(std::strerror(errno));
            return;
        }
        if (signal_ever_arrived()) {
            if (give_up_ms == 0) give_up_ms = wall_ms() + TRACE_GRACE_MS;
            if (wall_ms() >= give_up_ms) {
                trace_failed("the reader takes nothing");
                return;
            }
        }
        pollfd wait_for{trace_fd, POLLOUT, 0};
        ::poll(&wait_for, 1, 100);
    }
}

}  // namespace

bool open_trace(const char* path, std::string& reason) {
    trace_path = path;
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC;
    trace_fd = ::open(path, flags | O_NONBLOCK, 0666);
    if (trace_fd < 0 && errno == ENXIO) {
        // A FIFO that no one reads yet.
        do {
            trace_fd = ::open(path, flags, 0666);
        } while (trace_fd < 0 && errno == EINTR && !signal_ever_arrived());
        if (trace_fd < 0 && errno == EINTR) {
            std::fprintf(stderr, "nidrel: %s: trace not written: interrupted\n", path);
            return true;
        }
    }
    if (trace_fd < 0) {
        reason = std::string("cannot create trace: ") + std::strerror(errno);
        return false;
    }
    ::fcntl(trace_fd, F_SETFL, ::fcntl(trace_fd, F_GETFL) | O_NONBLOCK);
    return true;
}

bool trace_is_open() { return trace_fd >= 0; }

void write_trace_line(uint64_t now_us, const char* event) {
    if (trace_fd < 0) return;
    char line[600];
    std::snprintf(line, sizeof line, "%llu %s\n", static_cast<unsigned long long>(now_us / 1000), event);
    write_whole(line);
}

void trace_end(int status) {
    if (trace_fd >= 0 || recording() || replaying()) trace_event("end %d", status);
    record_finish(status);
    if (trace_fd >= 0) ::close(trace_fd);
    trace_fd = -1;
}
