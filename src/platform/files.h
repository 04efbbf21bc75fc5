// Files the game writes, written so that an interruption never leaves one
// half-written.
#pragma once
#include <string>

// The temporary file that replace_file writes beside `path`.
std::string temporary_name_for(const char* path);

// Writes contents to the temporary file, flushes it to disk and renames it
// over path. On any failure removes the temporary file, leaves path as it was
// and returns false.
bool replace_file(const char* path, const std::string& contents);
