// level_image.cpp -- the tools' level record to bytes and back, through the engine's loader
#include "tools/level/level_image.h"

#include <cstring>

LevelImage NewLevelImage() {
    LevelImage level{};
    std::memcpy(level.header.magic, kMapFileMagic, sizeof kMapFileMagic);
    level.header.version = kMapFileVersionWhole;
    level.header.width = kMapSize;
    level.header.height = kMapSize;
    level.grid.fill(1);
    return level;
}

std::string LevelFileBytes(const LevelImage& level) {
    MapFileHeader header = level.header;
    header.spriteCount = static_cast<uint16_t>(level.sprites.size());
    std::memset(header.reserved, 0, sizeof header.reserved);
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(level.grid.data()), level.grid.size());
    for (const SpriteRecord& sprite : level.sprites) {
        bytes.append(reinterpret_cast<const char*>(&sprite), sizeof sprite);
    }
    return bytes;
}

MapLoadReport ReadLevelFile(std::string_view bytes, LevelImage& level) {
    const MapLoadReport report =
        LoadMapFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (report.failure != MapFileFailure::kNone) {
        return report;
    }
    std::memcpy(&level.header, bytes.data(), sizeof level.header);
    std::memcpy(level.grid.data(), bytes.data() + kMapGridOffset, kMapGridBytes);
    // The records the loader read: the header's count, at most kMaxSprites.
    const size_t count = level.header.spriteCount > kMaxSprites ? kMaxSprites : level.header.spriteCount;
    level.sprites.resize(count);
    if (count > 0) {
        std::memcpy(level.sprites.data(), bytes.data() + kMapGridOffset + kMapGridBytes,
                    count * sizeof(SpriteRecord));
    }
    return report;
}
