// movement.h -- one frame of turning, door use and movement with collision
#pragma once

#include <cstdint>

// Turns, toggles the door ahead on a fresh press of use, then moves along x and then along y,
// refusing each step whose probe point lies in a solid cell.
void UpdatePlayer();
