// Snapshots: page 0 and the palette registers as an 8-bit palette PNG.
#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/runtime.h"

namespace {

struct png_output {
    std::jmp_buf jump;
    std::string* bytes;
    char reason[200];
};

void on_png_error(png_structp png, png_const_charp message) {
    auto* output = static_cast<png_output*>(png_get_error_ptr(png));
    if (output->reason[0] == '\0')
        std::snprintf(output->reason, sizeof output->reason, "%s", message);
    std::longjmp(output->jump, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void on_png_write(png_structp png, png_bytep data, png_size_t length) {
    auto* output = static_cast<png_output*>(png_get_io_ptr(png));
    output->bytes->append(reinterpret_cast<const char*>(data), length);
}

void on_png_flush(png_structp) {}

// Encodes the PNG into bytes; on failure fills reason and returns false.
// Kept free of objects with destructors, since libpng reports errors by longjmp.
bool encode_png(std::string* bytes, char* reason, std::size_t reason_size) {
    png_output output;
    output.bytes = bytes;
    output.reason[0] = '\0';
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, on_png_error, on_png_warning);
    if (png == nullptr) {
        std::snprintf(reason, reason_size, "cannot set up the PNG writer");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(output.jump) != 0) {
        png_destroy_write_struct(&png, &info);
        std::snprintf(reason, reason_size, "%s",
                      output.reason[0] ? output.reason : "cannot set up the PNG writer");
        return false;
    }
    png_set_write_fn(png, &output, on_png_write, on_png_flush);
    png_set_IHDR(png, info, SCREEN_WIDTH, SCREEN_HEIGHT, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color entries[COLOUR_COUNT];
    const rgb6* registers = palette_registers();
    for (int i = 0; i < COLOUR_COUNT; ++i)
        entries[i] = {expand_component(registers[i].red), expand_component(registers[i].green),
                      expand_component(registers[i].blue)};
    png_set_PLTE(png, info, entries, COLOUR_COUNT);
    png_write_info(png, info);
    const uint8_t* page = page_pixels(0);
    png_byte row[SCREEN_WIDTH];
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        // An index beyond the 16 entries would make the file invalid.
        for (int x = 0; x < SCREEN_WIDTH; ++x) row[x] = page[y * SCREEN_WIDTH + x] & 15;
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_snapshot(const char* path) {
    // Written like every file the game writes: whole or not at all, and
    // never through a FIFO, device or directory standing at the path.
    std::string bytes;
    char encoding_fault[256] = "";
    std::string reason;
    bool ok = encode_png(&bytes, encoding_fault, sizeof encoding_fault);
    if (!ok)
        reason = encoding_fault;
    else
        ok = save_file(path, bytes, reason);
    if (!ok) std::fprintf(stderr, "nidrel: snapshot %s: %s\n", path, reason.c_str());
    return ok;
}

bool write_dated_snapshot() {
    char stamp[64];
    const std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "nidrel-%Y%m%d-%H%M%S", &local);
    std::string name = std::string(stamp) + ".png";
    struct stat st;
    for (int n = 2; ::lstat(name.c_str(), &st) == 0 && n < 10000; ++n)
        name = std::string(stamp) + "-" + std::to_string(n) + ".png";
    return write_snapshot(name.c_str());
}
