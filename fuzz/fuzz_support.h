// What the fuzz targets share: a scratch folder per process as the current
// directory, the headless platform, caught program ends, captured output and
// a loud end when an invariant breaks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Once per process: makes the scratch folder (on a memory file system where
// there is one, so that the flushes of saved files cost nothing) and enters
// it, starts the headless platform, sends standard output to /dev/null and
// sanitizer reports to the real standard error.
void fuzz_start();
const std::string& scratch_path();

// Graphics started (again, after a fatal error closed them).
void graphics_on();

std::string text_of(const uint8_t* data, std::size_t size);
void write_data_file(const char* name, const std::string& contents);
// The whole contents of a regular file; false when it cannot be read.
bool read_whole_file(const char* path, std::string& contents);
// Removes path and everything below it, never following a link.
void remove_tree(const std::string& path);
// Empties the scratch folder (the current directory).
void clear_scratch_folder();

// Runs fn and returns the status of the program end it raised, or -1 when it
// returned normally.
template <typename F>
int exit_status_of(F fn);

// Standard output and standard error go to memory until output_end, which
// returns what was written to each.
void output_begin();
struct captured_output {
    std::string out, err;
};
captured_output output_end();

// Reports a broken invariant on the real standard error and aborts, which
// libFuzzer records as a crash.
[[noreturn]] void invariant_failed(const char* what, const std::string& detail = "");
inline void require(bool holds, const char* what, const std::string& detail = "") {
    if (!holds) invariant_failed(what, detail);
}

#include "core/program_end.h"

template <typename F>
int exit_status_of(F fn) {
    try {
        fn();
    } catch (const program_exit& end) {
        return end.status;
    }
    return -1;
}
