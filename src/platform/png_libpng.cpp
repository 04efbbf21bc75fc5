// PNG encoding and decoding with libpng, for the native build.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/png.h"

namespace {

// What one encode call shares with its libpng callbacks. It lives on encode's stack and reaches
// them as both the error pointer and the io pointer.
struct png_output {
    std::jmp_buf jump;
    std::string* bytes;
    char reason[200];
};

// libpng requires that an error handler not return, so this one stores the message and jumps back
// to the setjmp in encode.
void on_png_error(png_structp png, png_const_charp message) {
    auto* output = static_cast<png_output*>(png_get_error_ptr(png));
    // An empty reason means no message is stored yet, so encode must clear it before handing the
    // struct to libpng.
    if (output->reason[0] == '\0')
        std::snprintf(output->reason, sizeof output->reason, "%s", message);
    std::longjmp(output->jump, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void on_png_write(png_structp png, png_bytep data, png_size_t length) {
    auto* output = static_cast<png_output*>(png_get_io_ptr(png));
    output->bytes->append(reinterpret_cast<const char*>(data), length);
}

// Output goes straight to the string, so nothing waits to be flushed. Given a null flush function,
// libpng would fall back on its stdio one, which takes the io pointer for a FILE*.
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
    // A failed png_create_info_struct returns null without calling the error handler, so the jump
    // may be set after it. From here any libpng error resumes at this setjmp with a nonzero value
    // and shares the cleanup.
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
    // Rows are packed without padding: a width of 320 takes 320 bytes indexed and 960 as RGB.
    const std::size_t row_bytes = static_cast<std::size_t>(width) * (indexed ? 1 : 3);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels + row_bytes * static_cast<std::size_t>(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct png_input {
    std::jmp_buf jump;
    const std::string* bytes;
    // Offset of the next unread byte; it never passes bytes->size().
    std::size_t pos;
    char reason[200];
};

void on_read_error(png_structp png, png_const_charp message) {
    auto* input = static_cast<png_input*>(png_get_error_ptr(png));
    if (input->reason[0] == '\0') std::snprintf(input->reason, sizeof input->reason, "%s", message);
    std::longjmp(input->jump, 1);
}

void on_read(png_structp png, png_bytep data, png_size_t length) {
    auto* input = static_cast<png_input*>(png_get_io_ptr(png));
    // Subtracting from the size cannot wrap, as pos stays within it, whereas pos + length might.
    // png_error does not return, so the copy below runs only when enough bytes remain.
    if (length > input->bytes->size() - input->pos) png_error(png, "the file ends early");
    std::memcpy(data, input->bytes->data() + input->pos, length);
    input->pos += length;
}

// Kept free of objects with destructors, since libpng reports errors by
// longjmp; the picture's buffers belong to the caller.
bool decode(const std::string* bytes, png_rows rows, png_picture* picture, char* reason,
            std::size_t reason_size) {
    png_input input;
    input.bytes = bytes;
    input.pos = 0;
    input.reason[0] = '\0';
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, on_read_error, on_png_warning);
    if (png == nullptr) {
        std::snprintf(reason, reason_size, "cannot set up the PNG reader");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(input.jump) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::snprintf(reason, reason_size, "%s",
                      input.reason[0] ? input.reason : "cannot set up the PNG reader");
        return false;
    }
    png_set_read_fn(png, &input, on_read);
    png_read_info(png, info);
    picture->width = static_cast<int>(png_get_image_width(png, info));
    picture->height = static_cast<int>(png_get_image_height(png, info));
    picture->bit_depth = png_get_bit_depth(png, info);
    picture->colour_type = png_get_color_type(png, info);
    picture->has_transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_colorp entries = nullptr;
    int count = 0;
    picture->palette.clear();
    // The entries belong to libpng and go with the read struct, so they are copied. Without a PLTE
    // chunk the palette stays empty.
    if (png_get_PLTE(png, info, &entries, &count))
        for (int i = 0; i < count; ++i)
            picture->palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
    picture->row_bytes = 0;
    picture->pixels.clear();
    if (rows == png_rows::none) {
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    // Packing unpacks without scaling: a 1-bit sample stays 0 or 1, and a palette index stays an
    // index.
    if (rows == png_rows::bytes) png_set_packing(png);
    if (rows == png_rows::rgb16) {
        // Palette and low-depth grey become 8-bit samples, then 16-bit, grey is tripled and alpha
        // is dropped, leaving 6 bytes a pixel. The picture's bit_depth and colour_type still
        // describe the file.
        png_set_expand(png);
        png_set_expand_16(png);
        png_set_gray_to_rgb(png);
        png_set_strip_alpha(png);
    }
    // Gives 7 passes for an interlaced file and 1 otherwise. Like the transformations above, it
    // must be requested before png_read_update_info, which works out the final row size.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    const std::size_t height = static_cast<std::size_t>(picture->height);
    // Dividing the limit avoids overflow in row_bytes * height; libpng has already refused a zero
    // height. With 1024 rows, a row may take up to 262144 bytes. The error leaves through the
    // setjmp above, which frees the structs.
    if (row_bytes > PNG_ROWS_LIMIT / height)
        png_error(png, "the picture is too large to decode");
    picture->row_bytes = row_bytes;
    picture->pixels.resize(row_bytes * height);
    // Each pass fills in more pixels of the same rows, so the buffer must keep its contents
    // between passes.
    for (int pass = 0; pass < passes; ++pass)
        for (std::size_t y = 0; y < height; ++y)
            png_read_row(png, &picture->pixels[y * row_bytes], nullptr);
    // Reads on to the end chunk, so a file cut off after its image data still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

// On failure the picture may already hold the header, palette or some rows; reason is written only
// then.
bool decode_png(const std::string& bytes, png_rows rows, png_picture& picture,
                std::string& reason) {
    char fault[256] = "";
    if (decode(&bytes, rows, &picture, fault, sizeof fault)) return true;
    reason = fault;
    return false;
}

bool encode_png(int width, int height, const uint8_t* pixels, const rgb8* palette, int entries,
                std::string& bytes, std::string& reason) {
    char fault[256] = "";
    // on_png_write appends, so old contents must go first. A failed encode can leave part of a PNG
    // here.
    bytes.clear();
    if (encode(width, height, pixels, palette, entries, &bytes, fault, sizeof fault)) return true;
    reason = fault;
    return false;
}

