// doors.h -- opening and closing the door cell just ahead of the player
#pragma once

#include <cstdint>

// How far ahead of the player the door probe reaches, in world units: just under one cell.
inline constexpr int32_t kDoorReach = 60;

// The last door the player flipped, and how many flips there have been.
struct DoorToggleRecord {
    uint32_t toggles;
    int32_t cellX;
    int32_t cellY;
    int32_t code;  // what the cell became
};

inline constexpr DoorToggleRecord kInitialDoorToggle{0, 0, 0, 0};
extern DoorToggleRecord DoorToggle;

// Flips a closed door (5) to open (6) or back in the one cell that holds the point
// kDoorReach units along the facing; every other code, and the outside, is left alone. A door
// locked with a key not held stays as it is and notes its lock in LevelProgress.refusedLock; with
// the key it loses its lock for good.
void ToggleDoorAhead();
