// crc32.h -- the CRC-32 of zlib and PNG, to name the exact bytes a level or pack was read from
#pragma once

#include <cstddef>
#include <cstdint>

// Continues `crc` (0 for no bytes yet) over `size` more bytes; the same value zlib's crc32 gives.
uint32_t UpdateCrc32(uint32_t crc, const void* bytes, size_t size);
