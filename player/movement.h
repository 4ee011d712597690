// movement.h -- one frame of turning, door use and movement with collision
#pragma once

#include <cstdint>

// Whether a solid cell refused a step of the last UpdatePlayer, on either axis.
struct PlayerContactRecord {
    uint8_t blocked;
};

inline constexpr PlayerContactRecord kInitialPlayerContact{0};
extern PlayerContactRecord PlayerContact;

// Turns, toggles the door ahead on a fresh press of use, then moves along x and then along y,
// refusing each step whose probe point lies in a solid cell.
void UpdatePlayer();
