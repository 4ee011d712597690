// movement.h -- one frame of turning, door use and movement with collision
#pragma once

#include <cstdint>

// The use key's state in the previous frame, so that a door toggles once per press.
struct DoorUseLatchRecord {
    uint8_t previousUse;
};

// Before the first frame the use key counts as released.
inline constexpr DoorUseLatchRecord kInitialDoorUseLatch{0};
extern DoorUseLatchRecord DoorUseLatch;

// Turns, toggles the door ahead on a fresh press of use, then moves along x and then along y,
// refusing each step whose probe point lies in a solid cell.
void UpdatePlayer();
