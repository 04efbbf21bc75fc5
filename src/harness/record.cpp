#include "harness/record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string_view>
#include <vector>

#include "harness/sha256.h"
#include "harness/switches.h"
#include "platform/data_dir.h"
#include "platform/driver.h"
#include "platform/end_request.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/snapshot.h"
#include "platform/timing.h"

// The encoding, after the first line, one item a line unless said:
//   driver NAME            the driver that recorded: window, headless or web (for the reader)
//   arg TEXT               one command-line argument, in order
//   seed N                 the seed given to srand
//   table SCORE NAME       a row of the starting table, in order
//   file NAME LIMIT SHA    a data file as read, up to LIMIT bytes
//   file NAME absent       a data file looked for and not found
//   = EVENT                a trace event, without its time
//   shot N SHA PATH        a script's snapshot, taken in the Nth wait since
//                          the last token (or at the next token): the digest
//                          of the page and the registers it showed, and the
//                          path the script named (older recordings: no SHA)
//   save ok, save failed REASON
//                          the outcome of a save of the table
//   final SCORE NAME       a row of the table at the end
//   end STATUS SHA         the exit status and the digest of the trace
// and between them lines of inputs, tokens separated by spaces:
//   N                      a clock reading N microseconds after the last one
//   .                      a kbhit
//   kN, xN                 a keystroke (character N; extended key, scan N)
//                          arriving before the next kbhit or reading
//   q                      the end request acted on at this kbhit
//   *N                     the last group, the tokens after the kbhit before
//                          the last one up to the last, N more times
// Names and texts escape '%', newlines and (in names) blanks as %XX.

namespace {

enum class token : uint8_t { read, poll, key, extended, quit, event, shot, run };

// One token in eight bytes, so that a recording of the largest size takes a
// bounded part of memory. read: the step; key: the code; event: its index;
// shot: its index in `shots`; run: its index in `runs`.
struct item {
    uint64_t value : 61;
    uint64_t kind_bits : 3;
    token kind() const { return static_cast<token>(kind_bits); }
};
static_assert(sizeof(item) == 8);

item make_item(token kind, uint64_t value) {
    item i;
    i.value = value;
    i.kind_bits = static_cast<uint64_t>(kind);
    return i;
}

// A run repeats the group of items begin to end, count times.
struct run_span {
    uint32_t begin, end;
    uint64_t count;
};
// A snapshot: its path's index among the events, and the wait it is taken in.
struct shot_at {
    uint64_t event;
    uint32_t waits;
};

struct data_file {
    std::string name;
    bool absent = false;
    std::size_t limit = 0;
    std::string digest;
};

enum class mode { off, record, replay };
mode current = mode::off;

// --- recording ---
int record_fd = -1;
std::string record_path;
std::string pending;      // whole lines not yet written
std::string token_line;   // the line of tokens being filled
std::string group;        // tokens after the last kbhit
bool group_broken = false;  // a line was written inside it
std::string held_group;     // the last whole group, written when it changes
uint64_t held_repeats = 0;
bool have_held = false;
uint64_t last_read_us = 0;
uint64_t last_flush_ms = 0;
uint64_t waits = 0;  // since the last token (recording) or item (replay)
bool record_failed = false;
std::set<std::string> files_noted;  // the file lines written
sha256_state trace_digest;
bool finished = false;

// --- replaying ---
std::vector<item> items;
std::vector<run_span> runs;
std::vector<shot_at> shots;
std::vector<std::string> events;
std::vector<std::string> shot_digests;  // by event index: a snapshot's, "" for none
std::vector<data_file> files;  // each name once
data_file_limit_fn limit_of_file = nullptr;
std::vector<std::string> arguments;
std::vector<char*> argument_pointers;
std::string start_table, end_table, final_table;
struct table_save {
    bool saved;
    std::string reason;
};
std::vector<table_save> table_saves;
std::size_t next_table_save = 0;
bool have_seed = false;
uint16_t seed = 0;
bool recorded_on_virtual_clock = false;  // the driver that recorded it was headless
bool have_end = false;
int end_status = 0;
std::string end_digest;
std::size_t position = 0;
bool in_run = false;
uint32_t run_at = 0;
uint64_t runs_left = 0;
uint64_t replay_us = 0;
bool diverged = false;
bool exhausted = false;
replay_outcome outcome;
bool tick_pending = false;  // a tick waits for its deadline: the next reading ends it
uint64_t tick_deadline_us = 0;
uint64_t ticks_seen = 0, ticks_late = 0;

uint64_t wall_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

bool fault(const std::string& name, int line, const std::string& reason) {
    std::fprintf(stderr, "nidrel: %s:%d: %s\n", name.c_str(), line, reason.c_str());
    return false;
}

std::string escaped(const std::string& text, bool blanks) {
    std::string out;
    for (const char c : text) {
        if (c == '%' || c == '\n' || c == '\r' || (blanks && (c == ' ' || c == '\t'))) {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

bool unescaped(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return false;
        out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
    }
    return true;
}

// --- writing ---

void write_pending() {
    std::size_t done = 0;
    while (record_fd >= 0 && done < pending.size()) {
        const ssize_t n = ::write(record_fd, pending.data() + done, pending.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (!record_failed)
                std::fprintf(stderr, "nidrel: %s: recording not written: %s\n", record_path.c_str(),
                             n < 0 ? std::strerror(errno) : "nothing written");
            record_failed = true;
            ::close(record_fd);
            record_fd = -1;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    pending.clear();
}

void end_token_line() {
    if (token_line.empty()) return;
    pending += token_line;
    pending += '\n';
    token_line.clear();
}

// Tokens go onto lines of about 100 characters.
void put_tokens(const std::string& tokens) {
    if (tokens.empty()) return;
    if (!token_line.empty() && token_line.size() + tokens.size() > 100) end_token_line();
    if (!token_line.empty()) token_line += ' ';
    token_line += tokens;
}

void write_held() {
    if (!have_held) return;
    put_tokens(held_group);
    if (held_repeats > 0) put_tokens("*" + std::to_string(held_repeats));
    have_held = false;
    held_repeats = 0;
}

// Writes out everything held back: the repeated group and the tokens of the
// group under way (which then cannot be repeated).
void write_held_and_group() {
    write_held();
    if (!group.empty()) {
        put_tokens(group);
        group.clear();
        group_broken = true;
    }
}

void flush_record() {
    write_held_and_group();
    end_token_line();
    write_pending();
    last_flush_ms = wall_ms();
}

void add_token(const std::string& text) {
    waits = 0;
    if (!group.empty()) group += ' ';
    group += text;
}

void write_line(const std::string& line) {
    write_held_and_group();
    end_token_line();
    pending += line;
    pending += '\n';
}

bool open_recording(const char* path, std::string& reason) {
    // A recording never takes the place of the game's own files.
    const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
    if ((limit_of_file && limit_of_file(name.c_str()) > 0) || name == "hiscores.dat") {
        reason = "is the name of a data file of the game";
        return false;
    }
    struct stat found;
    if (::lstat(path, &found) == 0 && !S_ISREG(found.st_mode)) {
        reason = S_ISLNK(found.st_mode) ? "is a link" : "is not a regular file";
        return false;
    }
    // A read-only file is not replaced, by the superuser either.
    const auto read_only = [](const struct stat& st) { return (st.st_mode & 0222) == 0; };
    if (::lstat(path, &found) == 0 && read_only(found)) {
        reason = "is read-only";
        return false;
    }
    // No link is followed, and a FIFO or device that took the name meanwhile
    // is refused before anything is written or cut.
    record_fd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (record_fd < 0) {
        reason = errno == ELOOP ? "is a link" : std::strerror(errno);
        return false;
    }
    if (::fstat(record_fd, &found) != 0 || !S_ISREG(found.st_mode) || read_only(found) ||
        ::ftruncate(record_fd, 0) != 0) {
        reason = read_only(found) ? "is read-only" : "is not a regular file";
        ::close(record_fd);
        record_fd = -1;
        return false;
    }
    ::fcntl(record_fd, F_SETFL, ::fcntl(record_fd, F_GETFL) & ~O_NONBLOCK);
    record_path = path;
    return true;
}

// --- reading ---

bool decimal(std::string_view text, uint64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

bool is_digest(const std::string& text) {
    if (text.size() != 64) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The digest of what a snapshot shows: the visible page's indices and the
// sixteen registers.
std::string page_digest() {
    sha256_state state;
    sha256_begin(state);
    const uint8_t* page = page_pixels(0);
    uint8_t row[SCREEN_WIDTH];
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) row[x] = page[y * SCREEN_WIDTH + x] & 15;
        sha256_add(state, row, sizeof row);
    }
    const rgb6* registers = palette_registers();
    for (int i = 0; i < COLOUR_COUNT; ++i) {
        const uint8_t rgb[3] = {registers[i].red, registers[i].green, registers[i].blue};
        sha256_add(state, rgb, sizeof rgb);
    }
    return sha256_hex(state);
}

bool table_row(const std::string& rest) {
    const std::size_t blank = rest.find(' ');
    if (blank == std::string::npos) return false;
    char* stop = nullptr;
    const std::string number = rest.substr(0, blank);
    std::strtof(number.c_str(), &stop);
    return stop != number.c_str() && *stop == '\0';
}

struct parser {
    int64_t group_end = -1;  // the item that ended the last group
    uint32_t last_begin = 0, last_end = 0;
    bool have_group = false;
};

bool parse_tokens(std::string_view line, parser& p, std::string& reason) {
    std::size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t stop = std::min(line.find(' ', at), line.size());
        const std::string_view word = line.substr(at, stop - at);
        at = stop;
        uint64_t value = 0;
        const auto index = static_cast<uint32_t>(items.size());
        if (word == ".") {
            items.push_back(make_item(token::poll, 0));
            p.last_begin = static_cast<uint32_t>(p.group_end + 1);
            p.last_end = index;
            p.group_end = index;
            p.have_group = true;
        } else if (word == "q") {
            items.push_back(make_item(token::quit, 0));
        } else if ((word[0] == 'k' || word[0] == 'x') && decimal(word.substr(1), value) && value < 256) {
            items.push_back(make_item(word[0] == 'k' ? token::key : token::extended, value));
        } else if (word[0] == '*' && decimal(word.substr(1), value) && value > 0) {
            if (!p.have_group || p.group_end != static_cast<int64_t>(index) - 1) {
                reason = "a repeat follows no group";
                return false;
            }
            items.push_back(make_item(token::run, runs.size()));
            runs.push_back({p.last_begin, p.last_end, value});
            p.group_end = index;
        } else if (decimal(word, value)) {
            items.push_back(make_item(token::read, value));
        } else {
            reason = "unknown token " + std::string(word);
            return false;
        }
    }
    return true;
}

bool parse_recording(const std::string& text, int& line_number, std::string& reason) {
    parser p;
    std::size_t at = 0;
    line_number = 0;
    while (at < text.size()) {
        const std::size_t newline = text.find('\n', at);
        // A last line without its newline was cut by the end of the run.
        if (newline == std::string::npos) break;
        std::string line = text.substr(at, newline - at);
        at = newline + 1;
        ++line_number;
        if (line_number == 1) {
            if (line != RECORDING_FIRST_LINE) {
                reason = std::string("not a recording: the first line must be ") + RECORDING_FIRST_LINE;
                return false;
            }
            continue;
        }
        const std::size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (word == "driver") {
            if (rest != "window" && rest != "headless" && rest != "web") {
                reason = "unknown driver";
                return false;
            }
            recorded_on_virtual_clock = rest == "headless";
        } else if (word == "arg") {
            std::string argument;
            if (!unescaped(rest, argument)) {
                reason = "bad escape";
                return false;
            }
            arguments.push_back(argument);
        } else if (word == "seed") {
            uint64_t value = 0;
            if (!decimal(rest, value) || value > 65535) {
                reason = "bad seed";
                return false;
            }
            have_seed = true;
            seed = static_cast<uint16_t>(value);
        } else if (word == "table" || word == "final") {
            std::string row;
            if (!unescaped(rest, row) || !table_row(row)) {
                reason = "bad table row";
                return false;
            }
            (word == "table" ? start_table : final_table) += row + "\n";
        } else if (word == "file") {
            std::vector<std::string> parts;
            for (std::size_t i = 0; i <= rest.size();) {
                const std::size_t next = std::min(rest.find(' ', i), rest.size());
                parts.push_back(rest.substr(i, next - i));
                i = next + 1;
            }
            data_file f;
            uint64_t limit = 0;
            bool good = unescaped(parts[0], f.name) && !f.name.empty();
            if (good && parts.size() == 2 && parts[1] == "absent")
                f.absent = true;
            else
                good = good && parts.size() == 3 && decimal(parts[1], limit) && is_digest(parts[2]);
            if (!good) {
                reason = "bad file line";
                return false;
            }
            // The game's own bound, never the recording's, says how much of
            // a file is read.
            const std::size_t bound = limit_of_file ? limit_of_file(f.name.c_str()) : 0;
            if (bound == 0) {
                reason = "bad file line: " + f.name + " is no data file of the game";
                return false;
            }
            if (!f.absent && limit != bound) {
                reason = "bad file line: the game reads " + f.name + " up to " + std::to_string(bound) +
                         " bytes, not " + parts[1];
                return false;
            }
            f.limit = bound;
            if (!f.absent) f.digest = parts[2];
            // A file named again is the same file: it must say the same.
            const auto same_name = std::find_if(files.begin(), files.end(),
                                                [&f](const data_file& g) { return g.name == f.name; });
            if (same_name == files.end()) {
                files.push_back(f);
            } else if (same_name->absent != f.absent || same_name->digest != f.digest) {
                reason = "bad file line: " + f.name + " named again as another file";
                return false;
            }
        } else if (word == "=") {
            items.push_back(make_item(token::event, events.size()));
            events.push_back(rest);
            p.group_end = static_cast<int64_t>(items.size()) - 1;
            p.have_group = false;
        } else if (word == "shot") {
            const std::size_t space = rest.find(' ');
            uint64_t count = 0;
            std::string path, digest;
            std::string tail = space == std::string::npos ? "" : rest.substr(space + 1);
            const std::size_t after = tail.find(' ');
            if (after == 64 && is_digest(tail.substr(0, 64))) {
                digest = tail.substr(0, 64);
                tail = tail.substr(65);
            }
            if (space == std::string::npos || !decimal(rest.substr(0, space), count) ||
                !unescaped(tail, path) || path.empty()) {
                reason = "bad shot line";
                return false;
            }
            items.push_back(make_item(token::shot, shots.size()));
            shots.push_back({events.size(), static_cast<uint32_t>(std::min<uint64_t>(count, UINT32_MAX))});
            events.push_back(path);
            shot_digests.resize(events.size());
            shot_digests.back() = digest;
            // Like an event, a snapshot is no part of the group after it.
            p.group_end = static_cast<int64_t>(items.size()) - 1;
            p.have_group = false;
        } else if (word == "save") {
            table_save outcome{rest == "ok", ""};
            if (!outcome.saved && (rest.compare(0, 7, "failed ") != 0 ||
                                   !unescaped(rest.substr(7), outcome.reason))) {
                reason = "bad save line";
                return false;
            }
            table_saves.push_back(outcome);
        } else if (word == "end") {
            uint64_t status = 0;
            const std::size_t space = rest.find(' ');
            if (space == std::string::npos || !decimal(rest.substr(0, space), status) || status > 255 ||
                rest.size() - space - 1 != 64) {
                reason = "bad end line";
                return false;
            }
            have_end = true;
            end_status = static_cast<int>(status);
            end_digest = rest.substr(space + 1);
        } else if (!parse_tokens(line, p, reason)) {
            return false;
        }
    }
    if (line_number == 0) {
        reason = "empty recording";
        return false;
    }
    return true;
}

bool check_files() {
    for (const data_file& f : files) {
        if (f.absent) {
            if (is_regular_file(f.name.c_str())) return fault(f.name, 0, "was absent from the recorded run");
            continue;
        }
        std::string bytes, reason;
        if (!read_regular_file(f.name.c_str(), f.limit, bytes, reason))
            return fault(f.name, 0, "recorded data file cannot be read: " + reason);
        if (sha256_of(bytes) != f.digest) return fault(f.name, 0, "differs from the recorded data file");
    }
    return true;
}

// --- the replay's cursor over the items, runs expanded ---

const item* peek() {
    for (;;) {
        if (in_run) return &items[run_at];
        if (position >= items.size()) return nullptr;
        if (items[position].kind() != token::run) return &items[position];
        in_run = true;
        run_at = runs[items[position].value].begin;
        runs_left = runs[items[position].value].count;
    }
}

void advance() {
    if (!in_run) {
        ++position;
        return;
    }
    const run_span& run = runs[items[position].value];
    if (++run_at > run.end) {
        run_at = run.begin;
        if (--runs_left == 0) {
            in_run = false;
            ++position;
        }
    }
}

void go_astray(const std::string& event) {
    if (diverged) return;
    diverged = true;
    outcome.at_us = replay_us;
    outcome.event = event;
}

// A recorded snapshot in a replay: the page must show what it showed. The
// file the recording names is never written; with NIDREL_REPLAY_SHOTS the
// snapshot goes into that folder under the name's last part alone.
void replay_shot(uint64_t index) {
    const std::string& path = events[index];
    if (index < shot_digests.size() && !shot_digests[index].empty() && page_digest() != shot_digests[index])
        go_astray("the snapshot " + path + " shows another picture");
    const char* folder = replay_shots_setting();
    if (!folder) return;
    const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (name.empty() || name == "." || name == "..") {
        std::fprintf(stderr, "nidrel: NIDREL_REPLAY_SHOTS: the snapshot %s has no file name\n", path.c_str());
        return;
    }
    write_snapshot((std::string(folder) + "/" + name).c_str());
}

void apply_side_item(const item& i) {
    if (i.kind() == token::key)
        push_recorded_key(static_cast<unsigned char>(i.value), 0);
    else if (i.kind() == token::extended)
        push_recorded_key(0, static_cast<unsigned char>(i.value));
    else if (i.kind() == token::shot)
        replay_shot(shots[i.value].event);
}

// In a wait: a snapshot due in it is taken, after the keystrokes before it.
void take_due_shot() {
    if (diverged || in_run) return;
    std::size_t at = position;
    while (at < items.size() && (items[at].kind() == token::key || items[at].kind() == token::extended)) ++at;
    if (at >= items.size() || items[at].kind() != token::shot || shots[items[at].value].waits > waits) return;
    while (position <= at) apply_side_item(items[position++]);
}

// The next item, after giving the game the keystrokes (and snapshots) before it; nullptr at
// the end of the recording or once the replay has gone another way.
const item* next_input() {
    if (diverged) return nullptr;
    for (const item* i = peek(); i; i = peek()) {
        if (i->kind() != token::key && i->kind() != token::extended && i->kind() != token::shot) {
            waits = 0;
            return i;
        }
        apply_side_item(*i);
        advance();
    }
    if (!exhausted) {
        exhausted = true;
        outcome.at_us = replay_us;
    }
    return nullptr;
}

const char* kind_name(token kind) {
    switch (kind) {
        case token::read: return "a clock reading";
        case token::poll: return "a kbhit";
        case token::quit: return "an end request";
        case token::event: return "an event";
        default: return "a keystroke";
    }
}

// A window replay keeps the recorded pace: it waits until the driver's
// clock (the real clock less the time paused, which may run ahead within a
// display frame) reaches the replay's clock, 20 ms at a time at most so that
// events are taken meanwhile.
void keep_pace() {
    if (display().virtual_clock || !display_is_open()) return;
    for (;;) {
        apply_due_events();
        const uint64_t now = display().now_us();
        if (now >= replay_us || end_requested()) return;
        display().wait(std::min<uint64_t>(replay_us, now + 20000));
    }
}

// The pace is bound: a tick of play never ends before its deadline, the
// tick length the options give; a headless run's ticks end at their
// deadlines exactly; a run on a real clock may end a tick late when the
// machine was slow (a busy spell may hold back every tick for a while), but
// not most of the run's, which is the pace of other options (a -w100 game
// relabelled -w0): that is judged over the whole run, at its end.
constexpr uint64_t PACE_TICKS_SEEN = 50;

void check_tick_end(uint64_t before_us, uint64_t end_us) {
    tick_pending = false;
    const auto ms = [](uint64_t us) { return std::to_string(us / 1000) + "." + std::to_string(us / 100 % 10); };
    if (end_us < tick_deadline_us) {
        go_astray("a tick ends at " + ms(end_us) + " ms, before its deadline at " + ms(tick_deadline_us) +
                  " ms: the recording's pace is not its options'");
        return;
    }
    ++ticks_seen;
    if (end_us == tick_deadline_us) return;
    ++ticks_late;
    if (recorded_on_virtual_clock && before_us <= tick_deadline_us)
        go_astray("a tick of a headless run ends at " + ms(end_us) + " ms, after its deadline at " +
                  ms(tick_deadline_us) + " ms: the recording's pace is not its options'");
}

// At the run's end: whether most of its ticks ended late.
void check_run_pace() {
    if (ticks_seen >= PACE_TICKS_SEEN && 2 * ticks_late > ticks_seen)
        go_astray("the ticks end after their deadlines, " + std::to_string(ticks_late) + " of " +
                  std::to_string(ticks_seen) + ": the game ran slower than its options' pace");
}

// Everything a replay read, as before any recording was read.
void forget_replay() {
    items.clear();
    runs.clear();
    shots.clear();
    events.clear();
    shot_digests.clear();
    files.clear();
    arguments.clear();
    start_table.clear();
    end_table.clear();
    final_table.clear();
    table_saves.clear();
    next_table_save = 0;
    have_seed = have_end = diverged = exhausted = finished = in_run = false;
    recorded_on_virtual_clock = tick_pending = false;
    ticks_seen = ticks_late = 0;
    position = 0;
    replay_us = last_read_us = 0;
    waits = 0;
    outcome = replay_outcome{};
}

}  // namespace

bool recording() { return current == mode::record; }
bool replaying() { return current == mode::replay; }

bool start_recording_or_replay(int argc, char** argv, data_file_limit_fn limit_of) {
    limit_of_file = limit_of;
    const auto variable = [](const char* name) -> const char* {
        const char* value = std::getenv(name);
        return (value && *value) ? value : nullptr;
    };
    const char* record = variable("NIDREL_RECORD");
    const char* replay = variable("NIDREL_REPLAY");
    current = mode::off;
    platform::latch_clock_readings(false);
    forget_replay();
    sha256_begin(trace_digest);
    if (record && replay) return fault("NIDREL_REPLAY", 0, "cannot be given with NIDREL_RECORD");
    if (const char* folder = replay_shots_setting()) {
        if (!replay) return fault("NIDREL_REPLAY_SHOTS", 0, "is for a replay: give NIDREL_REPLAY too");
        struct stat found;
        if (::stat(in_start_folder(folder).c_str(), &found) != 0 || !S_ISDIR(found.st_mode))
            return fault("NIDREL_REPLAY_SHOTS", 0, "must be a folder");
    }
    if (replay) {
        if (argc > 1) return fault("NIDREL_REPLAY", 0, "command-line arguments cannot be given with a replay");
        if (variable("NIDREL_SEED")) return fault("NIDREL_REPLAY", 0, "NIDREL_SEED cannot be given with a replay");
        if (variable("NIDREL_SCRIPT"))
            return fault("NIDREL_REPLAY", 0, "NIDREL_SCRIPT cannot be given with a replay");
        std::string text, reason;
        if (!read_regular_file(replay, RECORDING_FILE_LIMIT + 1, text, reason))
            return fault(replay, 0, "cannot read: " + reason);
        if (text.size() > RECORDING_FILE_LIMIT) return fault(replay, 0, "longer than 64 MiB");
        int line = 0;
        if (!parse_recording(text, line, reason)) return fault(replay, line, reason);
        current = mode::replay;
        return true;
    }
    if (!record) return true;
    std::string reason;
    if (!open_recording(record, reason)) return fault(record, 0, "cannot create recording: " + reason);
    current = mode::record;
    platform::latch_clock_readings(true);
    pending = std::string(RECORDING_FIRST_LINE) + "\n";
    write_line(std::string("driver ") + display().name);
    for (int i = 1; i < argc; ++i) write_line("arg " + escaped(argv[i], false));
    flush_record();
    return true;
}

bool check_recorded_files() {
    if (!replaying() || check_files()) return true;
    current = mode::off;
    return false;
}

char** game_arguments(int argc, char** argv, int& game_argc) {
    if (!replaying()) {
        game_argc = argc;
        return argv;
    }
    argument_pointers.assign(1, argv[0]);
    for (std::string& a : arguments) argument_pointers.push_back(a.data());
    game_argc = static_cast<int>(argument_pointers.size());
    argument_pointers.push_back(nullptr);
    return argument_pointers.data();
}

replay_outcome replay_result() {
    replay_outcome r = outcome;
    r.cut = !diverged && !have_end;
    r.reproduced = !diverged && have_end && finished;
    if (r.cut && r.event.empty()) r.event = "the recording was cut short here, before the run's end";
    return r;
}

void record_seed(uint16_t value) {
    if (recording()) write_line("seed " + std::to_string(value));
}

bool replayed_seed(uint16_t& value) {
    if (!replaying()) return false;
    value = have_seed ? seed : 0;
    return true;
}

void record_clock_read(uint64_t now_us) {
    if (!recording()) return;
    const uint64_t step = now_us >= last_read_us ? now_us - last_read_us : 0;
    last_read_us = std::max(last_read_us, now_us);
    add_token(std::to_string(step));
}

uint64_t replay_clock_read() {
    const item* i = next_input();
    if (i && i->kind() == token::read) {
        const uint64_t before = last_read_us;
        replay_us = last_read_us + i->value;
        last_read_us = replay_us;
        advance();
        if (tick_pending) check_tick_end(before, replay_us);
    } else if (i) {
        go_astray(std::string("a clock reading where the recording has ") + kind_name(i->kind()));
    }
    keep_pace();
    return replay_us;
}

uint64_t replay_now_us() { return replay_us; }

void replay_tick_deadline(uint64_t deadline_us) {
    if (!replaying()) return;
    tick_pending = true;
    tick_deadline_us = deadline_us;
}

void replay_pause_until(uint64_t moment_us) {
    ++waits;
    replay_us = std::max(replay_us, moment_us);
    take_due_shot();
    keep_pace();
    apply_due_events();
}

void record_key(unsigned char character, unsigned char scan_code) {
    if (!recording()) return;
    add_token(character == 0 && scan_code != 0 ? "x" + std::to_string(scan_code)
                                               : "k" + std::to_string(character));
}

void record_poll() {
    if (!recording()) return;
    add_token(".");
    if (group_broken) {
        put_tokens(group);
        have_held = false;
    } else if (have_held && group == held_group) {
        ++held_repeats;
    } else {
        write_held();
        held_group = group;
        have_held = true;
    }
    group.clear();
    group_broken = false;
    record_service();
}

void record_wait() {
    if (recording()) ++waits;
}

void record_shot(const char* path) {
    if (recording())
        write_line("shot " + std::to_string(waits) + " " + page_digest() + " " + escaped(path, false));
}

void record_end_acted() {
    if (recording()) add_token("q");
}

void replay_poll() {
    apply_due_events();
    const item* i = next_input();
    if (i && i->kind() == token::quit) {
        advance();
        request_end();
        return;
    }
    if (i && i->kind() == token::poll) {
        advance();
        return;
    }
    if (i) go_astray(std::string("a kbhit where the recording has ") + kind_name(i->kind()));
    // Cut short or gone another way: the run ends in order here.
    request_end();
}

void replay_before_getch() {
    if (replaying()) next_input();
}

void record_trace_event(uint64_t now_us, const char* event) {
    if (current == mode::off) return;
    char time[32];
    std::snprintf(time, sizeof time, "%llu ", static_cast<unsigned long long>(now_us / 1000));
    sha256_add(trace_digest, time, std::strlen(time));
    sha256_add(trace_digest, event, std::strlen(event));
    sha256_add(trace_digest, "\n", 1);
    if (recording()) {
        write_line(std::string("= ") + event);
        if (std::strncmp(event, "room ", 5) == 0) flush_record();
        return;
    }
    const item* i = next_input();
    if (i && i->kind() == token::event && events[i->value] == event) {
        advance();
        return;
    }
    if (i) go_astray(event);
}

void record_finish(int status) {
    if (finished) return;
    finished = true;
    if (recording()) {
        std::string rows = end_table;
        for (std::size_t at = 0; at < rows.size();) {
            const std::size_t newline = rows.find('\n', at);
            write_line("final " + escaped(rows.substr(at, newline - at), false));
            at = newline + 1;
        }
        write_line("end " + std::to_string(status) + " " + sha256_hex(trace_digest));
        flush_record();
        if (record_fd >= 0) ::close(record_fd);
        record_fd = -1;
        return;
    }
    if (!replaying() || diverged || !have_end) return;
    check_run_pace();
    if (diverged) return;
    char end_event[32];
    std::snprintf(end_event, sizeof end_event, "end %d", status);
    if (status != end_status || peek() != nullptr)
        go_astray(end_event);
    else if (sha256_hex(trace_digest) != end_digest)
        go_astray(std::string(end_event) + " (the trace digest differs)");
    else if (end_table != final_table)
        go_astray(std::string(end_event) + " (the final table differs)");
}

bool recording_write_failed() { return record_failed; }

int status_with_recording(int status) {
    if (!recording()) return status;
    flush_record();
    return record_failed && status == 0 ? 1 : status;
}

void record_service() {
    if (recording() && wall_ms() - last_flush_ms >= 1000) flush_record();
}

void record_data_file(const char* name, std::size_t limit, const std::string& bytes) {
    if (!recording()) return;
    const std::string line = "file " + escaped(name, true) + " " + std::to_string(limit) + " " + sha256_of(bytes);
    if (files_noted.insert(line).second) write_line(line);
}

void record_file_absent(const char* name) {
    if (!recording()) return;
    const std::string line = "file " + escaped(name, true) + " absent";
    if (files_noted.insert(line).second) write_line(line);
}

void record_start_table(const std::string& rows) {
    if (!recording()) return;
    for (std::size_t at = 0; at < rows.size();) {
        const std::size_t newline = rows.find('\n', at);
        write_line("table " + escaped(rows.substr(at, newline - at), false));
        at = newline + 1;
    }
}

void record_end_table(const std::string& rows) {
    if (current != mode::off) end_table = rows;
}

bool replayed_start_table(std::string& rows) {
    if (!replaying()) return false;
    rows = start_table;
    return true;
}

void record_table_save(bool saved, const std::string& reason) {
    if (recording()) write_line(saved ? std::string("save ok") : "save failed " + escaped(reason, false));
}

bool replayed_table_save(bool& saved, std::string& reason) {
    if (!replaying()) return false;
    saved = true;
    reason.clear();
    if (next_table_save < table_saves.size()) {
        saved = table_saves[next_table_save].saved;
        reason = table_saves[next_table_save].reason;
        ++next_table_save;
    }
    return true;
}
