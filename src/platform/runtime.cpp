#include "platform/runtime.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/driver.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/record.h"
#include "platform/script.h"
#include "platform/timing.h"

namespace {

constexpr uint64_t HEADLESS_TIME_LIMIT_US = 86400ull * 1000000ull;

bool seed_given = false;
uint16_t seed_value = 0;
int scale_setting = 0;
bool fullscreen_setting = false;
bool renderer_setting = false;
std::string shot_path;
bool have_shot_path = false;
bool have_time_limit = false;
uint64_t time_limit_us = 0;
bool time_limit_passed = false;

// The trace is written in place, never renamed: it may be a pipe, a FIFO or
// standard output. Its descriptor does not block, so that a reader that has
// stopped reading cannot hold up an end that a signal asked for.
int trace_fd = -1;
std::string trace_path;
// How long a trace write waits for a reader that takes nothing, once a
// signal has asked for the end.
constexpr int TRACE_GRACE_MS = 1000;

std::vector<script_command> script;
std::size_t script_next = 0;

void (*input_source)(uint64_t) = nullptr;
void (*trace_observer)(const char*) = nullptr;

bool end_pending = false;
void (*end_handler)() = nullptr;
volatile std::sig_atomic_t signal_seen = 0;
volatile std::sig_atomic_t signal_arrived = 0;  // stays set

void on_signal(int) {
    signal_seen = 1;
    signal_arrived = 1;
}

// SIGINT, SIGTERM and SIGHUP (the terminal closed) ask for an orderly end.
// The handler does not restart calls, so a call that blocks returns and the
// end is acted on. A write to a closed pipe or past a file-size limit fails
// and is reported, instead of killing the game.
void install_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int number : {SIGPIPE, SIGXFSZ}) sigaction(number, &ignore, nullptr);
}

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

void write_trace_line(const std::string& line) {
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
        if (signal_arrived) {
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

// Opens the trace, waiting for a reader when it is a FIFO; a signal ends the
// wait, and the run then goes on without a trace to its orderly end.
bool open_trace(const char* path, std::string& reason) {
    trace_path = path;
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC;
    trace_fd = ::open(path, flags | O_NONBLOCK, 0666);
    if (trace_fd < 0 && errno == ENXIO) {
        // A FIFO that no one reads yet.
        do {
            trace_fd = ::open(path, flags, 0666);
        } while (trace_fd < 0 && errno == EINTR && !signal_arrived);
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

// An unset or empty variable counts as not given.
const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}

bool fault(const char* name, int line, const std::string& reason) {
    std::fprintf(stderr, "nidrel: %s:%d: %s\n", name, line, reason.c_str());
    return false;
}

// A decimal, leading zeros allowed, whose value lies in low..high.
bool decimal_in(const char* text, long low, long high, long& value) {
    while (text[0] == '0' && text[1] != '\0') ++text;
    if (std::strlen(text) > 9) return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    value = std::strtol(text, nullptr, 10);
    return value >= low && value <= high;
}

bool read_script_file(const char* path, std::string& text, std::string& reason) {
    if (!read_regular_file(path, SCRIPT_FILE_LIMIT + 1, text, reason)) {
        reason = "cannot read: " + reason;
        return false;
    }
    if (text.size() > SCRIPT_FILE_LIMIT) {
        reason = "longer than 1 MiB";
        return false;
    }
    return true;
}

void apply_command(const script_command& c) {
    switch (c.op) {
        case script_op::key: push_key(c.code); break;
        case script_op::extended_key: push_extended_key(c.code); break;
        case script_op::type:
            for (char ch : c.text) push_key(static_cast<unsigned char>(ch));
            break;
        case script_op::shot:
            record_shot(c.text.c_str());
            write_snapshot(c.text.c_str());
            break;
        case script_op::quit: request_end(); break;
    }
}

}  // namespace

bool platform_start() {
    install_signal_handlers();
    if (const char* path = variable("NIDREL_TRACE")) {
        std::string reason;
        if (!open_trace(path, reason)) return fault(path, 0, reason);
    }
    if (!take_switches([](const char* name) -> const char* { return std::getenv(name); }))
        return false;
    if (const char* path = variable("NIDREL_SCRIPT")) return load_script_file(path);
    return true;
}

bool take_switches(const char* (*lookup)(const char* name)) {
    const auto variable = [lookup](const char* name) -> const char* {
        const char* value = lookup(name);
        return (value && *value) ? value : nullptr;
    };
    // Called again, it starts from the defaults.
    select_display(nullptr);
    seed_given = have_shot_path = have_time_limit = fullscreen_setting = false;
    renderer_setting = false;
    seed_value = 0;
    scale_setting = 0;
    time_limit_us = 0;
    shot_path.clear();
    long value = 0;
    if (const char* video = variable("NIDREL_VIDEO")) {
        if (!select_display(video))
            return fault("NIDREL_VIDEO", 0, std::string("must be ") + display_names());
    }
    if (const char* seed = variable("NIDREL_SEED")) {
        if (!decimal_in(seed, 0, 65535, value))
            return fault("NIDREL_SEED", 0, "must be a decimal from 0 to 65535");
        seed_given = true;
        seed_value = static_cast<uint16_t>(value);
    }
    if (const char* limit = variable("NIDREL_TIME_LIMIT")) {
        if (!parse_seconds(limit, time_limit_us))
            return fault("NIDREL_TIME_LIMIT", 0, "must be seconds such as 60 or 2.5");
        have_time_limit = true;
    } else if (headless_video()) {
        have_time_limit = true;
        time_limit_us = HEADLESS_TIME_LIMIT_US;
    }
    if (const char* scale = variable("NIDREL_SCALE")) {
        if (!decimal_in(scale, 1, 8, value))
            return fault("NIDREL_SCALE", 0, "must be a whole scale from 1 to 8");
        scale_setting = static_cast<int>(value);
    }
    if (const char* full = variable("NIDREL_FULLSCREEN")) {
        if (!decimal_in(full, 0, 1, value) || std::strlen(full) != 1)
            return fault("NIDREL_FULLSCREEN", 0, "must be 0 or 1");
        fullscreen_setting = value == 1;
    }
    if (const char* present = variable("NIDREL_PRESENT")) {
        if (std::strcmp(present, "renderer") == 0)
            renderer_setting = true;
        else if (std::strcmp(present, "surface") != 0)
            return fault("NIDREL_PRESENT", 0, "must be surface or renderer");
    }
    if (const char* shot = variable("NIDREL_SHOT")) {
        shot_path = shot;
        have_shot_path = true;
    }
    return true;
}

bool load_script_file(const char* path) {
    std::string text, reason;
    script_next = 0;
    script.clear();
    if (!read_script_file(path, text, reason)) return fault(path, 0, reason);
    int line = 0;
    if (!parse_script(text, script, line, reason)) return fault(path, line, reason);
    return true;
}

bool queue_script(const char* text) {
    std::vector<script_command> added;
    int line = 0;
    std::string reason;
    if (!parse_script(text, added, line, reason)) return false;
    const uint64_t now = platform::now_us();
    script.erase(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(script_next));
    script_next = 0;
    for (script_command& c : added) {
        c.due_us += now;
        script.push_back(c);
    }
    std::stable_sort(script.begin(), script.end(),
                     [](const script_command& a, const script_command& b) { return a.due_us < b.due_us; });
    return true;
}

uint16_t startup_seed() {
    uint16_t seed = 0;
    if (replayed_seed(seed)) return seed;
    seed = seed_given ? seed_value : static_cast<uint16_t>(platform::time() & 0xFFFF);
    record_seed(seed);
    return seed;
}

bool headless_video() { return &display() == &headless_display; }
int window_scale_setting() { return scale_setting; }
bool window_fullscreen_setting() { return fullscreen_setting; }
bool window_renderer_setting() { return renderer_setting; }
const char* shot_path_setting() { return have_shot_path ? shot_path.c_str() : nullptr; }

void trace_event(const char* format, ...) {
    // A recording and a replay see every event, trace file or not, and its
    // time is a reading of the game's clock.
    const bool kept = recording() || replaying();
    if (trace_fd < 0 && !trace_observer && !kept) return;
    char event[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(event, sizeof event, format, args);
    va_end(args);
    const uint64_t now = kept ? platform::clock_us() : platform::now_us();
    if (trace_observer) trace_observer(event);
    record_trace_event(now, event);
    if (trace_fd < 0) return;
    char line[600];
    std::snprintf(line, sizeof line, "%llu %s\n", static_cast<unsigned long long>(now / 1000), event);
    write_trace_line(line);
}

void set_input_source(void (*source)(uint64_t now_us)) { input_source = source; }
void set_trace_observer(void (*observer)(const char* event)) { trace_observer = observer; }

void trace_end(int status) {
    if (trace_fd >= 0 || recording() || replaying()) trace_event("end %d", status);
    record_finish(status);
    if (trace_fd >= 0) ::close(trace_fd);
    trace_fd = -1;
}

void request_end() { end_pending = true; }

end_request_handler set_end_request_handler(end_request_handler handler) {
    const end_request_handler previous = end_handler;
    end_handler = handler;
    return previous;
}

void apply_due_events() {
    if (input_source) input_source(platform::now_us());
    if (signal_seen) {
        signal_seen = 0;
        request_end();
    }
    if (display_is_open()) {
        display().pump();
        display().present();
    }
    const uint64_t now = platform::now_us();
    while (script_next < script.size() && script[script_next].due_us <= now)
        apply_command(script[script_next++]);
    record_service();
    // A replay ends where its recording does, not at a limit of its own.
    if (have_time_limit && !time_limit_passed && now >= time_limit_us && !replaying()) {
        time_limit_passed = true;
        request_end();
    }
}

uint64_t next_due_event_us() {
    if (input_source || signal_seen || end_pending) return 0;
    uint64_t due = UINT64_MAX;
    if (script_next < script.size()) due = script[script_next].due_us;
    if (have_time_limit && !time_limit_passed && !replaying()) due = std::min(due, time_limit_us);
    return due;
}

bool end_requested() { return end_pending || signal_seen; }

void act_on_end_request() {
    if (!end_pending || !end_handler) return;
    end_pending = false;
    record_end_acted();
    end_handler();
}
