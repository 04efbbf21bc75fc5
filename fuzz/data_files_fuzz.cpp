// Fuzzing of the readers of everything the game reads: room, maze, artwork and
// high-score files, and scripts. The first byte picks the reader, the rest is
// the file. A reader may end in the game's fatal error, never crash or hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/options.h"
#include "frame/program_end.h"
#include "gamedata/artwork.h"
#include "gamedata/maze.h"
#include "gamedata/room.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/script.h"
#include "screens/high_scores.h"

namespace {

// Moves the process into a new folder before any input is written, because the files below have
// relative names. Failing to get there aborts, as inputs would otherwise overwrite files in the
// starting directory.
void start_once() {
    static bool started = false;
    if (started) return;
    char folder[] = "/tmp/nidrel-fuzz-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) std::abort();
    setenv("NIDREL_VIDEO", "headless", 1);
    if (!platform_start()) std::abort();
    std::freopen("/dev/null", "w", stdout);  // the fatal messages
    started = true;
}

void graphics_on() {
    // Asked for every input, so graphics are opened again if an earlier input left them closed.
    if (graphics_active()) return;
    registerbgidriver();
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
}

// Opening with "wb" empties the file first, so a short input keeps no tail of a longer one before
// it.
void write(const char* name, const uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    start_once();
    graphics_on();
    // The files written below end in .0, so the round must be 0 again for each input.
    round_number = 0;
    // A first byte of 7 gives 2, the artwork reader. An input of one byte gives its reader an
    // empty file.
    const uint8_t which = data[0] % 5;
    ++data;
    --size;
    try {
        switch (which) {
            case 0:
                write("1.0", data, size);
                show_room(1);
                break;
            case 1:
                write("maze.0", data, size);
                load_maze();
                break;
            case 2:
                write("image.0", data, size);
                setactivepage(1);
                load_image();
                setactivepage(0);
                break;
            case 3:
                write("hiscores.dat", data, size);
                load_high_scores();
                // The second load reads back what the game itself wrote from the table it had just
                // accepted.
                save_high_scores();
                load_high_scores();
                break;
            case 4: {
                std::vector<script_command> commands;
                int line = 0;
                std::string reason;
                parse_script(std::string(reinterpret_cast<const char*>(data), size), commands,
                             line, reason);
                break;
            }
        }
    } catch (const program_exit&) {
        // A fatal error arrives here as an exception and may leave a room partly loaded; freeing
        // it keeps it from the next input.
        free_room();
    }
    return 0;
}
