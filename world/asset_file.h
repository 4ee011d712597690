// asset_file.h -- opening the asset files: read-only, from the mounted game file or the working directory
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/winapi.h"
#include "world/byte_source.h"

// The file at `path` (relative to the working directory) opened for reading, or
// INVALID_HANDLE_VALUE.
HANDLE OpenAssetFile(LPCSTR path);

// While a game file is mounted: true, with its entry at `path` in `bytes` and `size` (null and 0
// when it has none). False while the assets come from the working directory.
bool MountedAssetBytes(LPCSTR path, const uint8_t*& bytes, size_t& size);

// An asset opened for reading: the mounted game file's entry at `path` while a game file is
// mounted, else the file at `path` relative to the working directory. Reads as FileSource and
// MemorySource do; the file is closed with the source.
class AssetSource {
public:
    explicit AssetSource(LPCSTR path);
    ~AssetSource();
    AssetSource(const AssetSource&) = delete;
    AssetSource& operator=(const AssetSource&) = delete;

    bool IsOpen() const { return open_; }
    bool Read(void* destination, uint32_t byteCount);

    uint32_t offset = 0;
    uint32_t crc = 0;

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool open_ = false;
    FileSource fromFile_;
    MemorySource fromMemory_;
};
