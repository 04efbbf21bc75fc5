// The observer: what watches a run from outside the game and, when it replays
// one, steers it. The platform tells it of every clock reading, wait, kbhit,
// keystroke, data file, end request and trace event, and asks it for the
// values a replay gives instead of the driver's. The frame installs the
// harness's observer at start; the platform itself calls no harness code.
// Every hook may be null, and none is set until one is installed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct run_observer {
    // --- time ---
    // A clock reading the game makes: the reading it gets for the clock the
    // platform has (a recording notes it, a replay gives the recorded one).
    uint64_t (*clock_read)(uint64_t now_us);
    // Replaying: the clock between readings, instead of the driver's.
    bool (*replay_clock)(uint64_t& now_us);
    // Replaying: a wait of the game until the moment given, which the
    // replay takes itself; true when it did.
    bool (*replay_wait)(uint64_t moment_us);
    // A wait of the game begins (a tick pause, a delay or a kbhit).
    void (*wait_begins)();
    // A tick of play waits for its deadline: the next clock reading ends it.
    void (*tick_deadline)(uint64_t deadline_us);

    // --- keys ---
    // Replaying: a kbhit, for which the replay gives the keys and end
    // requests that came before it; true when it did (the buffer then gives
    // the result).
    bool (*replay_poll)();
    // A kbhit gave its result.
    void (*polled)();
    // A getch that finds the buffer empty, before it waits.
    void (*before_getch)();
    // Whether keys from the drivers and scripts are kept out (a replay).
    bool (*keys_kept_out)();
    // A keystroke entered the buffer (character 0 and a scan code for an
    // extended key).
    void (*key_taken)(unsigned char character, unsigned char scan_code);
    // An end request was acted on.
    void (*end_acted)();

    // --- what falls due ---
    // Whenever due events are applied: first (before the driver takes its
    // events and presents) and then after.
    void (*due_first)(uint64_t now_us);
    void (*due)(uint64_t now_us);
    // The earliest moment at which `due` has something to do; 0 when
    // something is due at once, UINT64_MAX when nothing is.
    uint64_t (*next_due_us)();

    // --- events and files ---
    // Which trace events it wants: TRACE_NONE, TRACE_TOLD (timed by the
    // platform's clock) or TRACE_KEPT (timed by a clock reading of the game,
    // as a recording keeps it).
    int (*trace_wanted)();
    void (*trace_event)(uint64_t now_us, const char* event);
    // A data file of the game read (up to `limit` bytes), or looked for and
    // not found.
    void (*data_file_read)(const char* name, std::size_t limit, const std::string& bytes);
    void (*data_file_absent)(const char* name);
    // Graphics are about to close (the first closegraph of the run).
    void (*graphics_closing)();
    // A cue of the game for its sound (platform/cues.h: game_cue and its
    // value), at the platform's clock.
    void (*cue_told)(uint64_t now_us, int cue, int value);

    // --- the high-score table ---
    // Replaying: the starting table as rows "SCORE NAME", one a line; true
    // when it gave it.
    bool (*replay_table)(std::string& rows);
    // The table the run started from, and the one it has at a save.
    void (*table_started)(const std::string& rows);
    void (*table_saving)(const std::string& rows);
    // Replaying: the outcome of the recorded run's save, given instead of
    // saving; true when it gave it.
    bool (*replay_table_save)(bool& saved, std::string& reason);
    // The outcome of a save of the table.
    void (*table_saved)(bool saved, const std::string& reason);
};

constexpr int TRACE_NONE = 0;
constexpr int TRACE_TOLD = 1;
constexpr int TRACE_KEPT = 2;

// The observer in use; one with no hooks until set_observer is called.
const run_observer& observer();
// Installs an observer (nullptr: none). It must live to the end of the run.
void set_observer(const run_observer* installed);

// For the game: the high-score table as the observer sees it.
bool table_from_replay(std::string& rows);
void tell_table_started(const std::string& rows);
void tell_table_saving(const std::string& rows);
bool table_save_from_replay(bool& saved, std::string& reason);
void tell_table_saved(bool saved, const std::string& reason);
