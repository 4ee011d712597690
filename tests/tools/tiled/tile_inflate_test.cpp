// tile_inflate_test.cpp -- zlib and gzip tile data inflated, and broken or oversized streams refused
#include "tools/tiled/tile_inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace {

// Compresses generated bytes with zlib itself and checks that InflateTileData gives them back,
// then damages, cuts or mislabels the same kind of streams and checks which result comes out.
// Tiles makes the input and Compress wraps it, so the expected output is known without stored
// sample files. The caller names the wrapper and a limit on the inflated size, and the refusals
// tell a broken stream from one that is too long. Adding 16 to zlib's window bits asks
// deflateInit2 for a gzip wrapper.
constexpr int kGzipWindowBits = 15 + 16;

std::string Tiles(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // 13 * i alone would repeat every 256 bytes; i / 64 shifts each repeat, so byte 0 is 0 but
        // byte 256 is 4.
        bytes[i] = static_cast<char>((i * 13 + i / 64) & 0xFF);
    }
    return bytes;
}

// `bytes` compressed by zlib itself, in a zlib or a gzip wrapper; `fullHeader` gives the gzip
// header every optional field: extra bytes, a name, a comment and its own CRC.
std::string Compress(const std::string& bytes, TileWrapper wrapper, bool fullHeader = false) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, wrapper == TileWrapper::kGzip ? kGzipWindowBits : 15, 8,
                 Z_DEFAULT_STRATEGY);
    unsigned char extra[] = "extra field";
    unsigned char name[] = "tiles.bin";
    unsigned char comment[] = "written by a test";
    gz_header header{};
    header.extra = extra;
    header.extra_len = sizeof extra;
    header.name = name;
    header.comment = comment;
    header.hcrc = 1;
    if (fullHeader) {
        // zlib keeps the pointer, so the header and its arrays must outlive the deflate call that
        // writes them.
        deflateSetHeader(&stream, &header);
    }
    // A single Z_FINISH call ends the stream only if all of it fits, so the bound is taken after
    // the header is set.
    std::string output(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    deflate(&stream, Z_FINISH);
    output.resize(output.size() - stream.avail_out);
    deflateEnd(&stream);
    return output;
}

TEST(TileInflateTest, StreamsThatZlibWritesInflateToTheirBytes) {
    for (const TileWrapper wrapper : {TileWrapper::kZlib, TileWrapper::kGzip}) {
        // The limit passed below equals the size, so output that exactly fills it must be
        // accepted.
        for (const size_t size : {size_t{4}, size_t{4096}, size_t{65536}}) {
            const std::string bytes = Tiles(size);
            std::string output;
            EXPECT_EQ(InflateTileData(Compress(bytes, wrapper), wrapper, size, output), InflateResult::kOk);
            EXPECT_EQ(output, bytes);
        }
    }
    const std::string bytes = Tiles(4096);
    std::string output;
    EXPECT_EQ(InflateTileData(Compress(bytes, TileWrapper::kGzip, true), TileWrapper::kGzip, 4096, output),
              InflateResult::kOk);
    EXPECT_EQ(output, bytes);
}

TEST(TileInflateTest, BrokenCutAndOversizedStreamsAreRefused) {
    const std::string bytes = Tiles(4096);
    const std::string zlib = Compress(bytes, TileWrapper::kZlib);
    const std::string gzip = Compress(bytes, TileWrapper::kGzip);
    std::string wrongAdler = zlib;
    wrongAdler.back() = static_cast<char>(wrongAdler.back() ^ 1);
    std::string wrongCrc = gzip;
    // A gzip stream ends in a four-byte CRC-32 and a four-byte length, so this is the first CRC
    // byte.
    wrongCrc[gzip.size() - 8] = static_cast<char>(wrongCrc[gzip.size() - 8] ^ 1);
    // A zlib header read as a big-endian number must divide by 31; 0x789D is 30877 and leaves 1.
    // The 4096-byte stream fails as too long at limit 4000, though 4096 would accept it.
    const struct {
        const char* name;
        std::string input;
        TileWrapper wrapper;
        size_t limit;
        InflateResult result;
    } cases[] = {
        {"empty", "", TileWrapper::kZlib, 4096, InflateResult::kBroken},
        {"zeros", std::string(3, '\0'), TileWrapper::kGzip, 4096, InflateResult::kBroken},
        {"zlib header check", "\x78\x9d" + zlib.substr(2), TileWrapper::kZlib, 4096, InflateResult::kBroken},
        {"gzip read as zlib", gzip, TileWrapper::kZlib, 4096, InflateResult::kBroken},
        {"zlib read as gzip", zlib, TileWrapper::kGzip, 4096, InflateResult::kBroken},
        {"cut zlib", zlib.substr(0, zlib.size() / 2), TileWrapper::kZlib, 4096, InflateResult::kBroken},
        {"cut gzip", gzip.substr(0, gzip.size() / 2), TileWrapper::kGzip, 4096, InflateResult::kBroken},
        {"wrong Adler-32", wrongAdler, TileWrapper::kZlib, 4096, InflateResult::kBroken},
        {"wrong CRC-32", wrongCrc, TileWrapper::kGzip, 4096, InflateResult::kBroken},
        {"longer than the limit", zlib, TileWrapper::kZlib, 4000, InflateResult::kTooLong},
        {"gzip longer than the limit", gzip, TileWrapper::kGzip, 100, InflateResult::kTooLong},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(InflateTileData(c.input, c.wrapper, c.limit, output), c.result) << c.name;
    }
}

}  // namespace
