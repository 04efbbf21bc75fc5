/*
 * Gives the tests a headless graphics screen, throwaway folders, made-up game data and a way to
 * run a program as a child process. Game data goes from drawing calls on page 1 through grab_image
 * into an image file, with room and maze text files written beside it, so the fixtures that draw
 * need start_headless_graphics first. Child runs pass through one function that forks, limits and
 * watches the process, then returns its exit status, memory use and output. The active drawing
 * page, the current folder and the environment belong to the whole test process, so helpers that
 * change them affect whatever runs next.
 */
#include "support.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/program_end.h"
#include "gamedata/artwork.h"
#include "platform/data_dir.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/png.h"
#include "harness/harness.h"

// Can be called before each test: the harness starts once per process, while the graphics mode and
// keyboard are set up afresh on each call. The ASSERT macros return from this function only, so a
// caller goes on after a failure here; started is then still false and the next call tries again.
void start_headless_graphics() {
    static bool started = false;
    if (!started) {
        // The environment is settled before harness_start, so that settings from the developer's
        // shell do not carry over into the tests.
        setenv("NIDREL_VIDEO", "headless", 1);
        unsetenv("NIDREL_TRACE");
        unsetenv("NIDREL_SCRIPT");
        unsetenv("NIDREL_SHOT");
        ASSERT_TRUE(harness_start());
        started = true;
    }
    // Relative snapshot paths lead into the test's own folder.
    note_start_folder();
    registerbgidriver();
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    reset_keyboard();
}

// mkdtemp writes the real name over the X's, so the pattern has to be a writable array. The
// current folder is shared by the whole process: nested objects must end in reverse order of
// creation for each to return to the right place.
scratch_dir::scratch_dir() {
    char pattern[] = "/tmp/nidrel-test-XXXXXX";
    path = mkdtemp(pattern);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
}

scratch_dir::~scratch_dir() {
    // Step out first, so the process is not left standing in a deleted folder. The error_code form
    // of remove_all reports failure without throwing, which a destructor must not do.
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void write_file(const std::string& path, const std::string& contents) {
    std::ofstream f(path, std::ios::binary);
    f << contents;
}

// A file that cannot be opened reads as an empty string. run_binary leans on this when the child
// ends before it has created its output files.
std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order; sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}


namespace {

// Runs the binary in dir and waits for it to end, at most about setup.timeout_ms. The child
// reports its own setup failures as exit statuses: 125 for dropping root, 126 for entering dir,
// 127 for execv.
run_result run_binary(const char* binary, const std::string& dir,
                      const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, const run_setup& setup) {
    // Outside the folder, so that the run sees only what the test put there.
    static int serial = 0;
    // The process id separates test programs running at once, the serial number separates runs
    // within one of them.
    const std::string stem = std::filesystem::temp_directory_path().string() + "/nidrel-run-" +
                             std::to_string(getpid()) + "-" + std::to_string(++serial);
    const std::string out_path = stem + ".out", err_path = stem + ".err";
    const pid_t pid = fork();
    if (pid == 0) {
        // A negative limit means none; 0 is a real limit. It also binds the files that capture
        // stdout and stderr, since they are written by the limited process.
        if (setup.file_size_limit >= 0) {
            const rlimit limit{static_cast<rlim_t>(setup.file_size_limit),
                               static_cast<rlim_t>(setup.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (setup.as_nobody && geteuid() == 0) {
            // The order matters: once setuid has given root away, the groups could no longer be
            // changed. dir is entered after this, so the unprivileged user must have access to it.
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(125);
        }
        // The game starts with the signal dispositions a shell gives it.
        for (const int number : {SIGPIPE, SIGXFSZ, SIGHUP, SIGINT, SIGTERM})
            std::signal(number, SIG_DFL);
        if (chdir(dir.c_str()) != 0) _exit(126);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        setenv("NIDREL_VIDEO", "headless", 1);
        for (const char* name : {"NIDREL_SEED", "NIDREL_SCRIPT", "NIDREL_TRACE", "NIDREL_SHOT",
                                 "NIDREL_TIME_LIMIT", "NIDREL_SCALE", "NIDREL_FULLSCREEN",
                                 "NIDREL_SOUND", "NIDREL_PRESENT", "NIDREL_RECORD", "NIDREL_REPLAY"})
            unsetenv(name);
        // Applied last, so a test's own values win over both the cleared names and the headless
        // default.
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary, argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which would otherwise run or be printed a second time.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    const auto started = std::chrono::steady_clock::now();
    // With signal 0 there is nothing to send, so it counts as sent from the start.
    bool signalled = setup.signal == 0;
    for (;;) {
        // WNOHANG keeps the wait from blocking, so the loop can look at the clock about once a
        // millisecond.
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - started)
                                .count();
        if (!signalled && waited >= setup.signal_after_ms) {
            kill(pid, setup.signal);
            signalled = true;
        }
        if (waited >= setup.timeout_ms) {
            kill(pid, SIGKILL);
            // Waits without WNOHANG, so the killed child is reaped and status is filled in before
            // it is read below.
            wait4(pid, &status, 0, &usage);
            break;
        }
        usleep(1000);
    }
    run_result result;
    // Follows the shell's convention: a run ended by SIGTERM (15) gives 143, and one killed at the
    // timeout (SIGKILL, 9) gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.peak_memory_kb = usage.ru_maxrss;
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    return result;
}

}  // namespace

run_result run_nidrel(const std::string& dir, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, int signal_after_ms,
                      int signal) {
    return run_program(NIDREL_BINARY, dir, args, env, signal_after_ms, signal);
}

run_result run_nidrel_with(const std::string& dir, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env,
                           const run_setup& setup) {
    return run_binary(NIDREL_BINARY, dir, args, env, setup);
}

run_result run_program(const char* binary, const std::string& dir,
                       const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env, int signal_after_ms,
                       int signal) {
    run_setup setup;
    setup.signal_after_ms = signal_after_ms;
    setup.signal = signal;
    return run_binary(binary, dir, args, env, setup);
}

run_result run_program_with(const char* binary, const std::string& dir,
                            const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& env,
                            const run_setup& setup) {
    return run_binary(binary, dir, args, env, setup);
}

// Drops the first word of each line: "120 door 3" becomes "door 3". In a line without a space,
// find gives npos, and npos + 1 wraps to 0, so the whole line is kept.
std::vector<std::string> trace_events(const std::string& trace) {
    std::vector<std::string> events;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) events.push_back(line.substr(line.find(' ') + 1));
    return events;
}

// Returns -1 when fn comes back without throwing program_exit. out may be null when the printed
// text is not wanted.
int exit_status_of(const std::function<void()>& fn, std::string* out) {
    int status = -1;
    testing::internal::CaptureStdout();
    try {
        fn();
    } catch (const program_exit& ending) {
        status = ending.status;
    }
    // The capture works on the file descriptor, so text still in stdio's buffer has to be pushed
    // out before it ends.
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    if (out) *out = printed;
    return status;
}

// Ten entries, highest first, each a line of points followed by a line with the name.
std::string default_score_file() {
    return "31768\nCorp Mudboots\n8086\nThe Professor\n7007\nAgent Seven\n1984\nThe Governor\n"
           "1847\nThe Sculptor\n1155\nThe Jack of Clubs\n944\nThe Badger\n911\nNurse Grimsby\n"
           "501\nThe Old Poet\n13\nThe Lost Wagon\n";
}

void write_minimal_round(const std::string& dir, int round) {
    std::string image;
    for (int strip = 0; strip < 4; ++strip) {
        // 6 bytes of header and 640 x 120 pixels at 4 bits each: 6 + 38400. The header holds width
        // and height less one, low byte first: 639 is stored as 127, 2. Four strips make 480 rows.
        std::string block(38406, '\0');
        block[0] = static_cast<char>(639 & 0xFF);
        block[1] = static_cast<char>(639 >> 8);
        block[2] = 119;
        image += block;
    }
    const std::string n = std::to_string(round);
    write_file(dir + "/image." + n, image);
    std::string room = "Test\n";
    for (int i = 0; i < 16; ++i) room += i == 15 ? "63 63 63\n" : "0 0 0\n";
    write_file(dir + "/0." + n, room);
    write_file(dir + "/maze." + n, "1\n0 0 0 0 0\n");
}

// Places drawn here are named again as source rectangles in the room files of write_fixture_round,
// such as 100 0 163 63 for the pocket field, so the two must change together. Leaves page 0
// active, whatever was active before.
void draw_fixture_art(bool open_frames, bool marked_items) {
    setactivepage(1);
    cleardevice();
    // Wall blocks: horizontal 64x17 at (0,0), vertical 17x64 at (0,20).
    setfillstyle(SOLID_FILL, 1);
    bar(0, 0, 63, 16);
    bar(0, 20, 16, 83);
    // Pocket field 64x64 at (100, 0): wall with an open pixel at every even x and y.
    bar(100, 0, 163, 63);
    for (int y = 0; y < 64; y += 2)
        for (int x = 0; x < 64; x += 2) putpixel(100 + x, y, 0);
    // Door frames: posts of 7 pixels either side of the doorway's colour 2.
    for (const screen_rect& f : DOOR_FRAME_PLACES) {
        // A frame wider than it is high has its posts at left and right, otherwise at top and
        // bottom. Open frames are drawn wholly in colour 0.
        const bool horizontal = f.x2 - f.x1 > f.y2 - f.y1;
        setfillstyle(SOLID_FILL, open_frames ? 0 : 7);
        bar(f.x1, f.y1, f.x2, f.y2);
        setfillstyle(SOLID_FILL, open_frames ? 0 : 2);
        if (horizontal)
            bar(f.x1 + 7, f.y1, f.x2 - 7, f.y2);
        else
            bar(f.x1, f.y1 + 7, f.x2, f.y2 - 7);
    }
    // Items and gauge.
    const auto fill = [](const screen_rect& r, int colour) {
        setfillstyle(SOLID_FILL, colour);
        bar(r.x1, r.y1, r.x2, r.y2);
    };
    fill(DOOR_ITEM_HORIZONTAL_PLACE, 9);
    fill(DOOR_ITEM_VERTICAL_PLACE, 9);
    fill(ENERGY_ITEM_HORIZONTAL_PLACE, 10);
    fill(ENERGY_ITEM_VERTICAL_PLACE, 10);
    fill(GAUGE_PLACE, 10);
    if (marked_items) {
        for (const screen_rect& r : {DOOR_ITEM_HORIZONTAL_PLACE, DOOR_ITEM_VERTICAL_PLACE}) {
            // A stripe two pixels wide down the middle: for x from 10 to 19 it covers columns 14
            // and 15. The energy items below get a single row across instead.
            const int16_t x = static_cast<int16_t>((r.x1 + r.x2) / 2);
            fill({x, r.y1, static_cast<int16_t>(x + 1), r.y2}, 2);
        }
        for (const screen_rect& r : {ENERGY_ITEM_HORIZONTAL_PLACE, ENERGY_ITEM_VERTICAL_PLACE}) {
            const int16_t y = static_cast<int16_t>((r.y1 + r.y2) / 2);
            fill({r.x1, y, r.x2, y}, 2);
        }
    }
    // Title frames: a dot moving across.
    for (int k = marked_items ? 1 : 0; k < TITLE_FRAME_COUNT; ++k) {
        const screen_rect f = title_frame_place(k);
        fill({static_cast<int16_t>(f.x1 + 2 * k), static_cast<int16_t>(f.y1 + 10),
              static_cast<int16_t>(f.x1 + 2 * k + 1), static_cast<int16_t>(f.y1 + 11)},
             15);
    }
    setactivepage(0);
}

void write_fixture_round(const std::string& dir, const fixture_round& spec) {
    // Saved before draw_fixture_art, which switches to page 0 at its end; the caller's page comes
    // back once the strips are grabbed.
    const int previous_page = getactivepage();
    draw_fixture_art(spec.open_frames, spec.marked_items);
    setactivepage(1);
    std::string image;
    for (int y = 0; y < 480; y += 120) {
        const image_block strip = grab_image(0, y, 639, y + 119);
        image.append(reinterpret_cast<const char*>(strip.data()), strip.size());
    }
    cleardevice();
    setactivepage(previous_page);
    const std::string n = std::to_string(spec.round);
    write_file(dir + "/image." + n, image);

    std::string palette;
    const char* colours[16] = {"0 0 0",    "20 20 40", "40 40 20", "0 40 40",  "40 0 0",
                               "40 0 40",  "40 20 0",  "40 40 40", "20 20 20", "10 50 10",
                               "20 63 20", "20 63 63", "63 20 20", "63 20 63", "63 63 20",
                               "63 63 63"};
    for (const char* c : colours) palette += std::string(c) + "\n";
    for (int room = 0; room < spec.rooms; ++room) {
        std::string text = (room == 0 ? "Title" : "Test " + std::to_string(room)) + "\n" + palette;
        // Each list is a source rectangle, the positions to put it at, and -1 -1 as its end. The
        // loops give 8 rows of 10 pockets. Room 0 gets no lists, only its title and palette.
        if (room > 0 && spec.pockets) {
            text += "100 0 163 63\n";
            for (int y = 0; y < 460; y += 64)
                for (int x = 0; x < 640; x += 64)
                    text += std::to_string(x) + " " + std::to_string(y) + "\n";
            text += "-1 -1\n500 0 508 239 315 0 -1 -1\n";  // the corridor, from black art
        }
        if (room > 0) {
            text += "0 0 63 16\n";  // top and bottom edges
            for (int x = 0; x < 640; x += 64)
                text += std::to_string(x) + " 0\n" + std::to_string(x) + " 444\n";
            // The blocks are 17 pixels wide, so x 623 makes the right edge end at column 639.
            text += "-1 -1\n0 20 16 83\n";  // left and right edges
            for (int y = 0; y < 460; y += 64)
                text += "0 " + std::to_string(y) + "\n623 " + std::to_string(y) + "\n";
            text += "-1 -1\n";
        }
        write_file(dir + "/" + std::to_string(room) + "." + n, text);
    }
    write_file(dir + "/maze." + n, spec.maze);
}

// Fields not set here keep the defaults of fixture_round. The maze's leading 5 is the number of
// lines after it.
fixture_round sound_fixture_round() {
    fixture_round round;
    round.rooms = 6;
    round.marked_items = true;
    round.maze =
        "5\n"
        "0 1 1 1 1\n"
        "1 2 1 1 1\n"
        "2 4 1 3 2\n"
        "3 3 3 3 2\n"
        "4 5 2 4 4\n";
    return round;
}

// On failure out is left untouched and the decoder's reason is dropped.
bool read_png(const std::string& path, decoded_png* out) {
    png_picture picture;
    std::string reason;
    if (!decode_png(read_file(path), png_rows::stored, picture, reason)) return false;
    out->width = picture.width;
    out->height = picture.height;
    out->bit_depth = picture.bit_depth;
    out->colour_type = picture.colour_type;
    out->has_transparency = picture.has_transparency;
    out->palette.clear();
    for (const rgb8& c : picture.palette) out->palette.push_back({c.red, c.green, c.blue});
    out->pixels = std::move(picture.pixels);
    return true;
}

