// Makes the program's icons from the title room of round 0, run in the
// folder of the default rounds:
//   nidrel-icons OUT_DIR
// writes OUT_DIR/nidrel-S.png for S = 32, 64, 128, 256 and 512 (the web
// page's largest). The picture is the largest square piece of the title
// room (the entrance door), cut from the art page and shown in the room's
// colours, centred on a square of the room's floor colour: 128 pixels as it
// is, 256 and 512 with each pixel doubled and quadrupled, 64 and 32 as
// averages of 2x2 and 4x4 pixels.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/program_end.h"
#include "core/settings.h"
#include "frame/startup.h"
#include "gamedata/artwork.h"
#include "gamedata/room.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "harness/harness.h"
#include "platform/png.h"

namespace {

constexpr int CANVAS = 128;
constexpr int ICON_SIZES[] = {32, 64, 128, 256, 512};

// The largest square piece of the room read last, or nullptr.
const clip_record* largest_square_piece() {
    const clip_record* best = nullptr;
    for (const clip_record& record : clip_records) {
        const int side = record.x2 - record.x1 + 1;
        if (!record.used || side != record.y2 - record.y1 + 1 || side > CANVAS) continue;
        if (best == nullptr || side > best->x2 - best->x1 + 1) best = &record;
    }
    return best;
}

// The canvas as 8-bit red, green, blue: the piece centred on the floor.
std::vector<uint8_t> canvas_colours(const clip_record& piece) {
    rgb8 colours[COLOUR_COUNT];
    for (int i = 0; i < COLOUR_COUNT; ++i)
        colours[i] = {expand_component(static_cast<uint8_t>(room_palette[i][0])),
                      expand_component(static_cast<uint8_t>(room_palette[i][1])),
                      expand_component(static_cast<uint8_t>(room_palette[i][2]))};
    const int side = piece.x2 - piece.x1 + 1;
    const int margin = (CANVAS - side) / 2;
    const uint8_t* art = page_pixels(ART_PAGE);
    std::vector<uint8_t> rgb(CANVAS * CANVAS * 3);
    for (int y = 0; y < CANVAS; ++y)
        for (int x = 0; x < CANVAS; ++x) {
            const int ax = x - margin, ay = y - margin;
            const bool inside = ax >= 0 && ay >= 0 && ax < side && ay < side;
            const int index =
                inside ? art[(piece.y1 + ay) * SCREEN_WIDTH + piece.x1 + ax] & 15 : 0;
            uint8_t* out = &rgb[(y * CANVAS + x) * 3];
            out[0] = colours[index].red;
            out[1] = colours[index].green;
            out[2] = colours[index].blue;
        }
    return rgb;
}

// The canvas at size: pixels repeated when larger, averaged when smaller.
std::vector<uint8_t> scaled(const std::vector<uint8_t>& canvas, int size) {
    std::vector<uint8_t> rgb(size * size * 3);
    if (size >= CANVAS) {
        const int factor = size / CANVAS;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                for (int c = 0; c < 3; ++c)
                    rgb[(y * size + x) * 3 + c] =
                        canvas[((y / factor) * CANVAS + x / factor) * 3 + c];
        return rgb;
    }
    const int factor = CANVAS / size, count = factor * factor;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += canvas[((y * factor + dy) * CANVAS + x * factor + dx) * 3 + c];
                rgb[(y * size + x) * 3 + c] = static_cast<uint8_t>((sum + count / 2) / count);
            }
    return rgb;
}

int make_icons(const std::string& folder) {
    round_number = 0;
    init_graphics();
    setactivepage(ART_PAGE);
    load_image();
    setactivepage(0);
    load_room(0);
    const clip_record* piece = largest_square_piece();
    if (piece == nullptr) {
        std::fprintf(stderr, "nidrel-icons: %s has no square piece of at most %d pixels\n",
                     last_room_file, CANVAS);
        return 1;
    }
    const std::vector<uint8_t> canvas = canvas_colours(*piece);
    free_room();
    closegraph();
    for (int size : ICON_SIZES) {
        const std::vector<uint8_t> rgb = scaled(canvas, size);
        std::string png, reason;
        const std::string path = folder + "/nidrel-" + std::to_string(size) + ".png";
        if (!encode_png(size, size, rgb.data(), nullptr, 0, png, reason) ||
            !save_file(path.c_str(), png, reason)) {
            std::fprintf(stderr, "nidrel-icons: cannot write %s: %s\n", path.c_str(),
                         reason.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nidrel-icons OUT_DIR (run in the folder of the rounds)\n");
        return 2;
    }
    setenv("NIDREL_VIDEO", "headless", 1);
    unsetenv("NIDREL_SHOT");
    unsetenv("NIDREL_SCRIPT");
    if (!harness_start()) return 2;
    try {
        return make_icons(argv[1]);
    } catch (const program_exit& ending) {
        return ending.status;
    }
}
