// doors.cpp -- the door toggle: one probe point, two door codes
#include "player/doors.h"

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "world/level_goals.h"
#include "world/map_grid.h"

DoorToggleRecord DoorToggle = kInitialDoorToggle;

namespace {

// The cell of position + offset. The sum is formed in 64 bits so that a position near the
// ends of the 32-bit range gives a cell far outside the grid instead of wrapping into it.
int32_t CellOf(int32_t position, int32_t offset) {
    return static_cast<int32_t>((static_cast<int64_t>(position) + offset) >> kCellShift);
}

}  // namespace

void ToggleDoorAhead() {
    const int32_t a = PlayerState.angle & kAngleMask;
    const int32_t cellX = CellOf(PlayerState.x, FixedMul(CosTable[a], kDoorReach));
    const int32_t cellY = CellOf(PlayerState.y, FixedMul(SinTable[a], kDoorReach));
    const int32_t code = GetCell(cellX, cellY);
    if (code != kCellDoorClosed && code != kCellDoorOpen) {
        return;
    }
    const uint8_t lock = CellMarkAt(cellX, cellY);
    const uint8_t key = KeyBitForLock(lock);
    if (key != 0) {
        if ((LevelProgress.keysHeld & key) == 0) {
            LevelProgress.refusedLock = lock;
            return;
        }
        LevelGoals.cellMarks[cellX + cellY * kMapSize] = kMarkNone;
    }
    const int32_t flipped = code == kCellDoorClosed ? kCellDoorOpen : kCellDoorClosed;
    SetCell(cellX, cellY, flipped);
    DoorToggle = DoorToggleRecord{DoorToggle.toggles + 1, cellX, cellY, flipped};
}
