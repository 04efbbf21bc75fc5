// The PNG decoder the tools and tests share: a header may claim a picture
// far larger than its file; the header is read, the rows are refused
// before anything that size is allocated.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/png.h"

namespace {

uint32_t crc32_of(const std::string& bytes, std::size_t from, std::size_t length) {
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < from + length; ++i) {
        c ^= static_cast<uint8_t>(bytes[i]);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

void put_u32_at(std::string& bytes, std::size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(v >> (24 - 8 * k));
}

}  // namespace

TEST(PngDecode, AHugeClaimedPictureGivesItsHeaderButNotItsRows) {
    const uint8_t pixel = 0;
    const rgb8 colour = {10, 20, 30};
    std::string bytes, reason;
    ASSERT_TRUE(encode_png_stored(1, 1, &pixel, &colour, 1, bytes, reason)) << reason;
    // The IHDR chunk follows the signature: length, type, 13 bytes of data
    // (width and height first), CRC of type and data.
    ASSERT_EQ(bytes.compare(12, 4, "IHDR"), 0);
    put_u32_at(bytes, 16, 60000);
    put_u32_at(bytes, 20, 60000);
    put_u32_at(bytes, 29, crc32_of(bytes, 12, 17));

    png_picture picture;
    ASSERT_TRUE(decode_png(bytes, png_rows::none, picture, reason)) << reason;
    EXPECT_EQ(picture.width, 60000);
    EXPECT_EQ(picture.height, 60000);
    EXPECT_EQ(picture.colour_type, PNG_COLOUR_PALETTE);
    ASSERT_EQ(picture.palette.size(), 1u);
    EXPECT_EQ(picture.palette[0].blue, 30);
    EXPECT_TRUE(picture.pixels.empty());

    for (const png_rows rows : {png_rows::stored, png_rows::bytes, png_rows::rgb16}) {
        reason.clear();
        EXPECT_FALSE(decode_png(bytes, rows, picture, reason));
        EXPECT_NE(reason.find("too large"), std::string::npos) << reason;
    }
}
