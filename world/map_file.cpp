// map_file.cpp -- loads the level file once at start-up, falling back to the built-in level
#include "world/map_file.h"

#include <cstring>

#include "core/fixed_math.h"
#include "world/asset_file.h"
#include "world/map_grid.h"

SpriteRecord SpriteList[kMaxSprites];

namespace {

bool IsAcceptedHeader(const MapFileHeader& header) {
    return std::memcmp(header.magic, kMapFileMagic, sizeof kMapFileMagic) == 0 &&
           (header.version == kMapFileVersionFixed || header.version == kMapFileVersionWhole) &&
           header.width == kMapSize && header.height == kMapSize;
}

// Everything the header sets takes effect before the grid is read; a later failure keeps the colours.
void ApplyHeader(const MapFileHeader& header) {
    PlayerState.x = int32_t{header.startCellX} * kCellSize + kCellSize / 2;
    PlayerState.y = int32_t{header.startCellY} * kCellSize + kCellSize / 2;
    PlayerState.angle = header.startAngle & kAngleMask;
    if (header.ceilingColor != 0) {
        SceneColors.ceilingColor = header.ceilingColor;
    }
    if (header.floorColor != 0) {
        SceneColors.floorColor = header.floorColor;
    }
}

bool ReadLevel(HANDLE file) {
    MapFileHeader header;
    if (!ReadExactly(file, &header, sizeof header) || !IsAcceptedHeader(header)) {
        return false;
    }
    ApplyHeader(header);
    if (!ReadExactly(file, MapGrid, kMapGridBytes)) {
        return false;
    }
    const int32_t count = header.spriteCount > kMaxSprites ? kMaxSprites : header.spriteCount;
    spriteCount = count;
    if (count == 0) {
        return true;
    }
    if (!ReadExactly(file, SpriteList, static_cast<DWORD>(count) * sizeof(SpriteRecord))) {
        return false;
    }
    if (header.version == kMapFileVersionFixed) {
        for (int32_t i = 0; i < count; ++i) {
            SpriteList[i].x >>= kFixedShift;
            SpriteList[i].y >>= kFixedShift;
        }
    }
    return true;
}

}  // namespace

int32_t LoadMapFile() {
    HANDLE file = OpenAssetFile(mapPath);
    if (file == INVALID_HANDLE_VALUE) {
        LoadDefaultMap();
        return 0;
    }
    const bool loaded = ReadLevel(file);
    CloseHandle(file);
    if (!loaded) {
        LoadDefaultMap();
        return 0;
    }
    return 1;
}
