// Recording a run (NIDREL_RECORD) and replaying one exactly (NIDREL_REPLAY).
//
// A recording holds what the game received from outside: its arguments, the
// seed, a digest of every data file it read, the high-score table it started
// from, and in order every clock reading the game used, every poll of the
// keyboard with the keys that had arrived before it, and every end request
// acted on. A replay hands the game the same values at the same calls, so
// the game does again what it did. Trace events and the end (status, trace
// digest, final table) are written too, so that a replay can tell where it
// went another way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr char RECORDING_FIRST_LINE[] = "nidrel-record 1";
// A recording is read up to this size: days of play (an hour takes some
// hundreds of kilobytes), and what the replay holds of it stays some hundreds
// of megabytes at the most.
constexpr std::size_t RECORDING_FILE_LIMIT = 64u << 20;

// The bound up to which the game reads the data file of that name (room
// files, mazes, artwork, the instructions); 0 for a name that is no data
// file of the game. A recording's sizes are checked against it, never taken
// from it.
using data_file_limit_fn = std::size_t (*)(const char* name);

// Called after harness_start with the command line: creates the recording,
// or reads the recording to replay and checks it. On a fault prints "nidrel:
// NAME:LINE: reason" and returns false.
bool start_recording_or_replay(int argc, char** argv, data_file_limit_fn limit_of);
// Replaying: checks every data file the recording names, in the folder the
// game plays in; on a fault prints "nidrel: FILE:0: reason", stops replaying
// and returns false (the caller ends the run with status 2).
bool check_recorded_files();
// The arguments the game runs with: when replaying, the recording's (argv[0]
// kept), else argv itself. The storage lives to the end of the run.
char** game_arguments(int argc, char** argv, int& game_argc);

bool recording();
bool replaying();

// What a replay came to, for verify and for main.
struct replay_outcome {
    bool reproduced = false;  // everything recorded came again, end included
    bool cut = false;         // the recording ended before the run did
    uint64_t at_us = 0;       // where it went another way (or was cut)
    std::string event;        // the event the replay gave there
};
replay_outcome replay_result();

// Hooks for the platform; each does nothing unless a recording or replay is
// under way.

// The seed: recorded, or (replaying) the recording's in `seed`.
void record_seed(uint16_t seed);
bool replayed_seed(uint16_t& seed);

// A clock reading the game used (recording).
void record_clock_read(uint64_t now_us);
// Replaying: the next recorded reading; in a window the replay waits until
// the real clock reaches it, so that it keeps the recorded pace.
uint64_t replay_clock_read();
// Replaying: the clock as the platform sees it between readings.
uint64_t replay_now_us();
// Replaying: a wait of the game until the given moment.
void replay_pause_until(uint64_t moment_us);
// Replaying: a tick of play waits for its deadline; the next reading, its
// end, is checked against the pace the options give.
void replay_tick_deadline(uint64_t deadline_us);

// A keystroke that entered the keyboard buffer (recording).
void record_key(unsigned char character, unsigned char scan_code);
// A kbhit that gives its result (recording).
void record_poll();
// A wait of the game, and a script's snapshot taken in one (recording): a
// replay takes the snapshot in the same wait.
void record_wait();
void record_shot(const char* path);
// An end request acted on (recording).
void record_end_acted();
// Replaying: what the recording has for this kbhit: the keys that came
// before it, an end request; at the recording's end, an end request.
void replay_poll();
// Replaying: a getch that finds the buffer empty first takes the keys that
// the recording has arriving before the next reading or poll.
void replay_before_getch();

// Every trace event, whether or not a trace file is open.
void record_trace_event(uint64_t now_us, const char* event);
// The end of the run: the exit status (after its trace event).
void record_finish(int status);
// The run's exit status once what is recorded so far has been written out:
// a recording that could not be written whole makes a run that would end
// with 0 end with 1 (its message already given), as a lost table does.
int status_with_recording(int status);
// Whether any part of the recording could not be written.
bool recording_write_failed();
// Flushes the recording when a second has passed since the last flush.
void record_service();

// A data file the game read (up to `limit` bytes) or found missing.
void record_data_file(const char* name, std::size_t limit, const std::string& bytes);
void record_file_absent(const char* name);

// The high-score table as rows "SCORE NAME" (SCORE exact, "%.9g"), one a
// line: the one the run started from and the one it ended with.
void record_start_table(const std::string& rows);
void record_end_table(const std::string& rows);
// Replaying: the recorded starting table in `rows`.
bool replayed_start_table(std::string& rows);

// The outcome of a save of the table (recording): whether it was saved, and
// why not.
void record_table_save(bool saved, const std::string& reason);
// Replaying: the outcome of the recorded run's next save of the table (saved
// when the recording has none), which the replay gives instead of saving;
// false when not replaying.
bool replayed_table_save(bool& saved, std::string& reason);
