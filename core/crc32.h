// crc32.h -- the CRC-32 of zlib and PNG, to name the exact bytes a level or pack was read from
#pragma once

#include <cstddef>
#include <cstdint>

// Continues `crc` (0 for no bytes yet) over `size` more bytes; the same value zlib's crc32 gives.
uint32_t UpdateCrc32(uint32_t crc, const void* bytes, size_t size);

// What a file held when it was read, as the game's and the tools' watches compare files: whether
// it could be opened, and the size and CRC-32 of the bytes read from it.
struct FileFingerprint {
    uint8_t opened;
    uint32_t size;
    uint32_t crc;

    bool operator==(const FileFingerprint&) const = default;
};

inline constexpr FileFingerprint kUnopenedFile{0, 0, 0};

// The fingerprint of a file opened and read as these `size` bytes.
FileFingerprint FingerprintOf(const void* bytes, uint32_t size);
