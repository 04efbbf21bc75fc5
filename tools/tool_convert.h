// nidrel-tool convert: the art page between an artwork file and a PNG.
#pragma once
#include <cstdint>
#include <string>

extern const char convert_usage[];

// Whether path names a room file "R.N" (room 0 to 49, any round); folder
// gets the part of path before its file name ("" when there is none).
bool room_file_argument(const char* path, int16_t* round, int16_t* room, std::string* folder);

// convert ARTWORK OUT.png or convert IN.png ARTWORK; graphics must not be
// started yet. Returns the exit status.
int convert_art(const char* from, const char* to);
