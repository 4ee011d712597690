// level_image.cpp -- the tools' level record to bytes and back, through the engine's loader
#include "tools/level/level_image.h"

#include <cstring>

#include "world/map_grid.h"

// LevelFileBytes writes the magic, width and height as the header holds them, so a new level has
// to carry them from here on.
LevelImage NewLevelImage() {
    LevelImage level{};
    std::memcpy(level.header.magic, kMapFileMagic, sizeof kMapFileMagic);
    level.header.version = kMapFileVersionWhole;
    level.header.width = kMapSize;
    level.header.height = kMapSize;
    level.grid.fill(1);
    return level;
}

namespace {

// The section as written: nothing in the reserved bytes and the kinds past the last sprite.
MapGoalsSection StoredGoals(const LevelImage& level) {
    // Works on a copy, so the level keeps its fields. A kind left over from a removed sprite would
    // otherwise reach the file and make UsesGoals true for a level without goals.
    MapGoalsSection goals = level.goals;
    goals.reserved = 0;
    for (size_t i = level.sprites.size(); i < kMaxSprites; ++i) {
        goals.spriteKinds[i] = kSpriteScenery;
    }
    return goals;
}

}  // namespace

bool UsesGoals(const LevelImage& level) {
    const MapGoalsSection goals = StoredGoals(level);
    const MapGoalsSection none{};
    return std::memcmp(&goals, &none, sizeof goals) != 0;
}

bool UsesSounds(const LevelImage& level) {
    for (const LevelSoundRecipe& recipe : level.sounds.slots) {
        if (IsLevelSoundSet(recipe)) {
            return true;
        }
    }
    return false;
}

std::string LevelFileBytes(const LevelImage& level) {
    MapFileHeader header = level.header;
    const bool sounds = UsesSounds(level);
    // The sounds section comes after the goals section, so a level with sounds gets a goals
    // section even when that one is all zero.
    const bool goals = UsesGoals(level) || sounds;
    // Taken before the version is replaced below: the sprite loop still needs to know the unit of
    // the positions.
    const bool fixed = header.version == kMapFileVersionFixed;
    // A version 3 level whose goals and sounds were cleared drops to version 2; a version 1 level
    // stays at 1 until it gains either.
    if (goals) {
        header.version = kMapFileVersionGoals;
    } else if (!fixed) {
        header.version = kMapFileVersionWhole;
    }
    header.spriteCount = static_cast<uint16_t>(level.sprites.size());
    std::memset(header.reserved, 0, sizeof header.reserved);
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(level.grid.data()), level.grid.size());
    for (SpriteRecord sprite : level.sprites) {
        // Version 3 has another position unit than version 1, so x and y are converted, in the
        // loop's own copy of the record.
        if (goals && fixed) {
            const SpritePosition position = SpriteWorldPosition(sprite, kMapFileVersionFixed);
            sprite.x = position.x;
            sprite.y = position.y;
        }
        bytes.append(reinterpret_cast<const char*>(&sprite), sizeof sprite);
    }
    if (goals) {
        const MapGoalsSection section = StoredGoals(level);
        bytes.append(reinterpret_cast<const char*>(&section), sizeof section);
    }
    if (sounds) {
        MapSoundsSection section = level.sounds;
        std::memcpy(section.magic, kMapSoundsMagic, sizeof kMapSoundsMagic);
        bytes.append(reinterpret_cast<const char*>(&section), sizeof section);
    }
    return bytes;
}

MapLoadReport ReadLevelFile(std::string_view bytes, LevelImage& level) {
    SpriteRecord sprites[kMaxSprites];
    const MapLoadReport report =
        ReadMapFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                         {&level.header, level.grid.data(), sprites, &level.goals, &level.sounds});
    // The loader fills the local array, of which the first report.spriteCount records count;
    // assign drops the sprites the level held before.
    level.sprites.assign(sprites, sprites + report.spriteCount);
    return report;
}

// The bounds are tested before the index is formed: (3, 2) is element 67, while x = -1 gives
// kCellOutside without touching the grid.
int32_t CellAt(const LevelImage& level, int32_t x, int32_t y) {
    return IsInsideGrid(x, y) ? level.grid[static_cast<size_t>(x + y * kMapSize)] : kCellOutside;
}

bool IsPassable(const LevelImage& level, int32_t x, int32_t y) {
    const int32_t code = CellAt(level, x, y);
    return IsSolidCell(code) == 0 || code == kCellDoorClosed;
}
