#include "gamedata/room.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/program_end.h"
#include "core/settings.h"
#include "gamedata/artwork.h"
#include "gamedata/file_names.h"
#include "gamedata/room_fade.h"
#include "gamedata/text_reader.h"
#include "platform/graphics.h"

char room_title[ROOM_TITLE_LENGTH + 1] = "";
int16_t room_palette[16][3] = {};
clip_record clip_records[CLIP_RECORDS] = {};
char last_room_file[24] = "";

namespace {

point_node* new_node(int16_t x, int16_t y) {
    point_node* node = new (std::nothrow) point_node{x, y, nullptr, nullptr};
    if (!node) fatal_error("LEVELS - not enough heap space");
    return node;
}

bool on_screen(int x, int y) { return x >= 0 && x <= play_max_x && y >= 0 && y <= 479; }

// What draw_room has covered of page 0, and the positions the record being
// drawn has been put at (all clear between records).
page_cover room_cover;
uint8_t put_here[SCREEN_HEIGHT][SCREEN_WIDTH / 8];

}  // namespace

void load_room(int16_t room) {
    char* name = last_room_file;
    std::snprintf(name, sizeof last_room_file, "%s", room_file_name(room, round_number).c_str());
    text_reader reader;
    if (!open_text_file(name, ROOM_FILE_LIMIT, reader)) {
        char message[96];
        std::snprintf(message, sizeof message, "LEVELS - can't open input file %s", name);
        fatal_error(message);
    }
    read_room(reader);
}

room_reading read_room_text(text_reader& reader) {
    room_reading room;
    // The title: everything up to the first line feed.
    room.has_title = read_line(reader, room.title);
    if (!room.has_title) return room;
    room.numbers = read_file_numbers(reader);
    number_cursor in{&room.numbers};

    // The same holders serve every entry, so the entry at which the file ends
    // repeats the numbers last read.
    int16_t colour[3] = {0, 0, 0};
    int colour_at[3] = {-1, -1, -1};
    bool exhausted = false;
    for (int i = 0; i < 16 && !exhausted; ++i) {
        const int read = take_numbers(in, 3, colour, colour_at);
        exhausted = read == -1;
        if (read > 0) room.palette_read += read;
        std::memcpy(room.palette[i], colour, sizeof colour);
        room.palette_entries = i + 1;
    }

    int16_t corners[4] = {0, 0, 0, 0};
    int corners_at[4] = {-1, -1, -1, -1};
    int16_t pair[2] = {0, 0};
    int pair_at[2] = {-1, -1};
    for (int i = 0; i < CLIP_RECORDS && !exhausted; ++i) {
        const int read = take_numbers(in, 4, corners, corners_at);
        if (read == -1) break;
        room_piece_reading piece{corners[0], corners[1], corners[2], corners[3], corners_at[0], read, {}};
        int got = take_numbers(in, 2, pair, pair_at);
        exhausted = got == -1;
        while (!exhausted && pair[0] != -1) {
            piece.places.push_back({pair[0], pair[1], pair_at[0], got == 2});
            got = take_numbers(in, 2, pair, pair_at);
            exhausted = got == -1;
        }
        if (!exhausted) {
            piece.marker_at = pair_at[0];
            piece.marker_whole = got == 2;
        }
        room.pieces.push_back(std::move(piece));
    }
    room.numbers_used = in.next;
    return room;
}

bool read_room_colours(const char* path, int16_t colours[16][3]) {
    text_reader reader;
    if (!open_text_file(path, ROOM_FILE_LIMIT, reader)) return false;
    const room_reading room = read_room_text(reader);
    if (room.palette_read < 48) return false;
    for (const auto& entry : room.palette)
        for (int16_t component : entry)
            if (component < 0 || component > 63) return false;
    std::memcpy(colours, room.palette, sizeof room.palette);
    return true;
}

void read_room(text_reader& reader) {
    for (clip_record& record : clip_records) record.used = 0;
    const room_reading room = read_room_text(reader);
    if (!room.has_title) return;
    const std::size_t length = std::min<std::size_t>(room.title.size(), ROOM_TITLE_LENGTH);
    std::memcpy(room_title, room.title.c_str(), length);
    room_title[length] = '\0';
    for (int i = 0; i < room.palette_entries; ++i)
        std::memcpy(room_palette[i], room.palette[i], sizeof room_palette[i]);
    for (std::size_t i = 0; i < room.pieces.size(); ++i) {
        const room_piece_reading& piece = room.pieces[i];
        clip_record& record = clip_records[i];
        record.used = 1;
        record.x1 = piece.x1;
        record.y1 = piece.y1;
        record.x2 = piece.x2;
        record.y2 = piece.y2;
        record.positions = new_node(0, 0);
        point_list_init(record.positions);
        for (const room_place_reading& place : piece.places)
            point_list_insert_after(record.positions->next, new_node(place.x, place.y));
    }
}

void check_room() {
    for (const auto& entry : room_palette)
        for (int16_t component : entry)
            if (component < 0 || component > 63) fatal_error("LEVELS - pallet corrupt");
    for (const clip_record& record : clip_records) {
        if (!record.used) break;
        if (!on_screen(record.x1, record.y1) || !on_screen(record.x2, record.y2)) {
            closegraph();
            std::printf("%d %d %d %d\n", record.x1, record.y1, record.x2, record.y2);
            fatal_error("LEVELS - clip data file corrupt");
        }
        for (const point_node* p = record.positions->next; p != record.positions; p = p->next) {
            if (!on_screen(p->x, p->y)) {
                closegraph();
                std::printf("maxx:%d maxy:%d ... %d %d\n", play_max_x, play_max_y, p->x, p->y);
                fatal_error("LEVELS - put data file corrupt");
            }
        }
    }
}

// The final colour of a pixel is that of the last put covering it, so the
// pieces are painted back to front: the last record first, each record's
// positions from the end of its list, and every put sets only the pixels no
// later put has covered. A record put twice at the same place shows only its
// later copy, and the painting stops once the whole page is covered.
void draw_room() {
    // The records before the first one whose block can't be had are drawn,
    // as they were before its failure was met.
    int drawn = 0;
    const clip_record* faulty = nullptr;
    for (const clip_record& record : clip_records) {
        if (!record.used) break;
        if (!imagesize(record.x1, record.y1, record.x2, record.y2)) {
            faulty = &record;
            break;
        }
        ++drawn;
    }
    clear_cover(&room_cover);
    for (int i = drawn - 1; i >= 0 && room_cover.open > 0; --i) {
        const clip_record& record = clip_records[i];
        const unsigned size = imagesize(record.x1, record.y1, record.x2, record.y2);
        const std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[size]);
        if (!buffer) {
            faulty = &record;
            break;
        }
        setactivepage(ART_PAGE);
        getimage(record.x1, record.y1, record.x2, record.y2, buffer.get());
        setactivepage(0);
        int top = SCREEN_HEIGHT, bottom = -1;  // the rows of put_here in use
        for (const point_node* p = record.positions->prev;
             p != record.positions && room_cover.open > 0; p = p->prev) {
            // Off the page nothing is drawn; check_room has excluded it anyway.
            if (p->x < 0 || p->x >= SCREEN_WIDTH || p->y < 0 || p->y >= SCREEN_HEIGHT)
                continue;
            uint8_t& bits = put_here[p->y][p->x / 8];
            const uint8_t bit = static_cast<uint8_t>(1u << (p->x % 8));
            if (bits & bit) continue;
            bits |= bit;
            top = std::min<int>(top, p->y);
            bottom = std::max<int>(bottom, p->y);
            putimage_under(p->x, p->y, buffer.get(), size, &room_cover);
        }
        if (bottom >= top)
            std::memset(put_here[top], 0,
                        sizeof put_here[0] * static_cast<std::size_t>(bottom - top + 1));
    }
    if (faulty) {
        char message[96];
        std::snprintf(message, sizeof message,
                      "LEVELS - not enough heap space for (%d,%d,%d,%d).\n", faulty->x1,
                      faulty->y1, faulty->x2, faulty->y2);
        fatal_error(message);
    }
}

void free_room() {
    for (clip_record& record : clip_records) {
        if (!record.used) break;
        record.used = 0;
        while (!point_list_is_empty(record.positions))
            delete point_list_unlink(record.positions->next);
        delete record.positions;
        record.positions = nullptr;
    }
}

