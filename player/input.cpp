// input.cpp -- keyboard sampling: the one player file that calls the platform
#include "player/input.h"

#include <cstdint>

#include "core/window_records.h"
#include "platform/winapi.h"
#include "core/engine_state.h"

namespace {

// Letter keys are queried by their upper-case ASCII codes.
constexpr int kKeyW = 'W';
constexpr int kKeyS = 'S';
constexpr int kKeyA = 'A';
constexpr int kKeyD = 'D';
constexpr int kKeyE = 'E';
constexpr int kKeyM = 'M';

bool IsDown(SHORT state) {
    return (static_cast<uint16_t>(state) & kKeyDownBit) != 0;
}

bool WasPressed(SHORT state) {
    return (static_cast<uint16_t>(state) & kKeyPressedBit) != 0;
}

uint8_t Flag(bool set) {
    return set ? 1 : 0;
}

}  // namespace

MinimapKeyLatchRecord MinimapKeyLatch = kInitialMinimapKeyLatch;

void PollInput() {
    const bool focused = GetForegroundWindow() == WindowContext.windowHandle;

    // Every key is queried, in this order, even without focus: bit 0 of M then reports only
    // presses made while the game has focus, so a press typed into another program cannot
    // flip the minimap once the game is back in front.
    const SHORT w = GetAsyncKeyState(kKeyW);
    const SHORT up = GetAsyncKeyState(VK_UP);
    const SHORT s = GetAsyncKeyState(kKeyS);
    const SHORT down = GetAsyncKeyState(VK_DOWN);
    const SHORT a = GetAsyncKeyState(kKeyA);
    const SHORT d = GetAsyncKeyState(kKeyD);
    const SHORT left = GetAsyncKeyState(VK_LEFT);
    const SHORT right = GetAsyncKeyState(VK_RIGHT);
    const SHORT e = GetAsyncKeyState(kKeyE);
    const SHORT space = GetAsyncKeyState(VK_SPACE);
    const SHORT shift = GetAsyncKeyState(VK_SHIFT);
    const SHORT m = GetAsyncKeyState(kKeyM);
    const SHORT escape = GetAsyncKeyState(VK_ESCAPE);

    InputState.forward = Flag(focused && (IsDown(w) || IsDown(up)));
    InputState.backward = Flag(focused && (IsDown(s) || IsDown(down)));
    InputState.strafeLeft = Flag(focused && IsDown(a));
    InputState.strafeRight = Flag(focused && IsDown(d));
    InputState.turnLeft = Flag(focused && IsDown(left));
    InputState.turnRight = Flag(focused && IsDown(right));
    InputState.use = Flag(focused && (IsDown(e) || IsDown(space)));
    InputState.run = Flag(focused && IsDown(shift));
    if (focused && WasPressed(m) && MinimapKeyLatch.previousDown == 0) {
        InputState.minimapVisible ^= 1;
    }
    MinimapKeyLatch.previousDown = Flag(IsDown(m));
    if (focused && IsDown(escape)) {
        FrameClock.running = 0;
    }
}
