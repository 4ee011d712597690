// display_mode_test.cpp -- fullscreen on F11 and Alt+Enter, the fitted picture, the way back
#include <gtest/gtest.h>

#include <vector>

#include "app/display_mode.h"
#include "app/main_loop.h"
#include "core/engine_state.h"
#include "platform/headless.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"

namespace {

// Bit 29 of a key message's lParam tells that Alt was held.
constexpr LPARAM kAltDown = LPARAM{1} << 29;
// Bit 30 tells that the key was already down, which marks the repeats of a held key.
constexpr LPARAM kRepeat = LPARAM{1} << 30;

// A key message to post once frame afterFrame, counted from 1, has been presented. Its effect
// shows in the next frame.
struct PostedKey {
    uint32_t afterFrame;
    UINT message;
    WPARAM key;
    LPARAM flags;
};

// What each frame presented, and where the window was then.
struct FrameRecord {
    HeadlessPresentArgs present;
    std::vector<HeadlessPatBltArgs> blackened;
    HeadlessPlacementRecord placement;
};

// Input and output of one run: the callback posts from keys and appends one record to frames for
// every presentation.
struct Script {
    std::vector<PostedKey> keys;
    std::vector<FrameRecord> frames;
};

void OnPresent(void* context, uint32_t presentation) {
    Script& script = *static_cast<Script*>(context);
    const HeadlessTraceRecord& trace = HeadlessTrace();
    // The trace is shared and goes on changing as later frames are drawn, so each frame's values,
    // the list of blackened areas included, are copied here.
    script.frames.push_back(FrameRecord{
        trace.lastPresent,
        std::vector<HeadlessPatBltArgs>(trace.patBlts, trace.patBlts + trace.patBltLength),
        trace.placement});
    for (const PostedKey& key : script.keys) {
        if (key.afterFrame == presentation) {
            // The low bits of lParam hold the repeat count, 1 for a single press; the flags are
            // added above them.
            HeadlessPostMessage(key.message, key.key, 1 | key.flags);
        }
    }
}

class DisplayModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        HeadlessReset();
    }
    void TearDown() override { HeadlessReset(); }

    // Runs the game with the callback attached to script_. The keys have to be filled in before
    // the call, and afterwards frames[i] holds frame i + 1. The size check makes sure that each
    // frame was presented once.
    void RunFrames(uint32_t frames) {
        HeadlessSetPresentCallback(OnPresent, &script_);
        HeadlessSetCloseAfterFrames(frames);
        ASSERT_EQ(HeadlessRun(RunEngine), 0);
        ASSERT_EQ(script_.frames.size(), frames);
    }

    ScratchDir dir_;
    Script script_;
};

struct Rect {
    int x, y, width, height;
};

Rect Destination(const HeadlessPresentArgs& present) {
    return {present.destX, present.destY, present.destWidth, present.destHeight};
}

Rect PlacedAt(const HeadlessPlacementRecord& placement) {
    // Windows gives edges, the tests compare sizes: a window from 100 to 1396 is 1296 wide.
    return {placement.rect.left, placement.rect.top, placement.rect.right - placement.rect.left,
            placement.rect.bottom - placement.rect.top};
}

void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.width, expected.width) << what;
    EXPECT_EQ(actual.height, expected.height) << what;
}

// The window as start-up made it: client 1280 x 960 inside the layer's 8-pixel border and
// 23-pixel caption, its corner at (100, 50).
constexpr Rect kWindowed{100, 50, 1296, 999};
// The style after coming back from fullscreen. Before the first switch the recorded style is
// WS_OVERLAPPEDWINDOW alone, so the tests compare the two moments with different values.
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
// A popup window has neither border nor caption, so its client area covers the whole monitor.
constexpr DWORD kFullscreenStyle = WS_POPUP | WS_VISIBLE;

}  // namespace

TEST(FitPicture, LargestWholeMultipleThatFitsIsCentred) {
    struct Case {
        int32_t width, height;
        PictureFit expected;
    };
    // The smaller of width / 320 and height / 240 decides. For 1366 x 768 these are 4 and 3, so
    // the scale is 3 and the picture 960 x 720; half the space left over gives (203, 24). A window
    // smaller than the picture keeps scale 1 and gets negative offsets, which cut the edges
    // evenly.
    const std::vector<Case> cases = {
        {1280, 960, {4, 0, 0, 1280, 960}},
        {1920, 1080, {4, 320, 60, 1280, 960}},
        {2000, 1200, {5, 200, 0, 1600, 1200}},
        {1366, 768, {3, 203, 24, 960, 720}},
        {3840, 2160, {9, 480, 0, 2880, 2160}},
        {1599, 1199, {4, 159, 119, 1280, 960}},
        {320, 240, {1, 0, 0, 320, 240}},
        {200, 100, {1, -60, -70, 320, 240}},  // never below one pixel per pixel
        // An odd excess is halved toward zero on both sides of zero.
        {1601, 1203, {5, 0, 1, 1600, 1200}},
        {201, 101, {1, -59, -69, 320, 240}},
    };
    for (const Case& c : cases) {
        const PictureFit fit = FitPicture(c.width, c.height);
        EXPECT_EQ(fit.scale, c.expected.scale) << c.width << "x" << c.height;
        EXPECT_EQ(fit.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(fit.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(fit.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(fit.height, c.expected.height) << c.width << "x" << c.height;
    }
}

TEST_F(DisplayModeTest, F11GoesBorderlessOverTheMonitorAndBackToTheWindowWhereItWas) {
    // F11 after frames 2 and 4: frames 1 and 2 are windowed, 3 and 4 fullscreen, and 5 is windowed
    // again. The loops below count from 0.
    script_.keys = {{2, WM_KEYDOWN, VK_F11, 0}, {4, WM_KEYDOWN, VK_F11, 0}};
    RunFrames(5);
    const std::vector<FrameRecord>& frames = script_.frames;
    for (int i : {0, 1}) {
        ExpectRect(Destination(frames[i].present), {0, 0, 1280, 960}, "windowed");
        EXPECT_TRUE(frames[i].blackened.empty());
        EXPECT_EQ(frames[i].placement.style, WS_OVERLAPPEDWINDOW);
    }
    // Frames 3 and 4: the picture 4 times enlarged in the middle of 1920 x 1080, black around.
    for (int i : {2, 3}) {
        EXPECT_EQ(frames[i].placement.style, kFullscreenStyle);
        ExpectRect(PlacedAt(frames[i].placement), {0, 0, 1920, 1080}, "fullscreen window");
        ExpectRect(Destination(frames[i].present), {320, 60, 1280, 960}, "fullscreen picture");
        // The bands above and below take the full width and the strips only the picture's height,
        // so the four areas surround the picture without overlapping: 60 + 960 = 1020 and 320 +
        // 1280 = 1600.
        ASSERT_EQ(frames[i].blackened.size(), 4u);
        ExpectRect({frames[i].blackened[0].x, frames[i].blackened[0].y,
                    frames[i].blackened[0].width, frames[i].blackened[0].height},
                   {0, 0, 1920, 60}, "band above");
        ExpectRect({frames[i].blackened[1].x, frames[i].blackened[1].y,
                    frames[i].blackened[1].width, frames[i].blackened[1].height},
                   {0, 1020, 1920, 60}, "band below");
        ExpectRect({frames[i].blackened[2].x, frames[i].blackened[2].y,
                    frames[i].blackened[2].width, frames[i].blackened[2].height},
                   {0, 60, 320, 960}, "strip left");
        ExpectRect({frames[i].blackened[3].x, frames[i].blackened[3].y,
                    frames[i].blackened[3].width, frames[i].blackened[3].height},
                   {1600, 60, 320, 960}, "strip right");
        for (const HeadlessPatBltArgs& band : frames[i].blackened) {
            EXPECT_EQ(band.rasterOperation, BLACKNESS);
            EXPECT_EQ(band.deviceContext, kHeadlessDeviceContext);
        }
        // The game still draws 320 x 240; only the destination is enlarged.
        EXPECT_EQ(frames[i].present.srcWidth, 320);
        EXPECT_EQ(frames[i].present.srcHeight, 240);
    }
    EXPECT_EQ(frames[4].placement.style, kWindowedStyle);
    // Position and size both have to be remembered on the way into fullscreen, or the window could
    // not return to its old corner.
    ExpectRect(PlacedAt(frames[4].placement), kWindowed, "window restored");
    ExpectRect(Destination(frames[4].present), {0, 0, 1280, 960}, "windowed again");
    EXPECT_TRUE(frames[4].blackened.empty());
}

TEST_F(DisplayModeTest, FullscreenCoversTheMonitorTheWindowIsOn) {
    // A second monitor to the right of the first: the window has to start at x = 1920 and take
    // this monitor's size.
    HeadlessSetMonitor(RECT{1920, 0, 1920 + 1366, 768});
    script_.keys = {{1, WM_KEYDOWN, VK_F11, 0}};
    RunFrames(2);
    ExpectRect(PlacedAt(script_.frames[1].placement), {1920, 0, 1366, 768}, "window");
    // The picture is placed in client coordinates: three times enlarged, centred.
    ExpectRect(Destination(script_.frames[1].present), {203, 24, 960, 720}, "picture");
}

TEST_F(DisplayModeTest, AltEnterTogglesLikeF11AndOtherKeysDoNot) {
    struct Case {
        PostedKey key;
        bool toggles;
    };
    const std::vector<Case> cases = {
        {{1, WM_SYSKEYDOWN, VK_RETURN, kAltDown}, true},
        {{1, WM_KEYDOWN, VK_F11, 0}, true},
        {{1, WM_KEYDOWN, VK_RETURN, 0}, false},
        {{1, WM_SYSKEYDOWN, VK_RETURN, 0}, false},
        {{1, WM_KEYDOWN, VK_F11, kRepeat}, false},  // auto-repeat of a held F11
        {{1, WM_SYSKEYDOWN, VK_RETURN, kAltDown | kRepeat}, false},
        {{1, WM_KEYDOWN, VK_F12 - 2, 0}, false},  // F10
        {{1, WM_SYSCHAR, '\r', kAltDown}, false},  // the character Alt+Enter makes
    };
    for (const Case& c : cases) {
        // Every case is a new game. The script is replaced as a whole, which also drops the frames
        // of the case before.
        ResetEngineState();
        HeadlessReset();
        script_ = Script{{c.key}, {}};
        RunFrames(2);
        const DWORD expectedStyle = c.toggles ? kFullscreenStyle : WS_OVERLAPPEDWINDOW;
        EXPECT_EQ(script_.frames[1].placement.style, expectedStyle)
            << c.key.message << " " << c.key.key << " " << c.key.flags;
        // One call for a switch and none otherwise: a key that switched there and back would leave
        // the right style but still be noticed here.
        EXPECT_EQ(HeadlessTrace().callCounts[static_cast<int>(HeadlessCall::kSetWindowPos)],
                  c.toggles ? 1u : 0u);
    }
}

TEST_F(DisplayModeTest, GameKeysSkipTheDefaultProcessingAndOtherKeysDoNot) {
    struct Case {
        PostedKey key;
        bool passedOn;
    };
    // Switching and being kept from the default processing are separate matters. A repeated F11
    // does nothing and is passed on, while the character made by Alt+Enter switches nothing but is
    // held back, since Windows answers an unknown Alt character with a beep.
    const std::vector<Case> cases = {
        {{1, WM_KEYDOWN, VK_F11, 0}, false},
        {{1, WM_KEYDOWN, VK_F12, 0}, false},
        {{1, WM_SYSKEYDOWN, VK_RETURN, kAltDown}, false},
        {{1, WM_SYSCHAR, '\r', kAltDown}, false},
        {{1, WM_KEYDOWN, VK_F11, kRepeat}, true},
        {{1, WM_KEYDOWN, VK_RETURN, 0}, true},
        {{1, WM_SYSKEYDOWN, 'X', kAltDown}, true},
    };
    for (const Case& c : cases) {
        ResetEngineState();
        HeadlessReset();
        script_ = Script{{c.key}, {}};
        RunFrames(2);
        const HeadlessTraceRecord& trace = HeadlessTrace();
        bool passedOn = false;
        // Other messages of the run reach the default processing too, so the posted one is looked
        // up by its message and key.
        for (int32_t i = 0; i < trace.defaultsLength; ++i) {
            passedOn = passedOn || (trace.defaults[i].message == c.key.message &&
                                    trace.defaults[i].wParam == c.key.key);
        }
        EXPECT_EQ(passedOn, c.passedOn) << c.key.message << " " << c.key.key;
    }
}
