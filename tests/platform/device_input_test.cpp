// device_input_test.cpp -- the raw mouse records of the layers off Windows: who may register, and
// every slot of the ring read back through GetRawInputData
#include "platform/device_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

const HWND kWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));

RAWINPUTDEVICE Mouse(DWORD flags, HWND target) {
    return RAWINPUTDEVICE{kRawMouseUsagePage, kRawMouseUsage, flags, target};
}

struct RegistrationCase {
    const char* name;
    RAWINPUTDEVICE device;
    UINT count;
    UINT size;
    bool accepted;
    HWND targetAfter;  // the registered window afterwards; a refusal leaves kWindow registered
};

void PrintTo(const RegistrationCase& c, std::ostream* out) {
    *out << c.name;
}

class RawInputRegistrationTest : public ::testing::TestWithParam<RegistrationCase> {
protected:
    void SetUp() override { ResetDeviceInput(); }
};

}  // namespace

TEST_P(RawInputRegistrationTest, TakesAMouseForAWindowOrItsRemovalAndNothingElse) {
    const RegistrationCase& c = GetParam();
    const RAWINPUTDEVICE first = Mouse(0, kWindow);
    ASSERT_TRUE(NoteRawInputRegistration(&first, 1, sizeof first));
    EXPECT_EQ(NoteRawInputRegistration(&c.device, c.count, c.size), c.accepted);
    EXPECT_EQ(DeviceInput.mouseTarget, c.targetAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Registrations, RawInputRegistrationTest,
    ::testing::Values(
        RegistrationCase{"MouseForAWindow", Mouse(0, kWindow), 1, sizeof(RAWINPUTDEVICE), true,
                         kWindow},
        RegistrationCase{"MouseForNoWindow", Mouse(0, nullptr), 1, sizeof(RAWINPUTDEVICE), false,
                         kWindow},
        RegistrationCase{"Removal", Mouse(RIDEV_REMOVE, nullptr), 1, sizeof(RAWINPUTDEVICE), true,
                         nullptr},
        RegistrationCase{"Keyboard", RAWINPUTDEVICE{kRawMouseUsagePage, 0x06, 0, kWindow}, 1,
                         sizeof(RAWINPUTDEVICE), false, kWindow},
        RegistrationCase{"TwoDevices", Mouse(0, kWindow), 2, sizeof(RAWINPUTDEVICE), false, kWindow},
        RegistrationCase{"WrongSize", Mouse(0, kWindow), 1, sizeof(RAWINPUTDEVICE) - 1, false,
                         kWindow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RawInputRing, EverySlotReadsBackItsMotionRoundTheRing) {
    ResetDeviceInput();
    const RAWINPUTDEVICE mouse = Mouse(0, kWindow);
    ASSERT_TRUE(NoteRawInputRegistration(&mouse, 1, sizeof mouse));
    // Once round the ring and one more: the first slot holds the newest motion again.
    for (LONG motion = 1; motion <= kRawInputSlots + 1; ++motion) {
        LPARAM handle = 0;
        ASSERT_TRUE(StoreRawMouseMotion(motion, -motion, handle));
        RAWINPUT record{};
        UINT size = sizeof record;
        ASSERT_EQ(GetRawInputData(reinterpret_cast<HRAWINPUT>(handle), RID_INPUT, &record, &size,
                                  sizeof(RAWINPUTHEADER)),
                  sizeof(RAWINPUT))
            << "motion " << motion << " in slot " << handle;
        EXPECT_EQ(record.header.dwType, RIM_TYPEMOUSE);
        EXPECT_EQ(record.data.mouse.lLastX, motion);
        EXPECT_EQ(record.data.mouse.lLastY, -motion);
    }
}

TEST(RawInputRing, HandlesOutsideTheRingAndMotionWithoutAWindowAreRefused) {
    ResetDeviceInput();
    LPARAM handle = 0;
    EXPECT_FALSE(StoreRawMouseMotion(1, 1, handle)) << "no window is registered";
    RAWINPUT record{};
    UINT size = sizeof record;
    for (uintptr_t outside : {uintptr_t{0}, static_cast<uintptr_t>(kRawInputSlots) + 1}) {
        EXPECT_EQ(GetRawInputData(reinterpret_cast<HRAWINPUT>(outside), RID_INPUT, &record, &size,
                                  sizeof(RAWINPUTHEADER)),
                  static_cast<UINT>(-1))
            << "handle " << outside;
    }
}
