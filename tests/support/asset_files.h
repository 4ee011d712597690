// asset_files.h -- builds map files and texture packs byte by byte for tests and fuzz seeds
#pragma once

#include <cstdint>
#include <vector>

#include "world/map_file.h"
#include "world/texture_pack.h"

// A header that the loader accepts: version 2, 32 x 32, start cell (2, 2), no colours, no sprites.
MapFileHeader ValidMapHeader();

// Header, then the grid (an empty one when not given), then the records; then cut to `size`
// bytes when `size` is not negative.
std::vector<uint8_t> MapFileBytes(const MapFileHeader& header,
                                  const std::vector<uint8_t>& grid = {},
                                  const std::vector<SpriteRecord>& sprites = {},
                                  int64_t size = -1);

// A version 3 level: header (its version set to 3), grid, records, then `goals`; then cut to
// `size` bytes when `size` is not negative.
std::vector<uint8_t> GoalsMapFileBytes(MapFileHeader header, const std::vector<uint8_t>& grid,
                                       const std::vector<SpriteRecord>& sprites,
                                       const MapGoalsSection& goals, int64_t size = -1);

// Header and `texelBytes` bytes of texel data; byte i of the data is PackByte(i).
std::vector<uint8_t> TexturePackBytes(uint16_t textureCount, uint32_t texelBytes,
                                      uint16_t version = kTexturePackVersion,
                                      const char (&magic)[5] = "MUTX");

// A byte pattern that differs from every generated texture and from the colour key.
uint8_t PackByte(uint32_t index);
