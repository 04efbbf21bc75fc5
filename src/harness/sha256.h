// SHA-256 of byte strings, for the digests a recording keeps of the data files
// and of the trace.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct sha256_state {
    uint32_t h[8];
    uint64_t length;  // bytes taken so far
    unsigned char block[64];
    std::size_t filled;
};

void sha256_begin(sha256_state& s);
void sha256_add(sha256_state& s, const void* data, std::size_t size);
// The digest as 64 lower-case hexadecimal digits; the state is used up.
std::string sha256_hex(sha256_state& s);
// The digest of one string.
std::string sha256_of(const std::string& bytes);
