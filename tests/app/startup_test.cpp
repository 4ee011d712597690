// startup_test.cpp -- the start-up order, the window class and window, the window procedure
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "core/window_records.h"
#include "app/startup.h"
#include "app/shell_records.h"
#include "core/fixed_math.h"
#include "tests/support/asset_files.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"

namespace {

// Runs the game's start-up and its window procedure against a headless platform that records the
// calls made to it. Engine state and the platform trace are global, so the fixture resets both
// before each test; a test then prepares asset files, a clock or a call hook, calls StartUp, and
// reads the outcome from the trace and the engine's global records. Preparation must come before
// StartUp, which loads the assets and creates the window in one go. The window procedure tests
// skip StartUp and send single messages directly.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        HeadlessReset();
    }
    void TearDown() override { HeadlessReset(); }

    ScratchDir dir_;
};

// The calls start-up makes itself, without those the window procedure passes on to the
// default processing while the window is created and shown.
std::vector<HeadlessCall> OwnCalls() {
    const HeadlessTraceRecord& trace = HeadlessTrace();
    std::vector<HeadlessCall> calls;
    // callLogLength tells how many entries of the log are filled; the loop must not read past it.
    for (int32_t i = 0; i < trace.callLogLength; ++i) {
        if (trace.callLog[i] != HeadlessCall::kDefWindowProcA) {
            calls.push_back(trace.callLog[i]);
        }
    }
    return calls;
}

// Looks at single bytes, so it works for texels and map cells alike. A size of zero gives false.
bool AnyNonZero(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0) {
            return true;
        }
    }
    return false;
}

// What had been built when each platform call of start-up was made.
struct Readiness {
    // Each flag is a sample taken by Snapshot(), not a full check of the data.
    bool tables;
    bool textures;
    bool level;
};
// What was ready at the two calls that bracket the preparation.
struct ReadinessNotes {
    Readiness atTimerCall;
    Readiness atCreateWindow;
};

// Relies on the reset state being blank. Entry 128 is the peak of the sine and holds kFixedOne
// once the table is filled; textures are judged by the slot after the first, and the level by any
// cell that is not zero.
Readiness Snapshot() {
    return Readiness{SinTable[128] == kFixedOne,
                     AnyNonZero(&TextureBank[kTexelsPerSlot], kTexelsPerSlot * sizeof(uint32_t)),
                     AnyNonZero(MapGrid, sizeof MapGrid)};
}

// The context must point to a ReadinessNotes, as the cast is unchecked. Calls other than the two
// bracketing ones are ignored.
void NoteReadiness(void* context, HeadlessCall call) {
    auto& notes = *static_cast<ReadinessNotes*>(context);
    if (call == HeadlessCall::kTimeBeginPeriod) {
        notes.atTimerCall = Snapshot();
    } else if (call == HeadlessCall::kCreateWindowExA) {
        notes.atCreateWindow = Snapshot();
    }
}

}  // namespace

TEST_F(StartUpTest, CallsThePlatformInItsFixedOrder) {
    StartUp();
    // Creating the window needs the registered class and the adjusted size, and showing it or
    // getting its device context needs the window. A new platform call in StartUp has to be added
    // here at its place.
    const std::vector<HeadlessCall> expected = {
        HeadlessCall::kTimeBeginPeriod,  HeadlessCall::kGetModuleHandleA,
        HeadlessCall::kLoadCursorA,      HeadlessCall::kRegisterClassExA,
        HeadlessCall::kAdjustWindowRect, HeadlessCall::kCreateWindowExA,
        HeadlessCall::kShowWindow,       HeadlessCall::kUpdateWindow,
        HeadlessCall::kGetDC,            HeadlessCall::kGetTickCount,
    };
    EXPECT_EQ(OwnCalls(), expected);
    EXPECT_EQ(HeadlessTrace().lastTimeBeginPeriod, 1u);
    // The timer period has been begun once and not yet ended, as the game is still meant to run.
    EXPECT_EQ(HeadlessTrace().timerPeriodDepth, 1);
}

TEST_F(StartUpTest, WindowComesOnlyAfterTablesTexturesAndLevel) {
    // Each flag starts as the opposite of what is expected below, so the test fails if the hook is
    // never called.
    ReadinessNotes notes{Readiness{true, true, true}, Readiness{false, false, false}};
    // The hook has to be set before StartUp, and notes has to outlive that call because its
    // address is kept for the hook.
    HeadlessSetCallHook(NoteReadiness, &notes);
    StartUp();
    EXPECT_FALSE(notes.atTimerCall.tables);
    EXPECT_FALSE(notes.atTimerCall.textures);
    EXPECT_FALSE(notes.atTimerCall.level);
    EXPECT_TRUE(notes.atCreateWindow.tables);
    EXPECT_TRUE(notes.atCreateWindow.textures);
    EXPECT_TRUE(notes.atCreateWindow.level);
}

TEST_F(StartUpTest, RegistersTheClassFieldByField) {
    StartUp();
    const HeadlessWindowRecord& window = HeadlessTrace().window;
    // Stops here if no class was registered, since the fields below would then say nothing.
    ASSERT_EQ(window.classRegistered, 1);
    const WNDCLASSEXA& windowClass = window.windowClass;
    EXPECT_EQ(windowClass.cbSize, sizeof(WNDCLASSEXA));
    EXPECT_EQ(windowClass.style, 3u);
    EXPECT_EQ(windowClass.lpfnWndProc, &WindowProc);
    EXPECT_EQ(windowClass.cbClsExtra, 0);
    EXPECT_EQ(windowClass.cbWndExtra, 0);
    EXPECT_EQ(windowClass.hInstance, kHeadlessModule);
    EXPECT_EQ(windowClass.hIcon, nullptr);
    EXPECT_EQ(windowClass.hCursor, kHeadlessArrowCursor);
    EXPECT_EQ(windowClass.hbrBackground, nullptr);
    EXPECT_EQ(windowClass.lpszMenuName, nullptr);
    EXPECT_STREQ(window.className, "MurvoEngine3DWndClass");
    EXPECT_EQ(windowClass.hIconSm, nullptr);
}

TEST_F(StartUpTest, CreatesTheWindowAtItsPlaceWithTheAdjustedSize) {
    StartUp();
    const HeadlessWindowRecord& window = HeadlessTrace().window;
    ASSERT_EQ(window.created, 1);
    EXPECT_EQ(window.exStyle, 0u);
    EXPECT_STREQ(window.createClassName, "MurvoEngine3DWndClass");
    EXPECT_STREQ(window.windowName, "MURVO ENGINE 3D - Retro Raycaster [Pure x86 Klarnite]");
    EXPECT_EQ(window.style, 0x00CF0000u);
    EXPECT_EQ(window.x, 100);
    EXPECT_EQ(window.y, 50);
    // The headless frame around a 1280 x 960 client area: 8-pixel borders, a 23-pixel caption.
    EXPECT_EQ(window.width, 1296);
    // The height is 960 plus 8 above, 8 below and 23 for the caption, which makes 999; the width
    // is 1280 plus twice 8, which makes 1296.
    EXPECT_EQ(window.height, 999);
    EXPECT_EQ(window.parent, nullptr);
    EXPECT_EQ(window.menu, nullptr);
    EXPECT_EQ(window.instance, kHeadlessModule);
    EXPECT_EQ(window.param, nullptr);
    EXPECT_EQ(window.shown, 1);
    EXPECT_EQ(window.showCommand, SW_SHOWNORMAL);
    EXPECT_EQ(window.updated, 1);
}

TEST_F(StartUpTest, KeepsTheHandlesAndStartsBothClocksAtOneTick) {
    // This tick lies 16 below the point where the 32-bit counter wraps, so a signed or narrowed
    // copy of it would show.
    HeadlessSetClock(0xFFFFFFF0u);
    StartUp();
    EXPECT_EQ(WindowContext.moduleHandle, kHeadlessModule);
    EXPECT_EQ(WindowContext.windowHandle, kHeadlessWindow);
    EXPECT_EQ(WindowContext.deviceContext, kHeadlessDeviceContext);
    EXPECT_EQ(FrameClock.lastFrameTick, 0xFFFFFFF0u);
    EXPECT_EQ(FrameClock.fpsTick, 0xFFFFFFF0u);
    EXPECT_EQ(FrameClock.running, 1);
    // The frame rate has a starting value before any frame has been counted.
    EXPECT_EQ(FrameClock.fpsValue, 60u);
}

TEST_F(StartUpTest, WithoutAssetsRunsOnGeneratedTexturesAndTheBuiltInLevel) {
    StartUp();
    // The results of StartUp are copied out first, because the same global arrays are filled again
    // below for comparison.
    std::vector<uint32_t> bank(TextureBank, TextureBank + kTextureSlots * kTexelsPerSlot);
    std::vector<uint8_t> grid(MapGrid, MapGrid + kMapSize * kMapSize);
    // Clears the bank so that matching texels must come from GenerateTextures, not from what
    // StartUp left there.
    std::memset(TextureBank, 0, sizeof TextureBank);
    GenerateTextures();
    LoadDefaultMap();
    EXPECT_TRUE(std::equal(bank.begin(), bank.end(), TextureBank));
    EXPECT_TRUE(std::equal(grid.begin(), grid.end(), MapGrid));
    // With 64 units to a cell, 160 is 2 * 64 + 32, the middle of cell 2.
    EXPECT_EQ(PlayerState.x, 160);
    EXPECT_EQ(PlayerState.y, 160);
    EXPECT_EQ(PlayerState.angle, 0);
}

TEST_F(StartUpTest, LoadsTheLevelAndTexturePackFromTheWorkingDirectory) {
    MapFileHeader header = ValidMapHeader();
    // The two start cells differ, so swapped coordinates would be noticed: x becomes 352 and y
    // becomes 480.
    header.startCellX = 5;
    header.startCellY = 7;
    dir_.WriteFile("assets/map.dat", MapFileBytes(header));
    dir_.WriteFile("assets/textures/texturepack.bin", TexturePackBytes(1, kTextureSlotBytes));
    StartUp();
    EXPECT_EQ(PlayerState.x, 5 * 64 + 32);
    EXPECT_EQ(PlayerState.y, 7 * 64 + 32);
    // Builds the first texel from the first four bytes of the pack, lowest byte first: byte 0
    // fills bits 0 to 7 and byte 3 fills bits 24 to 31.
    uint32_t expected = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        expected |= static_cast<uint32_t>(PackByte(i)) << (8 * i);
    }
    EXPECT_EQ(TextureBank[0], expected);
    EXPECT_EQ(HeadlessTrace().window.created, 1);
}

struct LevelOriginCase {
    const char* name;
    int64_t fileSize;  // -1: no level file; otherwise a valid level cut to this many bytes
    // The expected AssetIdentity.levelFromFile: 1 if the level came from the file, 0 if the
    // built-in one took its place.
    int32_t fromFile;
};

class LevelOriginTest : public StartUpTest, public ::testing::WithParamInterface<LevelOriginCase> {};

TEST_P(LevelOriginTest, RecordsWhetherTheLevelCameFromItsFile) {
    const LevelOriginCase& row = GetParam();
    // A negative size means that no file is written, which differs from writing an empty one.
    if (row.fileSize >= 0) {
        dir_.WriteFile("assets/map.dat", MapFileBytes(ValidMapHeader(), {}, {}, row.fileSize));
    }
    StartUp();
    EXPECT_EQ(AssetIdentity.levelFromFile, row.fromFile);
}

// A whole level takes 38 + 1024 = 1062 bytes. A file cut to 100 bytes counts as no level, just
// like a missing one.
INSTANTIATE_TEST_SUITE_P(Files, LevelOriginTest,
                         ::testing::Values(LevelOriginCase{"NoFile", -1, 0},
                                           LevelOriginCase{"WholeLevel", 38 + 1024, 1},
                                           LevelOriginCase{"CutInsideTheGrid", 100, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProcCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool endsProgram;
};

class WindowProcTest : public StartUpTest, public ::testing::WithParamInterface<ProcCase> {};

// Handled messages stop the clock's running flag and post a quit; others must reach the default
// processing with the same window, message and parameters. The return value is 0 either way.
TEST_P(WindowProcTest, EndsOnDestroyAndEscOnlyAndPassesTheRestOn) {
    const ProcCase& c = GetParam();
    const LPARAM lParam = 0x1234;
    EXPECT_EQ(WindowProc(kHeadlessWindow, c.message, c.wParam, lParam), 0);
    const HeadlessTraceRecord& trace = HeadlessTrace();
    EXPECT_EQ(FrameClock.running, c.endsProgram ? 0 : 1);
    EXPECT_EQ(trace.quitPosted, c.endsProgram ? 1 : 0);
    EXPECT_EQ(trace.quitExitCode, 0);
    if (c.endsProgram) {
        // A message that ends the program is not passed on as well.
        EXPECT_EQ(trace.defaultsLength, 0);
        MSG msg;
        // Takes the message from the queue, to show that the quit really arrives where a message
        // loop would find it.
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_QUIT);
    } else {
        ASSERT_EQ(trace.defaultsLength, 1);
        EXPECT_EQ(trace.defaults[0].window, kHeadlessWindow);
        EXPECT_EQ(trace.defaults[0].message, c.message);
        EXPECT_EQ(trace.defaults[0].wParam, c.wParam);
        EXPECT_EQ(trace.defaults[0].lParam, lParam);
    }
}

// Both halves of the Esc test are covered: another key in the same message, and the Esc code in
// another message. Neither may end the program.
INSTANTIATE_TEST_SUITE_P(
    Messages, WindowProcTest,
    ::testing::Values(ProcCase{"Destroy", WM_DESTROY, 0, true},
                      ProcCase{"EscKeyDown", WM_KEYDOWN, VK_ESCAPE, true},
                      ProcCase{"OtherKeyDown", WM_KEYDOWN, 'W', false},
                      ProcCase{"EscCodeInAnotherMessage", 0x0101, VK_ESCAPE, false},
                      ProcCase{"Paint", 0x000F, 0, false}),
    [](const ::testing::TestParamInfo<ProcCase>& info) { return std::string(info.param.name); });
