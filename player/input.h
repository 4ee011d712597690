// input.h -- what the player asks for: keys and devices into the input record, and the record applied
#pragma once

#include <cstdint>

#include "player/input_record.h"

// This frame's record beside the previous frame's; every edge is derived from the two.
struct PlayerInputFramesRecord {
    PlayerInputRecord current;
    PlayerInputRecord previous;
};

inline constexpr PlayerInputFramesRecord kInitialPlayerInput{};
extern PlayerInputFramesRecord PlayerInput;

// The bound keys and the devices into `input`; every bound key is queried even without focus,
// so that a press made for another window is used up there.
void SampleInput(PlayerInputRecord& input);
// PlayerInput.current into InputState and FrameClock.
void ApplyInput();

// The edges: the first frame of a press.
bool UseStarted();
bool MinimapStarted();
