// level_image.cpp -- the tools' level record to bytes and back, through the engine's loader
#include "tools/level/level_image.h"

#include <cstring>

#include "world/map_grid.h"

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
    SpriteRecord sprites[kMaxSprites];
    const MapLoadReport report =
        ReadMapFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                         {&level.header, level.grid.data(), sprites});
    level.sprites.assign(sprites, sprites + report.spriteCount);
    return report;
}

int32_t CellAt(const LevelImage& level, int32_t x, int32_t y) {
    return IsInsideGrid(x, y) ? level.grid[static_cast<size_t>(x + y * kMapSize)] : kCellOutside;
}

bool IsPassable(const LevelImage& level, int32_t x, int32_t y) {
    const int32_t code = CellAt(level, x, y);
    return IsSolidCell(code) == 0 || code == kCellDoorClosed;
}
