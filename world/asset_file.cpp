// asset_file.cpp -- the one way the loaders open their files
#include "world/asset_file.h"

#include "world/game_file.h"

// Chooses between disk and the mounted game file once, when an AssetSource is constructed; after
// that the validity of file_ steers Read and the destructor. A mounted game file hides the working
// directory completely, so an entry it lacks leaves the source closed instead of falling back to
// disk.
HANDLE OpenAssetFile(LPCSTR path) {
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

namespace {

const GameFileEntry* MountedEntry(LPCSTR path) {
    const GameFileContents* game = MountedGameFile();
    return game == nullptr ? nullptr : FindGameFileEntry(*game, path);
}

}  // namespace

// The pointer reaches into the mounted entry's own vector, so it holds only while those contents
// stay unchanged.
bool MountedAssetBytes(LPCSTR path, const uint8_t*& bytes, size_t& size) {
    const GameFileEntry* entry = MountedEntry(path);
    bytes = entry == nullptr ? nullptr : entry->bytes.data();
    size = entry == nullptr ? 0 : entry->bytes.size();
    return MountedGameFile() != nullptr;
}

// file_ must stay declared before fromFile_, which copies the handle during initialisation.
AssetSource::AssetSource(LPCSTR path)
    : file_(MountedGameFile() == nullptr ? OpenAssetFile(path) : INVALID_HANDLE_VALUE),
      fromFile_(file_),
      fromMemory_(nullptr, 0) {
    if (const GameFileEntry* entry = MountedEntry(path); entry != nullptr) {
        fromMemory_ = MemorySource(entry->bytes.data(), entry->bytes.size());
        open_ = true;
    } else {
        open_ = file_ != INVALID_HANDLE_VALUE;
    }
}

AssetSource::~AssetSource() {
    if (file_ != INVALID_HANDLE_VALUE) {
        CloseHandle(file_);
    }
}

bool AssetSource::Read(void* destination, uint32_t byteCount) {
    const bool whole = file_ != INVALID_HANDLE_VALUE ? fromFile_.Read(destination, byteCount)
                                                     : fromMemory_.Read(destination, byteCount);
    // These are copies: a value a caller assigns to them lasts until the next Read and does not
    // move the source underneath.
    offset = file_ != INVALID_HANDLE_VALUE ? fromFile_.offset : fromMemory_.offset;
    crc = file_ != INVALID_HANDLE_VALUE ? fromFile_.crc : fromMemory_.crc;
    return whole;
}
