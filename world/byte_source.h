// byte_source.h -- the sequential reads a loader makes, over an open file or over bytes in memory
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/winapi.h"

// Both sources deliver what is left, up to the count asked for, into the destination; Read is
// true only when every byte asked for came. `offset` counts the bytes delivered so far, so after
// a short read it is where the input ended; `crc` is the CRC-32 of the bytes delivered so far.
class FileSource {
public:
    explicit FileSource(HANDLE file) : file_(file) {}

    bool Read(void* destination, uint32_t byteCount);

    uint32_t offset = 0;
    uint32_t crc = 0;

private:
    HANDLE file_;
};

class MemorySource {
public:
    MemorySource(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    bool Read(void* destination, uint32_t byteCount);

    uint32_t offset = 0;
    uint32_t crc = 0;

private:
    const uint8_t* bytes_;
    size_t size_;
};
