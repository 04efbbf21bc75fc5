// Snapshots: page 0 and the palette registers as an 8-bit palette PNG.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/data_dir.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/png.h"
#include "platform/snapshot.h"

bool write_snapshot(const char* path) {
    // Written like every file the game writes: whole or not at all, and
    // never through a FIFO, device or directory standing at the path.
    std::vector<uint8_t> pixels(page_pixels(0), page_pixels(0) + SCREEN_WIDTH * SCREEN_HEIGHT);
    // An index beyond the 16 entries would make the file invalid.
    for (uint8_t& pixel : pixels) pixel &= 15;
    rgb8 entries[COLOUR_COUNT];
    const rgb6* registers = palette_registers();
    for (int i = 0; i < COLOUR_COUNT; ++i)
        entries[i] = {expand_component(registers[i].red), expand_component(registers[i].green),
                      expand_component(registers[i].blue)};
    std::string bytes, reason;
    bool ok = encode_png(SCREEN_WIDTH, SCREEN_HEIGHT, pixels.data(), entries, COLOUR_COUNT, bytes,
                         reason);
    // A relative path leads into the folder the program was started in.
    if (ok) ok = save_file(in_start_folder(path).c_str(), bytes, reason);
    if (!ok) std::fprintf(stderr, "nidrel: snapshot %s: %s\n", path, reason.c_str());
    return ok;
}

bool write_dated_snapshot(std::string* chosen) {
    char stamp[64];
    const std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "nidrel-%Y%m%d-%H%M%S", &local);
    const std::string base = in_start_folder(stamp);
    std::string name = base + ".png";
    struct stat st;
    for (int n = 2; ::lstat(name.c_str(), &st) == 0 && n < 10000; ++n)
        name = base + "-" + std::to_string(n) + ".png";
    if (chosen != nullptr) *chosen = name;
    return write_snapshot(name.c_str());
}
