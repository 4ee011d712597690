// png_chunk_crcs.cpp -- recomputes the CRCs of a PNG's chunks for the fuzzers
#include "tests/fuzz/png_chunk_crcs.h"

#include <zlib.h>

#include <cstdint>

// Walks the chunks in a copy of the bytes and stores a matching CRC in each, stopping at the first
// chunk that does not fit whole.
std::string WithChunkCrcsFixed(std::string_view bytes) {
    constexpr size_t kSignatureSize = 8;
    constexpr size_t kChunkOverhead = 12;
    std::string fixed(bytes);
    auto* p = reinterpret_cast<uint8_t*>(fixed.data());
    size_t at = kSignatureSize;
    // The first test keeps the unsigned subtraction from wrapping when the input is shorter than
    // the signature.
    while (at <= fixed.size() && fixed.size() - at >= kChunkOverhead) {
        const uint32_t length = (uint32_t{p[at]} << 24) | (uint32_t{p[at + 1]} << 16) |
                                (uint32_t{p[at + 2]} << 8) | p[at + 3];
        if (length > fixed.size() - at - kChunkOverhead) {
            break;
        }
        // The CRC covers the four type bytes and the data, but not the length.
        const uint32_t crc = static_cast<uint32_t>(crc32(0, p + at + 4, 4 + length));
        uint8_t* stored = p + at + 8 + length;
        stored[0] = static_cast<uint8_t>(crc >> 24);
        stored[1] = static_cast<uint8_t>(crc >> 16);
        stored[2] = static_cast<uint8_t>(crc >> 8);
        stored[3] = static_cast<uint8_t>(crc);
        at += kChunkOverhead + length;
    }
    return fixed;
}
