// Room files: the title, sixteen colours and picture pieces of a room, and
// the drawing of the pieces.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gamedata/point_list.h"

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

// "R.N": the room number, a full stop and the round number.
void room_file_name(int16_t room, char* name, int size);
void load_room(int16_t room);
// What load_room does once the file is open: the room's text into
// room_title, room_palette and clip_records.
struct text_reader;
void read_room(text_reader& reader);
void check_room();
void draw_room();
void free_room();
