// The files the game reads and writes. Reading never blocks and never takes
// more than a bound; writing never leaves a file half-written and never
// writes through anything but a regular file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Whether path names a regular file (after following links). Nothing is
// opened, so a FIFO or device is never touched.
bool is_regular_file(const char* path);
// What stands at path, for a message: "" for a regular file, else "nothing",
// "a link to TARGET", "a folder", "a FIFO", "a device", "a socket".
std::string what_stands_at(const char* path);
// The size of the regular file at path (after following links); false when
// there is none.
bool regular_file_size(const char* path, uint64_t& size);

// Whether path names a regular file (after following links) that this
// process may open for reading. The open cannot block on a FIFO, and a
// device is never opened.
bool opens_for_reading(const char* path);

// Reads at most `limit` bytes of the regular file at path into contents; what
// lies beyond the limit is treated as not there. A path that is missing, or
// is a directory, FIFO, device or anything but a regular file, cannot be
// opened: false, with the reason. Never blocks.
bool read_regular_file(const char* path, std::size_t limit, std::string& contents,
                       std::string& reason);

// A data file of the game (a room, a maze, the artwork, the instructions):
// read as read_regular_file reads it, and the observer told what was read up
// to the limit, or that it could not be had. Every data file the game reads
// goes through here, so a recording holds a digest of each.
bool read_data_file(const char* name, std::size_t limit, std::string& contents, std::string& reason);
// Whether a data file is there to be read (opens_for_reading); the observer
// is told of one that is not.
bool data_file_opens(const char* name);

// Saves contents as the file at path. Writes a temporary file with a fresh
// unique name in the target's directory, flushes it to disk and renames it
// over the target, so an interruption leaves the whole old or the whole new
// file. A link at path is followed and its target replaced, but for a link
// into the shipped rounds (leads_into_shipped_rounds), which the new file
// replaces, so that no save writes into them; a replaced file keeps its
// mode. A directory, FIFO, device or other non-regular file at the
// target is never touched, and a read-only target is not replaced. Where the
// directory cannot take a new file but the target is writable, the target is
// rewritten in place and flushed. Temporary files left by killed runs are
// removed. On failure returns false with the reason; the target is then as
// it was.
bool save_file(const char* path, const std::string& contents, std::string& reason);
// The same, putting a new regular file in the place of whatever stands at
// path (a link, a FIFO, a device; not a folder), never writing through it.
bool save_file_in_place(const char* path, const std::string& contents, std::string& reason);

// Holds the lock of the folder a file lies in, for a read and a save that
// must not interleave with another program's (two games sharing a table);
// -1 when no lock can be had, which the caller goes on without.
int lock_folder_of(const char* path);
void unlock_folder(int lock);

// Called after every save_file with its path and whether it saved (the web
// driver keeps the browser's copy of the files in step).
void set_save_observer(void (*observer)(const char* path, bool saved));

// Whether the program can be closed with no orderly end to save at: a web
// page is closed or reloaded without notice. The game then saves what the
// player adds as soon as it is added.
bool closes_without_notice();

// The prefix of the temporary files that save_file makes for path (the name
// of the final target with ".tmp." after it); for tests and tools.
std::string temporary_prefix_for(const char* path);
