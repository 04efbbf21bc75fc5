#include "gamedata/artwork.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/program_end.h"
#include "core/settings.h"
#include "gamedata/file_names.h"
#include "platform/files.h"

image_block title_frames[TITLE_FRAME_COUNT];
image_block door_item_horizontal;
image_block door_item_vertical;
image_block energy_item_horizontal;
image_block energy_item_vertical;

void load_image() {
    const unsigned strip_size = imagesize(0, 0, SCREEN_WIDTH - 1, IMAGE_STRIP_ROWS - 1);
    const std::string image = image_file_name(round_number);
    const char* name = image.c_str();
    // The four strips are all that is read; anything after them is ignored.
    std::string file, reason;
    if (!read_data_file(name, IMAGE_STRIPS * std::size_t{strip_size}, file, reason))
        fatal_error("CALLER - unable to open image file");
    const std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[strip_size]);
    if (!buffer) fatal_error("CALLER - not enough heap space");
    std::size_t offset = 0;
    for (int y = 0; y < SCREEN_HEIGHT; y += IMAGE_STRIP_ROWS) {
        // What a short file does not supply shows as colour 0 of a full strip.
        std::memset(buffer.get(), 0, strip_size);
        const std::size_t got = std::min<std::size_t>(strip_size, file.size() - offset);
        std::memcpy(buffer.get(), file.data() + offset, got);
        offset += got;
        // A header cut short by the end of the file would describe a stray
        // shape; draw the whole strip instead.
        if (got < 4) {
            buffer[0] = (SCREEN_WIDTH - 1) & 0xFF;
            buffer[1] = (SCREEN_WIDTH - 1) >> 8;
            buffer[2] = IMAGE_STRIP_ROWS - 1;
            buffer[3] = 0;
        }
        putimage(0, y, buffer.get(), strip_size, COPY_PUT);
    }
}

namespace {

image_block cut(const screen_rect& place) {
    image_block block = grab_image(place.x1, place.y1, place.x2, place.y2);
    if (block.empty()) fatal_error("CALLER - not enough heap space");
    return block;
}

}  // namespace

void grab_sprites() {
    setactivepage(ART_PAGE);
    for (int k = 0; k < TITLE_FRAME_COUNT; ++k) title_frames[k] = cut(title_frame_place(k));
    door_item_horizontal = cut(DOOR_ITEM_HORIZONTAL_PLACE);
    door_item_vertical = cut(DOOR_ITEM_VERTICAL_PLACE);
    energy_item_horizontal = cut(ENERGY_ITEM_HORIZONTAL_PLACE);
    energy_item_vertical = cut(ENERGY_ITEM_VERTICAL_PLACE);
    setactivepage(0);
}

void free_title_frames() {
    for (image_block& frame : title_frames) image_block().swap(frame);
}
