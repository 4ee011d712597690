// asset_files.cpp -- byte builders for the two asset file formats
#include "tests/support/asset_files.h"

#include <cstring>

namespace {

// Map files and texture packs are laid out here as byte vectors, by copying values to the end of a
// growing vector, so the order of the calls is the order in the file. Append copies raw memory:
// its type must be trivially copyable, and byte order and padding are the machine's own.
template <typename T>
void Append(std::vector<uint8_t>& bytes, const T& value) {
    const size_t at = bytes.size();
    bytes.resize(at + sizeof value);
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

}  // namespace

MapFileHeader ValidMapHeader() {
    MapFileHeader header;
    // Clearing the whole record also clears any padding, so the same header gives the same bytes
    // each time.
    std::memset(&header, 0, sizeof header);
    std::memcpy(header.magic, kMapFileMagic, sizeof header.magic);
    header.version = kMapFileVersionWhole;
    header.width = 32;
    header.height = 32;
    header.startCellX = 2;
    header.startCellY = 2;
    return header;
}

std::vector<uint8_t> MapFileBytes(const MapFileHeader& header, const std::vector<uint8_t>& grid,
                                  const std::vector<SpriteRecord>& sprites, int64_t size) {
    std::vector<uint8_t> bytes;
    Append(bytes, header);
    std::vector<uint8_t> cells = grid;
    // A short grid is filled up with zeros and a long one is cut, so the records start at the same
    // offset either way.
    cells.resize(kMapGridBytes, 0);
    bytes.insert(bytes.end(), cells.begin(), cells.end());
    for (const SpriteRecord& sprite : sprites) {
        Append(bytes, sprite);
    }
    if (size >= 0) {
        // A size beyond the contents lengthens the file with zero bytes.
        bytes.resize(static_cast<size_t>(size));
    }
    return bytes;
}

std::vector<uint8_t> GoalsMapFileBytes(MapFileHeader header, const std::vector<uint8_t>& grid,
                                       const std::vector<SpriteRecord>& sprites,
                                       const MapGoalsSection& goals, int64_t size) {
    header.version = kMapFileVersionGoals;
    // No size is passed on, because the goals must follow the whole level; cutting comes last.
    std::vector<uint8_t> bytes = MapFileBytes(header, grid, sprites);
    Append(bytes, goals);
    if (size >= 0) {
        bytes.resize(static_cast<size_t>(size));
    }
    return bytes;
}

uint8_t PackByte(uint32_t index) {
    // The second term keeps the pattern from repeating after 256 bytes: index 0 gives 1, and index
    // 256 gives 1806 & 0xFF = 14.
    return static_cast<uint8_t>((index * 7 + (index >> 8) * 13 + 1) & 0xFF);
}

std::vector<uint8_t> TexturePackBytes(uint16_t textureCount, uint32_t texelBytes, uint16_t version,
                                      const char (&magic)[5]) {
    std::vector<uint8_t> bytes;
    // The letters go in one by one, since the array as a whole would bring its terminating zero
    // along as a fifth byte.
    Append(bytes, magic[0]);
    Append(bytes, magic[1]);
    Append(bytes, magic[2]);
    Append(bytes, magic[3]);
    Append(bytes, version);
    Append(bytes, textureCount);
    for (uint32_t i = 0; i < texelBytes; ++i) {
        bytes.push_back(PackByte(i));
    }
    return bytes;
}
