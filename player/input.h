// input.h -- once per frame, what the player asks for: keys and devices into one input record
#pragma once

#include <cstdint>

#include "player/settings.h"

// What the player asks for in one frame.
struct PlayerInputRecord {
    // 1 while the action's key is down with the game in front; run already counts always-run.
    // The minimap entry follows its keys even without focus, so that a press made for another
    // window never flips the minimap once the game is back in front.
    uint8_t held[kInputActionCount];
    uint8_t minimapPressed;  // a minimap key was pressed since its previous query, game in front
    uint8_t focused;         // the game's window had the keyboard focus
    int32_t turn;            // angle units from mouse, pad or touch; positive turns right
};

// This frame's record beside the previous frame's; every edge is derived from the two.
struct PlayerInputFramesRecord {
    PlayerInputRecord current;
    PlayerInputRecord previous;
};

inline constexpr PlayerInputFramesRecord kInitialPlayerInput{};
extern PlayerInputFramesRecord PlayerInput;

// Samples the bound keys (the thirteen specified queries, in their order, with the default
// bindings) and the devices into PlayerInput.current, lets a demo record or replace it, and
// applies it: InputState's eight flags, the minimap once per press, Esc ends the game.
void PollInput();

// The bound keys and the devices into `input`; every bound key is queried even without focus,
// so that a press made for another window is used up there.
void SampleInput(PlayerInputRecord& input);
// PlayerInput.current into InputState and FrameClock.
void ApplyInput();

// The edges: the first frame of a press.
bool UseStarted();
bool MinimapStarted();
