// Whatever stands where a reader looks: for each file the game opens (room,
// maze, artwork, instructions, high scores, script) the input picks missing,
// a regular file, a folder, a FIFO, a link to a folder or a dangling link,
// and the readers run. Each ends as with a good file, or as with a missing
// one: in the game's own fatal error or with its defaults; none blocks.
//
// Input: one byte for each file, in that order (the kind is the byte mod 6).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/program_end.h"
#include "core/settings.h"
#include "fuzz_support.h"
#include "gamedata/artwork.h"
#include "gamedata/maze.h"
#include "gamedata/room.h"
#include "harness/script_queue.h"
#include "platform/graphics.h"
#include "play/play_screen.h"
#include "screens/high_scores.h"
#include "screens/instructions.h"

namespace {

enum kind { missing, regular, folder, fifo, link_to_folder, dangling_link, KIND_COUNT };

struct data_file {
    const char* name;
    const char* contents;  // the good file
};

const data_file FILES[] = {
    {"1.0",
     "Fuzz room\n1 2 3\n4 5 6\n7 8 9\n10 11 12\n13 14 15\n16 17 18\n19 20 21\n"
     "22 23 24\n25 26 27\n28 29 30\n31 32 33\n34 35 36\n37 38 39\n40 41 42\n43 44 45\n"
     "46 47 48\n0 0 9 9\n20 20\n-1 -1\n"},
    {"maze.0", "1\n0 1 1 1 1\n1 0 0 0 0\n"},
    {"image.0", "\x0f\x00\x03\x00 artwork"},
    {"instr.dat", "*Moving\nSteer with the keypad.\n"},
    {"hiscores.dat", "500\nSomeone\n20\nSomeone else\n"},
    {"script", "# nothing is pressed\nwait 1\n"},
};
constexpr int FILE_COUNT = 6;

void place(const data_file& file, kind k) {
    bool made = true;
    switch (k) {
        case missing: break;
        case regular: write_data_file(file.name, file.contents); break;
        case folder: made = ::mkdir(file.name, 0755) == 0; break;
        case fifo: made = ::mkfifo(file.name, 0644) == 0; break;
        case link_to_folder: made = ::symlink("folder", file.name) == 0; break;
        case dangling_link: made = ::symlink("nowhere", file.name) == 0; break;
        default: break;
    }
    require(made, "the scratch folder takes the entry", file.name);
}

// Each reader on its own, with what it printed.
struct outcome {
    int status;
    captured_output output;
};

template <typename F>
outcome run(F reader) {
    graphics_on();
    output_begin();
    const int status = exit_status_of(reader);
    return {status, output_end()};
}

void expect_fatal(const outcome& o, const std::string& message, const char* what) {
    require(o.status == 1 && o.output.out == "Unrecoverable Error --- " + message + "\n", what,
            o.output.out);
}

void expect_clean(const outcome& o, const char* what) {
    require(o.status == -1 && o.output.out.empty() && o.output.err.empty(), what,
            o.output.out + o.output.err);
}

// The screen and table that a good and a missing file give, made once.
struct reference {
    std::vector<uint8_t> instructions_page;
    std::vector<score_entry> table;
};
reference good, absent_file;

void show_instructions_with_key() {
    require(queue_script("wait 0.01\nkey a\n"), "the key script parses");
    require(show_instructions() == 'a', "the instructions end on the key pressed");
}

std::vector<uint8_t> page_zero() {
    const uint8_t* page = page_pixels(0);
    return std::vector<uint8_t>(page, page + SCREEN_WIDTH * SCREEN_HEIGHT);
}

reference make_reference(kind k) {
    reference r;
    clear_scratch_folder();
    place(FILES[3], k);
    place(FILES[4], k);
    expect_clean(run(show_instructions_with_key), "the instructions are shown");
    r.instructions_page = page_zero();
    expect_clean(run(load_high_scores), "the table is read");
    r.table.assign(score_table, score_table + SCORE_ROWS);
    return r;
}

bool same_table(const std::vector<score_entry>& table) {
    for (int row = 0; row < SCORE_ROWS; ++row)
        if (table[row].score != score_table[row].score ||
            std::strcmp(table[row].name, score_table[row].name) != 0)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < FILE_COUNT) return 0;
    static bool started = false;
    if (!started) {
        fuzz_start();
        good = make_reference(regular);
        absent_file = make_reference(missing);
        started = true;
    }
    round_number = 0;
    clear_scratch_folder();
    require(::mkdir("folder", 0755) == 0, "the scratch folder takes a folder");
    kind kinds[FILE_COUNT];
    for (int i = 0; i < FILE_COUNT; ++i) {
        kinds[i] = static_cast<kind>(data[i] % KIND_COUNT);
        place(FILES[i], kinds[i]);
    }

    // The script first: its commands would be applied by the screens after it.
    const outcome script = run([] {
        if (!load_script_file("script")) end_program(2);
    });
    if (kinds[5] == regular)
        expect_clean(script, "a good script is read");
    else
        require(script.status == 2 &&
                    script.output.err.compare(0, 25, "nidrel: script:0: cannot ") == 0,
                "a script that cannot be read is refused", script.output.err);

    const outcome room = run([] { show_room(1); });
    free_room();
    if (kinds[0] == regular)
        expect_clean(room, "a good room is shown");
    else
        expect_fatal(room, "LEVELS - can't open input file 1.0", "a room that cannot be read");

    const outcome maze = run(load_maze);
    if (kinds[1] == regular)
        expect_clean(maze, "a good maze is read");
    else
        expect_fatal(maze, "LEVELS - can't open input file maze.0", "a maze that cannot be read");

    const outcome image = run([] {
        setactivepage(1);
        load_image();
    });
    if (graphics_active()) setactivepage(0);
    if (kinds[2] == regular)
        expect_clean(image, "good artwork is drawn");
    else
        expect_fatal(image, "CALLER - unable to open image file", "artwork that cannot be read");

    expect_clean(run(show_instructions_with_key), "the instructions are shown");
    require(page_zero() == (kinds[3] == regular ? good : absent_file).instructions_page,
            "the instructions show the file, or say it cannot be opened");

    expect_clean(run(load_high_scores), "the table is read");
    require(same_table((kinds[4] == regular ? good : absent_file).table),
            "the table is the file's, or the defaults");
    const outcome save = run([] {
        if (!save_high_scores()) end_program(1);
    });
    // A link is followed; only something that is not a regular file at its
    // end stops the save.
    const bool saves = kinds[4] == missing || kinds[4] == regular || kinds[4] == dangling_link;
    if (saves) {
        expect_clean(save, "the table is saved");
        std::string saved;
        require(read_whole_file("hiscores.dat", saved) && !saved.empty(),
                "the saved table is there");
    } else {
        require(save.status == 1 &&
                    save.output.err == "nidrel: hiscores.dat: not saved: not a regular file\n",
                "a table that cannot be saved is reported", save.output.err);
    }
    return 0;
}
