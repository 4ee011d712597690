// input.h -- once-per-frame keyboard sampling into InputState
#pragma once

#include <cstdint>

#include "platform/winapi.h"

// Whether M was down at the previous call. Windows sets bit 0 of a held key again with every
// auto-repeat, so only a press that follows a call with M up flips the minimap: once per
// physical press on every platform.
struct MinimapKeyLatchRecord {
    uint8_t previousDown;
};

inline constexpr MinimapKeyLatchRecord kInitialMinimapKeyLatch{0};
extern MinimapKeyLatchRecord MinimapKeyLatch;

// The thirteen key queries of a frame, in their fixed order.
inline constexpr int32_t kKeyQueryCount = 13;
extern const int kKeyQueryOrder[kKeyQueryCount];

// What the key queries of one frame returned, in query order, and whether the game's window had
// the keyboard focus then; without it every key acts as up.
struct KeyQueryRecord {
    SHORT results[kKeyQueryCount];
    uint8_t focused;
};

// Queries the thirteen keys in a fixed order: held keys set the eight flags, a new press of M
// flips minimapVisible, Esc held clears FrameClock.running. While another window is in the
// foreground every key reads as up.
void PollInput();
// PollInput in two halves, so that a demo can be recorded or played between them.
void QueryKeys(KeyQueryRecord& keys);
void ApplyKeys(const KeyQueryRecord& keys);
