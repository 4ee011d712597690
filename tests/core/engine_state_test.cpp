// engine_state_test.cpp -- initial values of the records and the text constants
#include <gtest/gtest.h>

#include <cstring>

#include "core/engine_state.h"

// Reads the engine's global records and text constants directly and resets nothing first, so the
// checks on the records hold only while no earlier code in the same process has changed them. The
// texts are compared by content, not by address.
TEST(EngineState, RecordsStartWithTheirInitialValues) {
    EXPECT_EQ(PlayerState.x, 160);
    EXPECT_EQ(PlayerState.y, 160);
    EXPECT_EQ(PlayerState.angle, 0);
    EXPECT_EQ(MovementTuning.walkSpeed, 3);
    EXPECT_EQ(MovementTuning.runSpeed, 6);
    EXPECT_EQ(MovementTuning.turnSpeed, 4);
    EXPECT_EQ(MovementTuning.collisionMargin, 16);
    EXPECT_EQ(InputState.minimapVisible, 1);
    // One sum stands for eight key flags; it proves each is zero only as long as none is negative,
    // since 1 and -1 would cancel.
    EXPECT_EQ(InputState.forward + InputState.backward + InputState.strafeLeft +
                  InputState.strafeRight + InputState.turnLeft + InputState.turnRight +
                  InputState.use + InputState.run,
              0);
    EXPECT_EQ(FrameClock.running, 1);
    EXPECT_EQ(FrameClock.frameIntervalMs, 16);
    EXPECT_EQ(FrameClock.fpsValue, 60u);
    EXPECT_EQ(SceneColors.ceilingColor, 0x00383838u);
    EXPECT_EQ(SceneColors.floorColor, 0x00222222u);
    EXPECT_EQ(spriteCount, 0);
}

TEST(EngineState, TextConstantsAreTheSystemsOwn) {
    // The doubled backslash is a C++ escape, so the path holds a single one.
    EXPECT_STREQ(mapPath, "assets\\map.dat");
    EXPECT_STREQ(texturePackPath, "assets\\textures\\texturepack.bin");
    EXPECT_STREQ(windowClassName, "MurvoEngine3DWndClass");
    EXPECT_STREQ(windowTitle, "MURVO ENGINE 3D - Retro Raycaster [Pure x86 Klarnite]");
    EXPECT_STREQ(hudTitle, "MURVO ENGINE 3D (x86 KLNT)");
    EXPECT_STREQ(fpsLabel, "FPS: ");
    EXPECT_STREQ(helpLine1, "WASD: Move / Strafe | Shift: Run");
    EXPECT_STREQ(helpLine2, "E: Door | M: Minimap | Esc: Exit");
}
