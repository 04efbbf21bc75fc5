// Room files: the title, sixteen colours and picture pieces of a room, and
// the drawing of the pieces.
#pragma once
#include <cstddef>
#include <cstdint>

#include <string>
#include <vector>

#include "gamedata/point_list.h"
#include "gamedata/text_reader.h"

constexpr int ROOM_TITLE_LENGTH = 49;
constexpr int CLIP_RECORDS = 20;
// A room file is read up to 1 MiB, far above any real room.
constexpr std::size_t ROOM_FILE_LIMIT = 1u << 20;

struct clip_record {
    int16_t used;
    int16_t x1, y1, x2, y2;
    point_node* positions;  // sentinel of the put positions
};

extern char room_title[ROOM_TITLE_LENGTH + 1];
extern int16_t room_palette[16][3];
extern clip_record clip_records[CLIP_RECORDS];
// The name of the room file read last, for messages about its room.
extern char last_room_file[24];

// A room file as the game reads it, with where each value came from: the
// one reader of the format, for the game and for the tools' messages.
// Numbers are read in the game's groups (three a colour, four a rectangle,
// two a place) into holders that keep their values where a group is cut
// short, so a field may hold a value read for an earlier one.
struct room_place_reading {
    int16_t x, y;
    int at;      // the index of x's number in `numbers`
    bool whole;  // y was read for it too
};
struct room_piece_reading {
    int16_t x1, y1, x2, y2;
    int at;            // the index of x1's number
    int corners_read;  // 1 to 4
    std::vector<room_place_reading> places;
    int marker_at = -1;         // the "-1" that ends the places; -1 when the numbers ran out
    bool marker_whole = false;  // the number after the "-1" was read
};
struct room_reading {
    bool has_title = false;
    std::string title;  // the first line as written
    // The entries the game sets: every one up to that at which the numbers
    // ran out, which repeats the values last read. The rest keep those of
    // the room before.
    int palette_entries = 0;
    int16_t palette[16][3] = {};
    int palette_read = 0;  // numbers read for the palette, 0 to 48
    // The records the game reads: at most CLIP_RECORDS.
    std::vector<room_piece_reading> pieces;
    file_numbers numbers;
    std::size_t numbers_used = 0;  // how many the game reads
};
room_reading read_room_text(text_reader& reader);
// The sixteen colours of the room file at path when it opens and holds all
// of them, each 0 to 63: what the tools take from a room. False otherwise.
bool read_room_colours(const char* path, int16_t colours[16][3]);

void load_room(int16_t room);
// What load_room does once the file is open: the room's text into
// room_title, room_palette and clip_records.
void read_room(text_reader& reader);
void check_room();
void draw_room();
void free_room();
