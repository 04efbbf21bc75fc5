// Writes the default rounds into the folder given (the current directory by
// default): for each round N the artwork image.N, the room files R.N and the
// maze file maze.N.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "draw_round.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "rooms.h"

namespace {

bool write(const std::string& path, const std::string& contents) {
    std::string reason;
    if (save_file(path.c_str(), contents, reason)) return true;
    std::fprintf(stderr, "nidrel-art: cannot write %s: %s\n", path.c_str(), reason.c_str());
    return false;
}

// The art page as the game reads it back: four strips of 640x120.
std::string art_page_image() {
    std::string image;
    for (int y = 0; y < SCREEN_HEIGHT; y += 120) {
        const image_block strip = grab_image(0, y, SCREEN_WIDTH - 1, y + 119);
        image.append(reinterpret_cast<const char*>(strip.data()), strip.size());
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
    const round_plan rounds[ART_ROUNDS] = {stone_round(), brick_round()};
    for (int round = 0; round < ART_ROUNDS; ++round)
        if (const std::string fault = round_fault(rounds[round]); !fault.empty()) {
            std::fprintf(stderr, "nidrel-art: round %d: %s\n", round, fault.c_str());
            return 1;
        }
    setenv("NIDREL_VIDEO", "headless", 1);
    if (!platform_start()) return 2;
    registerbgidriver();
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) return 1;
    setactivepage(1);
    for (int round = 0; round < ART_ROUNDS; ++round) {
        std::string suffix = std::to_string(round);
        suffix.insert(suffix.begin(), '.');
        draw_round_art(round);
        if (!write(folder + "/image" + suffix, art_page_image())) return 1;
        const round_plan& plan = rounds[round];
        for (std::size_t room = 0; room < plan.rooms.size(); ++room)
            if (!write(folder + "/" + std::to_string(room) + suffix, room_file_text(plan.rooms[room])))
                return 1;
        if (!write(folder + "/maze" + suffix, maze_file_text(plan.maze))) return 1;
    }
    closegraph();
    return 0;
}
