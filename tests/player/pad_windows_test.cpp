// pad_windows_test.cpp -- the pad on Windows: XInput found at run time (a test DLL beside the exe)
#include <gtest/gtest.h>

#include "player/devices.h"
#include "player/input.h"
#include "player/settings.h"
#include "tests/support/engine_reset.h"

TEST(PadOnWindows, XInputIsLoadedAtRunTimeAndItsPadAsksForItsActions) {
    ResetEngineState();
    PlayerInputRecord input{};
    input.focused = 1;
    SampleDevices(input);
    ASSERT_NE(InputDevices.padReader, nullptr) << "no xinput1_4.dll beside the test program";
    EXPECT_EQ(InputDevices.padConnected, 1);
    EXPECT_EQ(input.held[kActionForward], 1);
    EXPECT_EQ(input.held[kActionUse], 1);
    EXPECT_EQ(input.held[kActionBack], 0);
    EXPECT_EQ(input.turn, kDefaultGameSettings.gamepadTurnSpeed);
    ResetEngineState();
}
