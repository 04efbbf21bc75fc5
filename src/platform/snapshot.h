// Snapshots: page 0 and the palette registers as a palette PNG.
#pragma once
#include <string>

// Writes the visible page and the registers as a palette PNG, a relative
// path into the folder the program was started in; reports a failure on
// standard error and returns false.
bool write_snapshot(const char* path);
// A snapshot named nidrel-YYYYMMDD-HHMMSS.png in the folder the program was
// started in, with -2, -3, ... after the time when a picture of that second
// is already there. The path it chose goes into *name when given.
bool write_dated_snapshot(std::string* name = nullptr);
