// PNG encoding with libpng, for the native build.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

#include "platform/png.h"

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

// Kept free of objects with destructors, since libpng reports errors by longjmp.
bool encode(int width, int height, const uint8_t* pixels, const rgb8* palette, int entries,
            std::string* bytes, char* reason, std::size_t reason_size) {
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
    const bool indexed = palette != nullptr;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) {
        png_color colours[256];
        for (int i = 0; i < entries && i < 256; ++i)
            colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
        png_set_PLTE(png, info, colours, entries);
    }
    png_write_info(png, info);
    const std::size_t row_bytes = static_cast<std::size_t>(width) * (indexed ? 1 : 3);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels + row_bytes * static_cast<std::size_t>(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool encode_png(int width, int height, const uint8_t* pixels, const rgb8* palette, int entries,
                std::string& bytes, std::string& reason) {
    char fault[256] = "";
    bytes.clear();
    if (encode(width, height, pixels, palette, entries, &bytes, fault, sizeof fault)) return true;
    reason = fault;
    return false;
}

