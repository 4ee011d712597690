// input.h -- once-per-frame keyboard sampling into InputState
#pragma once

#include <cstdint>

#include "platform/winapi.h"

// The thirteen key queries of a frame, in their fixed order.
inline constexpr int32_t kKeyQueryCount = 13;
extern const int kKeyQueryOrder[kKeyQueryCount];

// What the key queries of one frame gave, in query order, as the frame acts on them: every key
// reads as up (0) while another window is in the foreground.
struct KeyQueryRecord {
    SHORT results[kKeyQueryCount];
};

// Queries the thirteen keys in a fixed order: held keys set the eight flags, a press of M
// flips minimapVisible, Esc held clears FrameClock.running. While another window is in the
// foreground every key reads as up.
void PollInput();
// PollInput in two halves, so that a demo can be recorded or played between them.
void QueryKeys(KeyQueryRecord& keys);
void ApplyKeys(const KeyQueryRecord& keys);
