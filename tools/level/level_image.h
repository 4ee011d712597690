// level_image.h -- a level as the tools hold it: the file's header, grid and records, and its bytes
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/map_file.h"

// The fields of a level file as stored: sprite positions are in the file's unit (Fixed16 world
// units in version 1). header.spriteCount is taken from `sprites` when the bytes are written.
// goals.spriteKinds[i] is the kind of sprites[i]; all zero goals are a level without any, and
// all zero sound slots a level with the game's own sounds.
struct LevelImage {
    MapFileHeader header;
    std::array<uint8_t, kMapGridBytes> grid;
    std::vector<SpriteRecord> sprites;
    MapGoalsSection goals;
    MapSoundsSection sounds;
};

// Whether the level has an exit, an item, a key, a lock, a name, a par time or a next level.
bool UsesGoals(const LevelImage& level);

// Whether the level sets any sound of its own.
bool UsesSounds(const LevelImage& level);

// Version 2, 32 x 32, start (0, 0) facing angle 0, no colours, no sprites, every cell a wall.
LevelImage NewLevelImage();

// The file bytes: header, grid, records, and for a level that uses goals or sounds the goals
// section of version 3 (positions in whole world units), then for one with sounds the sounds
// section; reserved bytes as zero, and the kinds past the last sprite.
std::string LevelFileBytes(const LevelImage& level);

// The code of cell (x, y); kCellOutside beyond the grid, as the game reads it.
int32_t CellAt(const LevelImage& level, int32_t x, int32_t y);

// A cell the player can stand in or open a way through: floor, or a door, open or closed.
bool IsPassable(const LevelImage& level, int32_t x, int32_t y);

// Runs the engine loader's reading steps over `bytes` into `level`, leaving the engine's records
// alone; the report says whether the game accepts them and, if not, why. After a failure `level`
// holds what was read before it.
MapLoadReport ReadLevelFile(std::string_view bytes, LevelImage& level);
