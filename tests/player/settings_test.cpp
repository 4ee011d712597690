// settings_test.cpp -- which keys the settings bind to which action
#include "player/settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/winapi.h"

// Checks that IsBoundIn finds a key in the first or the second slot of an action. Asking for
// kNoKey must give false, even for an action with an empty slot such as strafe left, or an unused
// slot would count as a binding.
TEST(Settings, EitherKeySlotOfAnActionBindsIt) {
    struct Case {
        int32_t action;
        int32_t key;
        bool bound;
    };
    const std::vector<Case> cases = {
        {kActionForward, 'W', true},    {kActionForward, VK_UP, true},
        {kActionUse, VK_SPACE, true},   {kActionUse, 'E', true},
        {kActionBack, VK_UP, false},    {kActionStrafeLeft, kNoKey, false},
        {kActionExit, VK_ESCAPE, true}, {kActionMinimap, 'W', false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsBoundIn(kDefaultGameSettings, c.action, c.key), c.bound)
            << c.action << " " << c.key;
    }
}
