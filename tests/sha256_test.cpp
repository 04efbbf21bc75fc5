// SHA-256 against the standard's test vectors, whole and fed in pieces that
// straddle the 64-byte blocks.
#include <gtest/gtest.h>

#include <string>

#include "harness/sha256.h"

TEST(Sha256, GivesTheStandardDigests) {
    struct vector {
        std::string text;
        const char* digest;
    };
    // The 56-byte text needs a second block for its padding: with a marker byte and an 8-byte
    // length it comes to 65.
    const vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const vector& v : vectors) {
        SCOPED_TRACE(v.text.substr(0, 20));
        EXPECT_EQ(sha256_of(v.text), v.digest);
        // Pieces of 63 and 65 drift across the block boundary, while 64 stays on it.
        for (const std::size_t piece : {1u, 7u, 63u, 64u, 65u}) {
            sha256_state s;
            sha256_begin(s);
            // Empty text skips this loop, leaving the digest to begin and hex alone. The last
            // piece may be short: the million in 63s ends with 1 byte.
            for (std::size_t at = 0; at < v.text.size(); at += piece)
                sha256_add(s, v.text.data() + at, std::min(piece, v.text.size() - at));
            EXPECT_EQ(sha256_hex(s), v.digest) << "in pieces of " << piece;
        }
    }
}
