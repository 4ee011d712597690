// devices.h -- the mouse's and the pad's share of the input record, turns with their remainders kept
#pragma once

#include <cstdint>

#include "platform/winapi.h"
#include "player/input_record.h"

using XInputGetStateFunction = DWORD(WINAPI*)(DWORD userIndex, XINPUT_STATE* state);

// Turns are summed with their fractions kept, so that slow motion still turns and nothing
// drifts: over any run of frames the turns add up to the motion's exact sum, rounded down once.
// The mouse's fractions are 1/kMouseTurnFraction angle units (sensitivity is in hundredths of
// a unit per 100 counts).
inline constexpr int64_t kMouseTurnFraction = 10000;

struct InputDevicesRecord {
    int64_t mouseCounts;     // horizontal counts since the previous frame, while the mouse is taken
    int64_t mouseRemainder;  // of the mouse's turn, in 1/kMouseTurnFraction angle units
    int64_t padRemainder;    // of the right stick's turn, in 1/(32767 - deadzone) angle units
    uint8_t mouseTaken;      // a click in the picture took the mouse
    uint8_t exitSwallowed;   // the exit key that let the mouse go is still down
    uint8_t padLoaded;       // XInput was looked for (found or not)
    uint8_t padConnected;    // the last read found pad 0
    WORD padPreviousButtons; // the buttons at the previous read, for Y's press
    uint32_t padRetryFrames; // frames until a missing pad is looked for again
    XInputGetStateFunction padReader;  // null when no XInput DLL was found
};

inline constexpr InputDevicesRecord kInitialInputDevices{0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr};
extern InputDevicesRecord InputDevices;

// Adds horizontal raw mouse motion (counts, positive to the right) for the next frame.
void AddMouseMotion(int32_t counts);
// The whole angle units of remainder + motion * perUnit / divisor (rounded down), the rest kept
// in `remainder` (0 .. divisor - 1); the result wraps to 32 bits, which keeps its angle mod 512.
int32_t TurnWithRemainder(int64_t motion, int64_t perUnit, int64_t divisor, int64_t& remainder);

// The mouse's turn and, while a pad is connected, its walking, turning and buttons, added to
// `input`, which holds the keys already (run as asked for, before always-run); called only with
// the game in front.
void SampleDevices(PlayerInputRecord& input);
