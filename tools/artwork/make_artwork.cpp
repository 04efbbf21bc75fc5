// Writes the default artwork: image.N for each default round, into the
// folder given (the current directory by default).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "draw_round.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    setenv("NIDREL_VIDEO", "headless", 1);
    if (!platform_start()) return 2;
    registerbgidriver();
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) return 1;
    setactivepage(1);
    for (int round = 0; round < ART_ROUNDS; ++round) {
        draw_round_art(round);
        std::string image;
        for (int y = 0; y < SCREEN_HEIGHT; y += 120) {
            const image_block strip = grab_image(0, y, SCREEN_WIDTH - 1, y + 119);
            image.append(reinterpret_cast<const char*>(strip.data()), strip.size());
        }
        const std::string path = folder + "/image." + std::to_string(round);
        if (!replace_file(path.c_str(), image)) {
            std::fprintf(stderr, "nidrel-art: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    closegraph();
    return 0;
}
