// Helpers shared by the tests: headless graphics, scratch folders, running the
// real binary, catching a program end.
#pragma once
#include <png.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Headless graphics started once for the whole test process; every call
// clears both pages and resets the palette and keyboard.
void start_headless_graphics();

// A fresh empty folder that becomes the current directory for the lifetime of
// the object, and is removed afterwards.
struct scratch_dir {
    scratch_dir();
    ~scratch_dir();
    std::string path;
    std::string previous;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

void write_file(const std::string& path, const std::string& contents);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
// The names in a folder, sorted, without "." and "..".
std::vector<std::string> files_in(const std::string& folder);

struct run_result {
    int status;  // exit status, or 128 + signal
    std::string out;
    std::string err;
    long peak_memory_kb = 0;  // the child's peak resident size
};

// How a run is set up beyond its arguments and environment.
struct run_setup {
    int signal_after_ms = 0;  // with signal: sent this long after the start
    int signal = 0;
    long file_size_limit = -1;  // bytes, as ulimit -f sets it; -1 for none
    bool as_nobody = false;     // run as user and group 65534 when the tests run as root
    int timeout_ms = 240000;    // then the child is killed (status 137)
};

// Runs the nidrel binary in `dir` with the given arguments and extra
// environment (NIDREL_VIDEO defaults to headless).
// With a signal, it is sent signal_after_ms after the start.
run_result run_nidrel(const std::string& dir, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env = {},
                      int signal_after_ms = 0, int signal = 0);

run_result run_nidrel_with(const std::string& dir, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env,
                           const run_setup& setup);

// The same for another program of the project.
run_result run_program(const char* binary, const std::string& dir,
                       const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env = {},
                       int signal_after_ms = 0, int signal = 0);

run_result run_program_with(const char* binary, const std::string& dir,
                            const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& env,
                            const run_setup& setup);

// A trace's events without their times.
std::vector<std::string> trace_events(const std::string& trace);

// Runs fn and returns the status of the program end it raised, or -1 when it
// returned normally. Standard output printed meanwhile goes into *out.
int exit_status_of(const std::function<void()>& fn, std::string* out = nullptr);

// The default table as the game writes it.
std::string default_score_file();

// A minimal playable round N in `dir`: blank artwork, a title room file and a
// maze of one room.
void write_minimal_round(const std::string& dir, int round);

// A fixture round N written by drawing its artwork with the platform layer:
// edge walls of colour 1 around every play room, door frames (posts colour 7,
// doorway colour 2; all colour 0 when open_frames), door item colour 9,
// energy item colour 10, a gauge of colour 10, a field of one-pixel pockets.
// Rooms 0..rooms-1 get files;
// the maze is given as text. Call start_headless_graphics first.
struct fixture_round {
    int round = 0;
    int rooms = 3;
    bool open_frames = false;
    std::string maze = "3\n0 1 1 1 1\n1 2 2 2 2\n2 1 1 1 1\n";
    // Play rooms made of one-pixel pockets, in which creatures die at once,
    // with a 9-pixel corridor from the start point up to the top doorway.
    bool pockets = false;
    // Items that show a mark of colour 2 (a column across the door items, a
    // row along the energy items) rather than one flat colour, and title
    // frame 0 empty, the only empty one: artwork the round check passes.
    bool marked_items = false;
};
void write_fixture_round(const std::string& dir, const fixture_round& spec);
// The fixture round's art page drawn on page 1 (page 0 active afterwards).
void draw_fixture_art(bool open_frames, bool marked_items = false);

// A fixture round that the round check passes: marked items, room files 0
// to 5 and this maze (exits top, bottom, right, left):
//   room 1: top to 2, its other exits back to 1
//   room 2: top to 4, bottom to 1, right to 3, left back to 2
//   room 3: a dead end, left to 2, its other exits back to 3
//   room 4: top to the goal 5, bottom to 2, right and left back to 4
// which makes 6 rooms, the goal 3 exits from room 1. A room file holds the
// title on line 1, colour i on line i + 2 (colour 0 is 0 0 0), and in a
// play room the top and bottom edge walls from line 18 (the rectangle
// "0 0 63 16", then one put a line from "0 0" on line 19 to the "-1 -1" on
// line 39), then the left and right ones (line 40 to the "-1 -1" on line 57).
fixture_round sound_fixture_round();

// A PNG as it is stored.
struct decoded_png {
    int width = 0, height = 0, bit_depth = 0, colour_type = 0;
    bool has_transparency = false;
    std::vector<png_color> palette;
    std::vector<uint8_t> pixels;
};

// Reads a PNG as it is stored (decode_png's png_rows::stored); false when
// libpng rejects it.
bool read_png(const std::string& path, decoded_png* out);
