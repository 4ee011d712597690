// input.cpp -- keyboard sampling: the one player file that calls the platform
#include "player/input.h"

#include <cstdint>

#include "core/window_records.h"
#include "platform/winapi.h"
#include "core/engine_state.h"

namespace {

// Positions in kKeyQueryOrder.
enum KeyQuery : int32_t {
    kQueryW,
    kQueryUp,
    kQueryS,
    kQueryDown,
    kQueryA,
    kQueryD,
    kQueryLeft,
    kQueryRight,
    kQueryE,
    kQuerySpace,
    kQueryShift,
    kQueryM,
    kQueryEscape,
};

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

// Letter keys are queried by their upper-case ASCII codes.
const int kKeyQueryOrder[kKeyQueryCount] = {
    'W', VK_UP, 'S', VK_DOWN, 'A', 'D', VK_LEFT, VK_RIGHT, 'E', VK_SPACE, VK_SHIFT, 'M', VK_ESCAPE,
};

void PollInput() {
    KeyQueryRecord keys;
    QueryKeys(keys);
    ApplyKeys(keys);
}

void QueryKeys(KeyQueryRecord& keys) {
    keys.focused = Flag(GetForegroundWindow() == WindowContext.windowHandle);
    // Every key is queried, in this order, even without focus: bit 0 of M then reports only
    // presses made while the game has focus, so a press typed into another program cannot
    // flip the minimap once the game is back in front.
    for (int32_t k = 0; k < kKeyQueryCount; ++k) {
        keys.results[k] = GetAsyncKeyState(kKeyQueryOrder[k]);
    }
}

void ApplyKeys(const KeyQueryRecord& keys) {
    const bool focused = keys.focused != 0;
    const SHORT* r = keys.results;
    InputState.forward = Flag(focused && (IsDown(r[kQueryW]) || IsDown(r[kQueryUp])));
    InputState.backward = Flag(focused && (IsDown(r[kQueryS]) || IsDown(r[kQueryDown])));
    InputState.strafeLeft = Flag(focused && IsDown(r[kQueryA]));
    InputState.strafeRight = Flag(focused && IsDown(r[kQueryD]));
    InputState.turnLeft = Flag(focused && IsDown(r[kQueryLeft]));
    InputState.turnRight = Flag(focused && IsDown(r[kQueryRight]));
    InputState.use = Flag(focused && (IsDown(r[kQueryE]) || IsDown(r[kQuerySpace])));
    InputState.run = Flag(focused && IsDown(r[kQueryShift]));
    if (focused && WasPressed(r[kQueryM]) && MinimapKeyLatch.previousDown == 0) {
        InputState.minimapVisible ^= 1;
    }
    MinimapKeyLatch.previousDown = Flag(IsDown(r[kQueryM]));
    if (focused && IsDown(r[kQueryEscape])) {
        FrameClock.running = 0;
    }
}
