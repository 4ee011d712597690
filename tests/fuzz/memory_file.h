// memory_file.h -- one in-memory file behind the file operations, for the loader fuzzers
#pragma once

#include <cstddef>
#include <cstdint>

// The next open of `path` reads these bytes; any other path does not exist.
void SetMemoryFile(const char* path, const uint8_t* data, size_t size);

// Traps unless every open was matched by exactly one close.
void CheckMemoryFileClosed();
