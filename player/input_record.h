// input_record.h -- the input record: what the player asks for in one frame, whatever asked it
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
