// nidrel-tool convert: the art page of a round as a PNG that any paint
// program opens, and back.
//
// An artwork file becomes a snapshot-format PNG (640x480, 16 palette
// entries, pixel values the colour indices). Its palette is that of room 1
// of the round (1.N beside image.N) when that file holds sixteen valid
// colours, since that is how the art looks in play; otherwise the default
// colours the graphics start with.
//
// A PNG becomes four 640x120 image blocks, cut from the page by grab_image
// as the game's own blocks are (pad bits and the spare bytes 0). A palette
// PNG of at most 16 entries keeps its indices. Any other PNG (true colour,
// grey, a longer palette; 16-bit, alpha and interlacing allowed, alpha
// ignored) may hold at most 16 colours; they take the indices of the palette
// the forward conversion writes (room 1's, else the default colours) when
// they are all among its colours, else indices 0, 1, ... in order of first
// appearance, reading rows top to bottom.
#include "tool_convert.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/program_end.h"
#include "core/settings.h"
#include "frame/startup.h"
#include "gamedata/file_names.h"
#include "gamedata/artwork.h"
#include "gamedata/room.h"
#include "gamedata/text_reader.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/png.h"
#include "platform/snapshot.h"

const char convert_usage[] =
    "  nidrel-tool convert image.N ART.png   the art page as a 16-colour palette PNG,\n"
    "                                        in the colours of room 1 (1.N) when it exists\n"
    "  nidrel-tool convert ART.png image.N   an artwork file from a 640x480 PNG of at\n"
    "                                        most 16 colours (a palette PNG of up to 16\n"
    "                                        entries keeps its indices; other colours\n"
    "                                        take those of the forward palette, else\n"
    "                                        indices in order of first appearance)\n"
    "  nidrel-tool convert R.N ROOM.png      the same as render N R ROOM.png\n";

namespace {

constexpr std::size_t ART_FILE_SIZE = IMAGE_STRIPS * std::size_t{IMAGE_STRIP_SIZE};
// A PNG is read up to this size; a 640x480 picture is far smaller.
constexpr std::size_t PNG_FILE_LIMIT = 64u << 20;

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool all_digits(const std::string& text) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool ends_in_png(const std::string& path) {
    const std::string base = base_name(path);
    if (base.size() < 4) return false;
    std::string tail = base.substr(base.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".png";
}

// The round of a path named image.N, or -1.
int artwork_round(const std::string& path) {
    const std::string base = base_name(path);
    if (base.rfind("image.", 0) != 0 || !all_digits(base.substr(6))) return -1;
    const long round = std::stol(base.substr(6));
    return round <= 32767 ? static_cast<int>(round) : -1;
}

// The palette the art page is shown in, and what it is.
struct art_palette {
    rgb6 colours[COLOUR_COUNT];
    std::string source;
};

// Room 1's colours when the round's room 1 file beside the artwork holds
// sixteen valid ones, else the registers as the graphics start.
art_palette palette_for(const std::string& artwork_path) {
    art_palette palette;
    std::memcpy(palette.colours, palette_registers(), sizeof palette.colours);
    palette.source = "the default colours";
    const int round = artwork_round(artwork_path);
    if (round < 0) return palette;
    const std::string room_one = folder_of(artwork_path) + room_file_name(1, round);
    int16_t read[COLOUR_COUNT][3];
    if (!read_room_colours(room_one.c_str(), read)) return palette;
    rgb6 colours[COLOUR_COUNT];
    for (int i = 0; i < COLOUR_COUNT; ++i)
        colours[i] = {static_cast<uint8_t>(read[i][0]), static_cast<uint8_t>(read[i][1]),
                      static_cast<uint8_t>(read[i][2])};
    std::memcpy(palette.colours, colours, sizeof colours);
    palette.source = "the colours of room 1 (" + base_name(room_one) + ")";
    return palette;
}

void start_graphics() {
    init_graphics();
    setactivepage(0);
}

// --- Artwork to PNG -----------------------------------------------------------

int artwork_to_png(const char* from, const char* to) {
    std::string art, reason;
    if (!read_regular_file(from, ART_FILE_SIZE + 1, art, reason)) {
        std::fprintf(stderr, "nidrel-tool: %s: %s\n", from, reason.c_str());
        return 1;
    }
    if (art.size() != ART_FILE_SIZE) {
        std::fprintf(stderr,
                     "nidrel-tool: %s: %s%zu bytes; an artwork file is %zu bytes (four 640x%d "
                     "image blocks)\n",
                     from, art.size() > ART_FILE_SIZE ? "more than " : "",
                     art.size() > ART_FILE_SIZE ? ART_FILE_SIZE : art.size(), ART_FILE_SIZE,
                     IMAGE_STRIP_ROWS);
        return 1;
    }
    bool spare_kept = true;
    for (int strip = 0; strip < IMAGE_STRIPS; ++strip) {
        const auto* block =
            reinterpret_cast<const unsigned char*>(art.data()) + strip * std::size_t{IMAGE_STRIP_SIZE};
        const int w = (block[0] | block[1] << 8) + 1, h = (block[2] | block[3] << 8) + 1;
        if (w != SCREEN_WIDTH || h != IMAGE_STRIP_ROWS) {
            std::fprintf(stderr,
                         "nidrel-tool: %s: block %d is %dx%d; an artwork file holds four %dx%d "
                         "image blocks\n",
                         from, strip + 1, w, h, SCREEN_WIDTH, IMAGE_STRIP_ROWS);
            return 1;
        }
        if (block[IMAGE_STRIP_SIZE - 2] != 0 || block[IMAGE_STRIP_SIZE - 1] != 0)
            spare_kept = false;
    }
    try {
        start_graphics();
        const art_palette palette = palette_for(from);
        for (int strip = 0; strip < IMAGE_STRIPS; ++strip)
            putimage(0, strip * IMAGE_STRIP_ROWS,
                     reinterpret_cast<const unsigned char*>(art.data()) +
                         strip * std::size_t{IMAGE_STRIP_SIZE},
                     IMAGE_STRIP_SIZE, COPY_PUT);
        for (int i = 0; i < COLOUR_COUNT; ++i)
            setrgbpalette(i, palette.colours[i].red, palette.colours[i].green,
                          palette.colours[i].blue);
        const bool written = write_snapshot(to);
        closegraph();
        if (!written) return 1;
        std::printf("%s: the art page of %s in %s\n", to, from, palette.source.c_str());
        if (!spare_kept)
            std::printf("%s: note: the spare bytes of the blocks are not kept; an artwork made "
                        "back from it has them 0\n",
                        to);
        return 0;
    } catch (const program_exit& ending) {
        return ending.status;
    }
}

// --- PNG to artwork -----------------------------------------------------------

// A PNG as read: the size, and the pixels either as indices (a palette of at
// most 16 entries) or as 16-bit red, green, blue, big-endian.
struct read_picture {
    int width = 0, height = 0;
    bool indexed = false;
    int entries = 0;
    std::vector<uint8_t> pixels;
};

// Decodes bytes into picture; stops after the header when the size is not
// the page's. False with the reason when the PNG cannot be read.
bool decode_picture(const std::string& bytes, read_picture& picture, std::string& reason) {
    png_picture png;
    if (!decode_png(bytes, png_rows::none, png, reason)) return false;
    picture.width = png.width;
    picture.height = png.height;
    if (png.width != SCREEN_WIDTH || png.height != SCREEN_HEIGHT) return true;
    const int count = static_cast<int>(png.palette.size());
    picture.indexed = png.colour_type == PNG_COLOUR_PALETTE && count > 0 && count <= COLOUR_COUNT;
    picture.entries = picture.indexed ? count : 0;
    if (!decode_png(bytes, picture.indexed ? png_rows::bytes : png_rows::rgb16, png, reason))
        return false;
    if (png.row_bytes != std::size_t{SCREEN_WIDTH} * (picture.indexed ? 1 : 6)) {
        reason = "unexpected row layout";
        return false;
    }
    picture.pixels = std::move(png.pixels);
    return true;
}

uint64_t colour_key(const uint8_t* p) {
    uint64_t key = 0;
    for (int i = 0; i < 6; ++i) key = key << 8 | p[i];
    return key;
}

uint64_t colour_key(const rgb6& c) {
    auto wide = [](uint8_t v) { return uint64_t{expand_component(v)} * 257; };
    return wide(c.red) << 32 | wide(c.green) << 16 | wide(c.blue);
}

// A colour key as the paint program wrote it: 8-bit red, green and blue, or
// 16-bit ones where the file holds finer values.
std::string colour_text(uint64_t key) {
    const unsigned channel[3] = {unsigned(key >> 32 & 0xFFFF), unsigned(key >> 16 & 0xFFFF),
                                 unsigned(key & 0xFFFF)};
    const bool eight_bit = channel[0] % 257 == 0 && channel[1] % 257 == 0 && channel[2] % 257 == 0;
    const unsigned scale = eight_bit ? 257 : 1;
    return "red " + std::to_string(channel[0] / scale) + ", green " +
           std::to_string(channel[1] / scale) + ", blue " + std::to_string(channel[2] / scale) +
           (eight_bit ? "" : " of 65535");
}

// Indices for a picture of colours; false with the message when it holds
// more than 16. How they were given goes into how.
bool map_colours(const read_picture& picture, const art_palette& palette,
                 const rgb6 default_colours[COLOUR_COUNT], std::vector<uint8_t>& indices,
                 std::string& how, std::string& fault) {
    std::vector<uint64_t> seen;  // in order of first appearance
    std::vector<uint8_t> first_index(SCREEN_WIDTH * SCREEN_HEIGHT);
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
        const uint64_t key = colour_key(&picture.pixels[6 * std::size_t(i)]);
        std::size_t k = 0;
        while (k < seen.size() && seen[k] != key) ++k;
        if (k == seen.size()) {
            if (seen.size() == COLOUR_COUNT) {
                std::unordered_set<uint64_t> all(seen.begin(), seen.end());
                for (int j = i; j < SCREEN_WIDTH * SCREEN_HEIGHT; ++j)
                    all.insert(colour_key(&picture.pixels[6 * std::size_t(j)]));
                fault = std::to_string(all.size()) + " colours; the art page holds at most " +
                        std::to_string(COLOUR_COUNT) + " (the first pixel of a 17th colour is " +
                        "at x " + std::to_string(i % SCREEN_WIDTH) + ", y " +
                        std::to_string(i / SCREEN_WIDTH) + ": " + colour_text(key) + ")";
                return false;
            }
            seen.push_back(key);
        }
        first_index[i] = static_cast<uint8_t>(k);
    }
    // Each colour's index in a palette that holds all of them (the lowest
    // index of a colour held twice), or none.
    auto indices_in = [&seen](const rgb6* colours, std::vector<uint8_t>& out) {
        out.assign(seen.size(), 0);
        for (std::size_t k = 0; k < seen.size(); ++k) {
            int found = -1;
            for (int i = COLOUR_COUNT - 1; i >= 0; --i)
                if (colour_key(colours[i]) == seen[k]) found = i;
            if (found < 0) return false;
            out[k] = static_cast<uint8_t>(found);
        }
        return true;
    };
    std::vector<uint8_t> index_of;
    const std::string count = std::to_string(seen.size()) + " colour" + (seen.size() == 1 ? "" : "s");
    if (indices_in(palette.colours, index_of)) {
        how = count + " matched to " + palette.source;
    } else if (indices_in(default_colours, index_of)) {
        how = count + " matched to the default colours";
    } else {
        index_of.resize(seen.size());
        for (std::size_t k = 0; k < seen.size(); ++k) index_of[k] = static_cast<uint8_t>(k);
        how = count + " given indices 0 to " + std::to_string(seen.size() - 1) +
              " in order of first appearance";
    }
    indices.resize(first_index.size());
    for (std::size_t i = 0; i < first_index.size(); ++i) indices[i] = index_of[first_index[i]];
    return true;
}

int png_to_artwork(const char* from, const char* to) {
    std::string bytes, reason;
    if (!read_regular_file(from, PNG_FILE_LIMIT, bytes, reason)) {
        std::fprintf(stderr, "nidrel-tool: %s: %s\n", from, reason.c_str());
        return 1;
    }
    if (!has_png_signature(bytes)) {
        std::fprintf(stderr, "nidrel-tool: %s: not a PNG file\n", from);
        return 1;
    }
    read_picture picture;
    if (!decode_picture(bytes, picture, reason)) {
        std::fprintf(stderr, "nidrel-tool: %s: not a readable PNG: %s\n", from, reason.c_str());
        return 1;
    }
    if (picture.width != SCREEN_WIDTH || picture.height != SCREEN_HEIGHT) {
        std::fprintf(stderr, "nidrel-tool: %s: %dx%d pixels; the art page is %dx%d\n", from,
                     picture.width, picture.height, SCREEN_WIDTH, SCREEN_HEIGHT);
        return 1;
    }
    try {
        start_graphics();
        rgb6 default_colours[COLOUR_COUNT];
        std::memcpy(default_colours, palette_registers(), sizeof default_colours);
        std::vector<uint8_t> indices;
        std::string how;
        if (picture.indexed) {
            for (std::size_t i = 0; i < picture.pixels.size(); ++i)
                if (picture.pixels[i] >= picture.entries) {
                    std::fprintf(stderr,
                                 "nidrel-tool: %s: the pixel at x %zu, y %zu has index %d, beyond "
                                 "the palette's %d entries\n",
                                 from, i % SCREEN_WIDTH, i / SCREEN_WIDTH, picture.pixels[i],
                                 picture.entries);
                    closegraph();
                    return 1;
                }
            indices = picture.pixels;
            how = "a palette of " + std::to_string(picture.entries) + " entries: indices kept";
        } else {
            std::string colour_fault;
            if (!map_colours(picture, palette_for(to), default_colours, indices, how,
                             colour_fault)) {
                std::fprintf(stderr, "nidrel-tool: %s: %s\n", from, colour_fault.c_str());
                closegraph();
                return 1;
            }
        }
        std::memcpy(page_pixels_mut(0), indices.data(), indices.size());
        std::string art;
        for (int y = 0; y < SCREEN_HEIGHT; y += IMAGE_STRIP_ROWS) {
            const image_block strip = grab_image(0, y, SCREEN_WIDTH - 1, y + IMAGE_STRIP_ROWS - 1);
            art.append(reinterpret_cast<const char*>(strip.data()), strip.size());
        }
        closegraph();
        if (!save_file(to, art, reason)) {
            std::fprintf(stderr, "nidrel-tool: cannot write %s: %s\n", to, reason.c_str());
            return 1;
        }
        std::printf("%s: made from %s, %s\n", to, from, how.c_str());
        return 0;
    } catch (const program_exit& ending) {
        return ending.status;
    }
}

}  // namespace

bool room_file_argument(const char* path, int16_t* round, int16_t* room, std::string* folder) {
    const std::string base = base_name(path);
    const std::size_t dot = base.find('.');
    if (dot == std::string::npos || !all_digits(base.substr(0, dot)) ||
        !all_digits(base.substr(dot + 1)))
        return false;
    const long r = std::stol(base.substr(0, dot)), n = std::stol(base.substr(dot + 1));
    if (r >= ROOM_LIMIT || n > 32767) return false;
    *room = static_cast<int16_t>(r);
    *round = static_cast<int16_t>(n);
    *folder = folder_of(path);
    return true;
}

int convert_art(const char* from, const char* to) {
    const bool png_in = ends_in_png(from), png_out = ends_in_png(to);
    if (png_in == png_out) {
        std::fprintf(stderr, "nidrel-tool: convert takes one PNG and one artwork file: %s\n",
                     png_in ? "both names end in .png" : "neither name ends in .png");
        return 2;
    }
    return png_out ? artwork_to_png(from, to) : png_to_artwork(from, to);
}
