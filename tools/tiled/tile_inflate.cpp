// tile_inflate.cpp -- zlib and gzip tile data inflated by stb's decoder, its checksums checked here
#include "tools/tiled/tile_inflate.h"

#include <cstdint>
#include <cstring>

#include "core/crc32.h"

// Only the inflate of stb_image is used, with every function of it private to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// Unwraps a zlib stream or a gzip member, inflates the deflate data inside it and compares the
// result with the checksum at the end of the input. InflateTileData checks a zlib header itself
// and leaves the gzip header, whose length varies, to GzipDataStart; InflateRaw then gets the
// bytes after the header. The trailer is read from the last bytes of the input, so nothing may
// follow it. Callers should use the output only after kOk: the other results can leave unverified
// bytes or a full-size buffer in it.
constexpr size_t kZlibHeader = 2;
constexpr size_t kZlibTrailer = 4;   // Adler-32, big-endian
constexpr size_t kGzipHeader = 10;
constexpr size_t kGzipTrailer = 8;   // CRC-32 and size, little-endian
constexpr uint8_t kGzipExtra = 4;
constexpr uint8_t kGzipName = 8;
constexpr uint8_t kGzipComment = 16;
constexpr uint8_t kGzipHeaderCrc = 2;

// The cast comes before the widening because char may be signed: 0x8B would otherwise become
// 0xFFFFFF8B and fail the gzip test. There is no bounds check here, so callers compare sizes
// first.
uint32_t Byte(std::string_view bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]);
}

uint32_t Adler32(std::string_view bytes) {
    uint32_t a = 1;
    uint32_t b = 0;
    for (const char c : bytes) {
        // Reducing both sums at each byte keeps them below 65521, so neither overflows and b fits
        // the upper 16 bits. The single byte 97 gives a = 98 and b = 98, or 0x00620062; empty
        // input gives 1.
        a = (a + static_cast<uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// Where the deflate data of a gzip member starts, or 0 when its header is not one.
size_t GzipDataStart(std::string_view input) {
    if (input.size() < kGzipHeader + kGzipTrailer || Byte(input, 0) != 0x1F ||
        Byte(input, 1) != 0x8B || Byte(input, 2) != 8) {
        return 0;
    }
    const uint32_t flags = Byte(input, 3);
    size_t at = kGzipHeader;
    if (flags & kGzipExtra) {
        if (at + 2 > input.size()) {
            return 0;
        }
        // The two length bytes are little-endian: 05 00 moves the start from 10 to 17. A length
        // past the end of the input is caught by the search or the final size test below.
        at += 2 + (Byte(input, at) | Byte(input, at + 1) << 8);
    }
    // The optional fields follow one another in this order, so each step must start where the
    // previous one ended.
    for (const uint8_t field : {kGzipName, kGzipComment}) {
        if (flags & field) {
            const size_t end = input.find('\0', at);
            if (end == std::string_view::npos) {
                return 0;
            }
            at = end + 1;
        }
    }
    if (flags & kGzipHeaderCrc) {
        at += 2;
    }
    return at + kGzipTrailer <= input.size() ? at : 0;
}

// Raw deflate data into `output`; stb reports a full buffer in its own words.
InflateResult InflateRaw(std::string_view deflate, size_t limit, std::string& output) {
    if (deflate.size() > INT32_MAX || limit >= INT32_MAX) {
        return InflateResult::kTooLong;
    }
    // The spare byte separates an exact fit from an overrun: with a limit of 4096, 4097 produced
    // bytes mean too long. The test above keeps limit + 1 within stb's int sizes.
    output.assign(limit + 1, '\0');
    const int produced = stbi_zlib_decode_noheader_buffer(
        output.data(), static_cast<int>(output.size()), deflate.data(), static_cast<int>(deflate.size()));
    if (produced < 0) {
        const char* reason = stbi_failure_reason();
        return reason && std::strcmp(reason, "output buffer limit") == 0 ? InflateResult::kTooLong
                                                                         : InflateResult::kBroken;
    }
    if (static_cast<size_t>(produced) > limit) {
        return InflateResult::kTooLong;
    }
    output.resize(static_cast<size_t>(produced));
    return InflateResult::kOk;
}

}  // namespace

InflateResult InflateTileData(std::string_view input, TileWrapper wrapper, size_t limit,
                              std::string& output) {
    if (wrapper == TileWrapper::kZlib) {
        // The header: deflate, a check that divides by 31, no preset dictionary.
        if (input.size() < kZlibHeader + kZlibTrailer || (Byte(input, 0) & 0x0F) != 8 ||
            (Byte(input, 0) << 8 | Byte(input, 1)) % 31 != 0 || (Byte(input, 1) & 0x20) != 0) {
            return InflateResult::kBroken;
        }
        const InflateResult result = InflateRaw(input.substr(kZlibHeader), limit, output);
        // The header test has ensured at least six bytes, so this cannot wrap even when inflating
        // failed.
        const size_t end = input.size() - kZlibTrailer;
        const uint32_t stored = Byte(input, end) << 24 | Byte(input, end + 1) << 16 |
                                Byte(input, end + 2) << 8 | Byte(input, end + 3);
        if (result == InflateResult::kOk && Adler32(output) != stored) {
            return InflateResult::kBroken;
        }
        return result;
    }
    const size_t start = GzipDataStart(input);
    if (start == 0) {
        return InflateResult::kBroken;
    }
    const InflateResult result = InflateRaw(input.substr(start), limit, output);
    const size_t end = input.size() - kGzipTrailer;
    const uint32_t storedCrc = Byte(input, end) | Byte(input, end + 1) << 8 |
                               Byte(input, end + 2) << 16 | Byte(input, end + 3) << 24;
    const uint32_t storedSize = Byte(input, end + 4) | Byte(input, end + 5) << 8 |
                                Byte(input, end + 6) << 16 | Byte(input, end + 7) << 24;
    if (result == InflateResult::kOk &&
        (UpdateCrc32(0, output.data(), output.size()) != storedCrc || static_cast<uint32_t>(output.size()) != storedSize)) {
        return InflateResult::kBroken;
    }
    return result;
}
