// Writes the artwork of the default rounds, image.N for each round N, into
// the folder given (the current directory by default). The rounds' room
// files and mazes are not made here: they are edited by hand in data/.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "draw_round.h"
#include "gamedata/file_names.h"
#include "gamedata/artwork.h"
#include "gamedata/round_files.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "harness/harness.h"
#include "authoring/round_check.h"

namespace {

bool write(const std::string& path, const std::string& contents) {
    std::string reason;
    if (save_file(path.c_str(), contents, reason)) return true;
    std::fprintf(stderr, "nidrel-art: cannot write %s: %s\n", path.c_str(), reason.c_str());
    return false;
}

// The art page as the game reads it back: strips of the full width, one
// after another.
std::string art_page_image() {
    std::string image;
    for (int strip = 0; strip < IMAGE_STRIPS; ++strip) {
        const int y = strip * IMAGE_STRIP_ROWS;
        const image_block block = grab_image(0, y, SCREEN_WIDTH - 1, y + IMAGE_STRIP_ROWS - 1);
        image.append(reinterpret_cast<const char*>(block.data()), block.size());
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    if (const char* fault = art_map_fault(); *fault) {
        std::fprintf(stderr, "nidrel-art: art map: %s\n", fault);
        return 1;
    }
    setenv("NIDREL_VIDEO", "headless", 1);
    if (!harness_start()) return 2;
    registerbgidriver();
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) return 1;
    setactivepage(ART_PAGE);
    for (int round = 0; round < ART_ROUNDS; ++round) {
        draw_round_art(round);
        const std::string image = art_page_image();
        if (image.size() != IMAGE_STRIPS * std::size_t{IMAGE_STRIP_SIZE}) {
            std::fprintf(stderr, "nidrel-art: round %d: the art page is %zu bytes\n", round, image.size());
            return 1;
        }
        if (!write(folder + "/" + image_file_name(round), image)) return 1;
    }
    // Where the folder holds the rounds' rooms and mazes, the new artwork must
    // leave every round sound.
    if (chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "nidrel-art: cannot enter %s\n", folder.c_str());
        return 1;
    }
    int problems = 0;
    for (int16_t round = 0; round < ART_ROUNDS; ++round) {
        if (!round_exists(round)) continue;
        for (const round_problem& problem : check_round(round)) {
            std::fprintf(stderr, "nidrel-art: %s\n", format_problem(problem).c_str());
            ++problems;
        }
    }
    closegraph();
    return problems == 0 ? 0 : 1;
}
