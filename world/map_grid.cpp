// map_grid.cpp -- grid accessors and the built-in level
#include "world/map_grid.h"

#include <cstring>

// Keeps the map as one flat byte array, written either cell by cell behind a bounds check or
// wholesale by the built-in level, where later writes replace earlier ones.
uint8_t MapGrid[kMapSize * kMapSize];

namespace {

struct PlacedCell {
    int32_t x;
    int32_t y;
    uint8_t code;
};

constexpr PlacedCell kBuiltInSingles[] = {
    {4, 4, 7},  {7, 4, 7},  {5, 12, 4}, {15, 12, 4}, {8, 18, 7}, {12, 18, 7},
    {5, 24, 3}, {6, 24, 3}, {7, 24, 5}, {8, 24, 3},  {9, 24, 3},
};

// Unchecked: the caller guarantees that x and y lie inside the grid.
void PutCell(int32_t x, int32_t y, uint8_t code) {
    MapGrid[x + y * kMapSize] = code;
}

}  // namespace

void SetCell(int32_t x, int32_t y, int32_t code) {
    if (IsInsideGrid(x, y)) {
        PutCell(x, y, static_cast<uint8_t>(code));
    }
}

void LoadDefaultMap() {
    std::memset(MapGrid, 0, sizeof MapGrid);
    for (int32_t i = 0; i < kMapSize; ++i) {
        PutCell(i, 0, 1);
        PutCell(i, kMapSize - 1, 1);
    }
    for (int32_t i = 0; i < kMapSize; ++i) {
        PutCell(0, i, 1);
        PutCell(kMapSize - 1, i, 1);
    }
    for (int32_t x = 1; x <= 20; ++x) {
        PutCell(x, 8, 3);
    }
    // Must follow the row of 3s, whose cell at x = 10 it replaces.
    PutCell(10, 8, kCellDoorClosed);
    for (int32_t y = 1; y <= 24; ++y) {
        if (y != 14) {
            PutCell(20, y, 2);
        }
    }
    // Last, so these win: (7, 24) becomes a closed door between 3s.
    for (const PlacedCell& cell : kBuiltInSingles) {
        PutCell(cell.x, cell.y, cell.code);
    }
    PlayerState = kInitialPlayerState;
    spriteCount = 0;
}
