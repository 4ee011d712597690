// goals.h -- the player's goals in one frame: items and keys taken, the exit reached, time counted
#pragma once

#include <cstdint>

// How near the player must come to an item's centre to take it, in world units: half a cell.
inline constexpr int32_t kItemReach = 32;

// After the frame's move: counts the frame, takes every item and key within kItemReach (a key
// is then held), and notes an exit cell under the player.
void UpdateGoals();
