// map_grid.h -- the 32 x 32 grid of cell codes, its accessors and the built-in level
#pragma once

#include <cstdint>

#include "core/engine_state.h"

// Cell codes: 0 floor, 5 closed door, 6 open door, anything else a wall drawn from slot code AND 15.
inline constexpr int32_t kCellEmpty = 0;
inline constexpr int32_t kCellDoorClosed = 5;
inline constexpr int32_t kCellDoorOpen = 6;
// What every cell outside the grid reads as.
inline constexpr int32_t kCellOutside = 1;

// Cell (x, y) is element x + y * kMapSize.
extern uint8_t MapGrid[kMapSize * kMapSize];

// Inline so that the ray loop, which asks for a cell at every grid step, sees them.
inline bool IsInsideGrid(int32_t x, int32_t y) {
    return static_cast<uint32_t>(x) < static_cast<uint32_t>(kMapSize) &&
           static_cast<uint32_t>(y) < static_cast<uint32_t>(kMapSize);
}

// kCellOutside for every cell outside the grid.
inline int32_t GetCell(int32_t x, int32_t y) {
    return IsInsideGrid(x, y) ? MapGrid[x + y * kMapSize] : kCellOutside;
}

// Every code but floor and the open door.
inline int32_t IsSolidCell(int32_t code) {
    return (code == kCellEmpty || code == kCellDoorOpen) ? 0 : 1;
}

// Ignored outside the grid.
void SetCell(int32_t x, int32_t y, int32_t code);
void LoadDefaultMap();
