// crc32.cpp -- table-driven CRC-32 (reflected polynomial 0xEDB88320), table made at compile time
#include "core/crc32.h"

#include <array>

namespace {

// Computes a CRC-32 one byte at a time through a table of 256 remainders, and pairs it with a size
// to form a file's fingerprint.
constexpr uint32_t kPolynomial = 0xEDB88320u;
constexpr uint32_t kAllBits = 0xFFFFFFFFu;

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            // The low bit leaves first. Entry 0x80 shifts down to 1 in seven steps, and the eighth
            // makes it kPolynomial itself.
            c = (c & 1u) != 0 ? kPolynomial ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t UpdateCrc32(uint32_t crc, const void* bytes, size_t size) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    // Undoes the inversion that ended the previous call, so data fed in pieces gives the same CRC
    // as in one go; zero bytes return crc unchanged.
    uint32_t c = crc ^ kAllBits;
    for (size_t i = 0; i < size; ++i) {
        c = kTable[(c ^ p[i]) & 0xFFu] ^ (c >> 8);
    }
    return c ^ kAllBits;
}

FileFingerprint FingerprintOf(const void* bytes, uint32_t size) {
    // An empty file gives {1, 0, 0}, which still differs from kUnopenedFile.
    return FileFingerprint{1, size, UpdateCrc32(0, bytes, size)};
}
