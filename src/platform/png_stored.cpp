// PNG encoding without a library: the image data goes into zlib's stored
// (uncompressed) deflate blocks, which every PNG reader takes. The web build
// writes its snapshots with it; natively a test holds it to libpng's output.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/png.h"

namespace {

constexpr std::size_t STORED_BLOCK_LIMIT = 65535;
constexpr char SIGNATURE[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};

struct crc_table {
    uint32_t entries[256];
    constexpr crc_table() : entries{} {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
    }
};
constexpr crc_table crc_of_byte;

uint32_t crc32(const std::string& bytes, std::size_t from) {
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i)
        c = crc_of_byte.entries[(c ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put_u32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

// A chunk: length, type, data, and the CRC of type and data.
void put_chunk(std::string& out, const char* type, const std::string& data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    const std::size_t typed = out.size();
    out.append(type, 4);
    out += data;
    put_u32(out, crc32(out, typed));
}

}  // namespace

bool has_png_signature(const std::string& bytes) {
    return bytes.compare(0, sizeof SIGNATURE, SIGNATURE, sizeof SIGNATURE) == 0;
}

bool encode_png_stored(int width, int height, const uint8_t* pixels, const rgb8* palette,
                       int entries, std::string& bytes, std::string& reason) {
    bytes.clear();
    const bool indexed = palette != nullptr;
    if (width <= 0 || height <= 0 || (indexed && (entries < 1 || entries > 256))) {
        reason = "no image to write";
        return false;
    }
    bytes.append(SIGNATURE, sizeof SIGNATURE);

    std::string header;
    put_u32(header, static_cast<uint32_t>(width));
    put_u32(header, static_cast<uint32_t>(height));
    header += '\x08';                       // bit depth
    header += indexed ? '\x03' : '\x02';    // palette or RGB
    header.append("\x00\x00\x00", 3);       // deflate, adaptive filters, no interlace
    put_chunk(bytes, "IHDR", header);

    if (indexed) {
        std::string colours;
        for (int i = 0; i < entries; ++i) {
            colours += static_cast<char>(palette[i].red);
            colours += static_cast<char>(palette[i].green);
            colours += static_cast<char>(palette[i].blue);
        }
        put_chunk(bytes, "PLTE", colours);
    }

    // Every row with filter type 0 (none) before it.
    const std::size_t row_bytes = static_cast<std::size_t>(width) * (indexed ? 1 : 3);
    std::string rows;
    rows.reserve((row_bytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows += '\0';
        rows.append(reinterpret_cast<const char*>(pixels) + row_bytes * static_cast<std::size_t>(y),
                    row_bytes);
    }

    // The zlib stream: header (deflate, 32 KiB window, no dictionary, a
    // check that makes it a multiple of 31), the stored blocks, Adler-32.
    std::string stream("\x78\x01", 2);
    uint32_t a = 1, b = 0;
    for (const char c : rows) {
        a = (a + static_cast<uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    for (std::size_t at = 0; at < rows.size() || at == 0;) {
        const std::size_t length = std::min(STORED_BLOCK_LIMIT, rows.size() - at);
        const bool last = at + length == rows.size();
        stream += last ? '\x01' : '\x00';
        stream += static_cast<char>(length & 0xFF);
        stream += static_cast<char>(length >> 8);
        stream += static_cast<char>(~length & 0xFF);
        stream += static_cast<char>((~length >> 8) & 0xFF);
        stream.append(rows, at, length);
        at += length;
        if (last) break;
    }
    put_u32(stream, b << 16 | a);
    put_chunk(bytes, "IDAT", stream);
    put_chunk(bytes, "IEND", "");
    return true;
}

#ifdef __EMSCRIPTEN__
// Without libpng, snapshots are written this way.
bool encode_png(int width, int height, const uint8_t* pixels, const rgb8* palette, int entries,
                std::string& bytes, std::string& reason) {
    return encode_png_stored(width, height, pixels, palette, entries, bytes, reason);
}
#endif
