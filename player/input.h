// input.h -- once-per-frame keyboard sampling into InputState
#pragma once

#include <cstdint>

// Whether M was down at the previous call. Windows sets bit 0 of a held key again with every
// auto-repeat, so only a press that follows a call with M up flips the minimap: once per
// physical press on every platform.
struct MinimapKeyLatchRecord {
    uint8_t previousDown;
};

inline constexpr MinimapKeyLatchRecord kInitialMinimapKeyLatch{0};
extern MinimapKeyLatchRecord MinimapKeyLatch;

// Queries the thirteen keys in a fixed order: held keys set the eight flags, a new press of M
// flips minimapVisible, Esc held clears FrameClock.running. While another window is in the
// foreground every key reads as up.
void PollInput();
