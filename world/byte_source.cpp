// byte_source.cpp -- reads through ReadFile or out of memory, counting what was delivered
#include "world/byte_source.h"

#include <cstring>

#include "core/crc32.h"

// Delivers bytes in sequence from a file handle or a memory block, adding to offset and crc just
// what arrived. ReadFile can succeed with fewer bytes at the end of a file, hence the count test.
bool FileSource::Read(void* destination, uint32_t byteCount) {
    DWORD bytesRead = 0;
    const bool whole =
        ReadFile(file_, destination, byteCount, &bytesRead, nullptr) != 0 && bytesRead == byteCount;
    offset += bytesRead;
    crc = UpdateCrc32(crc, destination, bytesRead);
    return whole;
}

bool MemorySource::Read(void* destination, uint32_t byteCount) {
    // Needs offset <= size_, or the subtraction wraps. With size_ 10 and offset 8, a request for 4
    // copies 2, leaves offset at 10 and returns false.
    const size_t left = size_ - offset;
    const size_t delivered = left < byteCount ? left : byteCount;
    if (delivered > 0) {
        std::memcpy(destination, bytes_ + offset, delivered);
        crc = UpdateCrc32(crc, destination, delivered);
    }
    offset += static_cast<uint32_t>(delivered);
    return delivered == byteCount;
}
