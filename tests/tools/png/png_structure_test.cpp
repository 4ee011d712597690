// png_structure_test.cpp -- PNGs that the two codecs would read differently are refused by both alike
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/png/png_image.h"

namespace {

// Builds PNG files byte by byte, sound or with one chosen fault, and checks that DecodePng refuses
// them with a given message or decodes them to exact texels. BigEndian and Chunk do the framing,
// Header and Compressed make the contents, and Png joins them into a file. Chunk works out a
// matching length and CRC for whatever it is given, so a bad case reaches the check it is meant
// for instead of failing on its framing; the wrong CRC is made afterwards by hand.
std::string BigEndian(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The length counts the data alone, while the CRC covers type and data. A chunk therefore takes 12
// bytes more than its data: 4 for the length, 4 for the type and 4 for the CRC.
std::string Chunk(const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
    return BigEndian(static_cast<uint32_t>(data.size())) + typed + BigEndian(crc);
}

// Nothing is checked here, so tests can ask for sizes and depths that are not allowed. The last
// three zeros are the compression method, the filter method and no interlacing. The data is 13
// bytes and the chunk 25, so the chunk after it starts at byte 8 + 25 = 33.
std::string Header(uint32_t width, uint32_t height, int depth, int colorType) {
    return Chunk("IHDR", BigEndian(width) + BigEndian(height) +
                             std::string{static_cast<char>(depth), static_cast<char>(colorType), 0, 0, 0});
}

std::string Compressed(const std::string& raw) {
    // Holds the room available going in and the bytes written coming out, hence the resize
    // afterwards. compressBound gives the worst case, so the buffer is large enough even for data
    // that does not shrink.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    out.resize(size);
    return out;
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
// Has no data and so is exactly 12 bytes long; the cases that cut off IEND or count back from the
// file's end rely on that.
const std::string kEnd = Chunk("IEND", "");

// A picture of `header`, the chunks `before` its pixels, and the rows `raw` (filter bytes included).
std::string Png(const std::string& header, const std::string& before, const std::string& raw) {
    // All pixels go into one IDAT. `raw` is taken as it is, so a test can give too few bytes, too
    // many, or an unknown filter.
    return kSignature + header + before + Chunk("IDAT", Compressed(raw)) + kEnd;
}

// Two palette colours, red and green.
const std::string kPalette = Chunk("PLTE", std::string("\xFF\x00\x00\x00\xFF\x00", 6));

struct Case {
    const char* what;
    std::string bytes;
    const char* refusal;  // nullptr: accepted
};

}  // namespace

// This file is built once with each codec: both must refuse alike, or accept alike.
TEST(PngStructureTest, WhatTheCodecsWouldReadDifferentlyIsRefused) {
    const std::string rgb1x1 = Header(1, 1, 8, 2);
    // The length is given because the row starts with a zero byte, its filter, at which a plain C
    // string would end. The other strings with zero bytes need it too.
    const std::string rgbRow = std::string("\0\x10\x20\x30", 4);
    std::string badCrc = Png(rgb1x1, "", rgbRow);
    // IEND fills the last 12 bytes, so the 13th from the end is the one before it. One flipped bit
    // is enough.
    badCrc[badCrc.size() - 13] ^= 1;  // the last byte of IDAT's CRC
    // 64 MiB of zeros, which compress to a small file. The 128 x 128 RGBA picture it is used for
    // needs 128 rows of 1 + 128 * 4 bytes, which is the 65664 in the expected message.
    const std::string bomb(65536 * 1024, '\0');
    // The first IDAT holds all the pixels and the second is empty, so the only fault is the tEXt
    // chunk between them.
    const std::string twoIdats = kSignature + rgb1x1 + Chunk("IDAT", Compressed(rgbRow)) +
                                 Chunk("tEXt", "a") + Chunk("IDAT", "") + kEnd;
    // Added before the chunk is made, so the CRC covers the extra bytes and is right.
    std::string trailing = Compressed(rgbRow) + "junk";
    // Some numbers behind the cases: a tRNS level of "\1\0" is 256, above the 255 that 8 bits can
    // hold. With 1 bit a pixel can index 2 colours, so 3 tRNS entries are too many even though
    // that palette has 4. The file without IEND ends at 57 because 33 bytes come before IDAT and
    // that chunk takes 12 + 12.
    const Case kCases[] = {
        {"a wrong CRC", badCrc, "chunk IDAT has a wrong CRC (the chunk at byte 33)"},
        {"a palette index past PLTE's end", Png(Header(2, 1, 8, 3), kPalette, std::string("\0\0\2", 3)),
         "palette index 2 of a palette of 2 colours"},
        {"tRNS in an RGBA picture", Png(Header(1, 1, 8, 6), Chunk("tRNS", std::string(6, '\0')),
                                        std::string("\0\1\2\3\4", 5)),
         "tRNS in a picture that has an alpha channel"},
        {"tRNS in a grey and alpha picture", Png(Header(1, 1, 8, 4), Chunk("tRNS", std::string(2, '\0')),
                                                 std::string("\0\1\2", 3)),
         "tRNS in a picture that has an alpha channel"},
        {"tRNS longer than the palette", Png(Header(1, 1, 8, 3), kPalette + Chunk("tRNS", "\x10\x20\x30"),
                                             std::string(2, '\0')),
         "tRNS has 3 entries for a palette of 2"},
        {"tRNS past the colours a 1-bit palette picture indexes",
         Png(Header(2, 1, 1, 3), Chunk("PLTE", std::string(12, '\x40')) + Chunk("tRNS", "\x10\x20\x30"),
             std::string("\0\x40", 2)),
         "tRNS has 3 entries; a 1-bit palette picture indexes 2 colours"},
        {"tRNS before PLTE", Png(Header(1, 1, 8, 3), Chunk("tRNS", "\x10") + kPalette, std::string(2, '\0')),
         "tRNS comes before PLTE"},
        {"a grey tRNS level above the depth", Png(Header(1, 1, 8, 0), Chunk("tRNS", std::string("\1\0", 2)),
                                                  std::string(2, '\0')),
         "tRNS is not one grey level"},
        {"a palette in a grey picture", Png(Header(1, 1, 8, 0), kPalette, std::string(2, '\0')),
         "a grey picture has a PLTE chunk"},
        {"pixel data inflating to 64 MiB", Png(Header(128, 128, 8, 6), "", bomb),
         "the pixel data inflates past the picture's 65664 bytes"},
        {"too little pixel data", Png(rgb1x1, "", std::string(2, '\0')), "the pixel data is cut short"},
        {"an unknown row filter", Png(rgb1x1, "", std::string("\5\0\0\0", 4)), "the unknown filter 5"},
        {"data after the compressed pixels", kSignature + rgb1x1 + Chunk("IDAT", trailing) + kEnd,
         "data follows the end of the compressed pixels"},
        {"IDAT chunks apart", twoIdats, "the IDAT chunks are not consecutive"},
        {"an unknown critical chunk", Png(rgb1x1, Chunk("CgBI", "1234"), rgbRow), "unknown critical chunk CgBI"},
        {"no IEND", Png(rgb1x1, "", rgbRow).substr(0, Png(rgb1x1, "", rgbRow).size() - 12),
         "the file ends at byte 57, before IEND"},
        {"a palette picture without PLTE", Png(Header(1, 1, 8, 3), "", std::string(2, '\0')),
         "a palette picture has no PLTE"},
        {"a bad depth", Png(Header(1, 1, 4, 2), "", rgbRow), "colour type 2 with 4 bits"},
        {"no pixels", Png(Header(0, 1, 8, 2), "", ""), "the picture has no pixels"},
        {"a side over 4096", Png(Header(4097, 1, 8, 0), "", ""), "4097 x 1 pixels is larger"},
    };
    for (const Case& c : kCases) {
        RgbaImage image;
        std::string error;
        EXPECT_FALSE(DecodePng(c.bytes, image, error)) << c.what;
        // rfind from position 0 can only match at the very start, so this tests for a prefix.
        EXPECT_EQ(error.rfind("broken PNG: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.refusal), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PngStructureTest, WhatNoCodecReadsIsIgnored) {
    const std::string rgbRow = std::string("\0\x10\x20\x30", 4);
    // All are to be accepted, so `refusal` is null and the loop does not read it.
    const Case kCases[] = {
        {"bytes after IEND", Png(Header(1, 1, 8, 2), "", rgbRow) + "trailing", nullptr},
        {"a suggested palette in an RGB picture", Png(Header(1, 1, 8, 2), kPalette, rgbRow), nullptr},
        {"ancillary chunks, gamma among them", Png(Header(1, 1, 8, 2),
                                                   Chunk("gAMA", BigEndian(10000)) + Chunk("zTXt", "x"),
                                                   rgbRow),
         nullptr},
    };
    for (const Case& c : kCases) {
        RgbaImage image;
        std::string error;
        ASSERT_TRUE(DecodePng(c.bytes, image, error)) << c.what << ": " << error;
        // The row's bytes 10 20 30 come out unchanged and opaque; applying the gAMA chunk would
        // alter them.
        EXPECT_EQ(image.pixels, std::vector<uint32_t>{0xFF102030u}) << c.what;
    }
}

TEST(PngStructureTest, PaletteIndicesAreCheckedAfterTheRowFilters) {
    // Three pixels of 2 bits, 0 1 2 packed into one byte (00 01 10 00), stored with the Sub filter
    // on a second row whose first row is all index 1: the indices 1 1 1 then 0 1 2.
    const std::string rows = std::string("\0\x54", 2) + std::string("\1\x18", 2);
    const std::string threeColours =
        Chunk("PLTE", std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 9));
    RgbaImage image;
    std::string error;
    // The same rows are refused with two colours and accepted with three, so the palette's size
    // alone decides.
    EXPECT_FALSE(DecodePng(Png(Header(3, 2, 2, 3), kPalette, rows), image, error));
    EXPECT_NE(error.find("palette index 2 of a palette of 2"), std::string::npos) << error;
    ASSERT_TRUE(DecodePng(Png(Header(3, 2, 2, 3), threeColours, rows), image, error)) << error;
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFFFF0000,
                                                   0xFF00FF00, 0xFF0000FF}));
    // Up and Paeth: the second row repeats the first (Up of zeros) or predicts it (Paeth of zeros).
    for (const char filter : {'\2', '\4'}) {
        // The first row is 0x18, indices 0 1 2, and the second stores a zero byte. Up adds the
        // byte above, 0x18. Paeth has 0 to the left and at the upper left, so it also picks the
        // 0x18 above.
        const std::string same = std::string("\0\x18", 2) + std::string(1, filter) + std::string(1, '\0');
        ASSERT_TRUE(DecodePng(Png(Header(3, 2, 2, 3), threeColours, same), image, error)) << error;
        EXPECT_EQ(image.pixels[3], image.pixels[0]) << int{filter};
        // This is the telling pixel: the stored zero by itself would give index 0, red, while
        // undoing the filter gives index 2, blue.
        EXPECT_EQ(image.pixels[5], 0xFF0000FFu) << int{filter};
    }
}

// Deflate data that is legal but far from what an encoder writes: both codecs take it as it stands.
TEST(PngStructureTest, UnusualButSoundPixelStreamsDecodeInBothCodecs) {
    const std::string rgbRow = std::string("\0\x10\x20\x30", 4);
    // A zlib stream of 1.8 million empty stored blocks, then one holding the row: a 9 MB IDAT.
    std::string padded("\x78\x01", 2);
    // Each block is 5 bytes: a header byte for a stored block that is not the last, the length 0
    // and its complement FFFF. 1800000 of them make 9000000 bytes that yield no output.
    for (int i = 0; i < 1800000; ++i) {
        padded += std::string("\x00\x00\x00\xFF\xFF", 5);
    }
    // The last block: final bit set, length 4 and its complement FFFB, then the row itself.
    padded += std::string("\x01\x04\x00\xFB\xFF", 5) + rgbRow;
    // The checksum covers the inflated bytes only, so the empty blocks do not count in it.
    padded += BigEndian(static_cast<uint32_t>(
        adler32(1, reinterpret_cast<const Bytef*>(rgbRow.data()), static_cast<uInt>(rgbRow.size()))));
    // The same row over many IDAT chunks of one byte each.
    const std::string compressed = Compressed(rgbRow);
    std::string bytewise;
    for (const char byte : compressed) {
        // The compressed stream runs on across chunk borders, so even its two header bytes arrive
        // in different chunks.
        bytewise += Chunk("IDAT", std::string(1, byte));
    }
    const Case kCases[] = {
        {"one IDAT of 9 MB", kSignature + Header(1, 1, 8, 2) + Chunk("IDAT", padded) + kEnd, nullptr},
        {"one IDAT a byte", kSignature + Header(1, 1, 8, 2) + bytewise + kEnd, nullptr},
    };
    for (const Case& c : kCases) {
        RgbaImage image;
        std::string error;
        ASSERT_TRUE(DecodePng(c.bytes, image, error)) << c.what << ": " << error;
        EXPECT_EQ(image.pixels, std::vector<uint32_t>{0xFF102030u}) << c.what;
    }
}
