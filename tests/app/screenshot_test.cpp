// screenshot_test.cpp -- F12: the saved picture is the frame without its note, names never clash
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/screen_note.h"
#include "app/screenshot.h"
#include "app/screenshot_png.h"
#include "core/engine_state.h"
#include "platform/headless.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"
#include "tools/png/png_image.h"

namespace {

namespace fs = std::filesystem;

// Checks F12 screenshots by running the engine headless and reading back the PNG files it writes.
// Runs that start from the same reset state present the same frames, so RunFrames can make one run
// without F12 as the reference for another with it. OnPresent copies the chosen frames and posts
// F12 after others, and PixelsOf decodes a saved file for comparison. Other tests call
// RequestScreenshot and then TakeRequestedScreenshot directly, to control the clock, the picture
// or the disk.
constexpr int32_t kPixels = kScreenWidth * kScreenHeight;
constexpr char kFirstName[] = "murvo3d-20000101-000000.png";

// The frames of one run that the test looks at, and F12 presses after chosen frames.
struct ShotRun {
    // A press after frame n is handled in frame n + 1.
    std::vector<uint32_t> f12After;
    std::vector<uint32_t> keep;
    // Frames are added as they are presented, so kept matches keep index by index as long as keep
    // is in ascending order.
    std::vector<std::vector<uint32_t>> kept;
};

void OnPresent(void* context, uint32_t presentation) {
    ShotRun& run = *static_cast<ShotRun*>(context);
    for (uint32_t frame : run.keep) {
        if (frame == presentation) {
            const uint32_t* pixels = HeadlessTrace().lastPresented;
            // The pixels are copied because the trace refers to the last frame presented, which
            // changes as the run goes on.
            run.kept.emplace_back(pixels, pixels + kPixels);
        }
    }
    for (uint32_t frame : run.f12After) {
        if (frame == presentation) {
            HeadlessPostMessage(WM_KEYDOWN, VK_F12, 1);
        }
    }
}

void RunFrames(ShotRun& run, uint32_t frames) {
    ResetEngineState();
    HeadlessReset();
    HeadlessSetPresentCallback(OnPresent, &run);
    HeadlessSetCloseAfterFrames(frames);
    ASSERT_EQ(HeadlessRun(RunEngine), 0);
    // The platform's trace is given up here; the tests go on with the copied frames and with
    // ScreenNote, which this reset leaves in place.
    HeadlessReset();
}

std::vector<uint32_t> PixelsOf(const std::string& path) {
    RgbImage image;
    // The checks are non-fatal because a function that returns a value cannot use ASSERT; after a
    // failed read the caller's comparison has to fail as well.
    EXPECT_TRUE(ReadPng(path, image)) << path;
    EXPECT_EQ(image.width, kScreenWidth);
    EXPECT_EQ(image.height, kScreenHeight);
    return image.pixels;
}

class ScreenshotTest : public ::testing::Test {
protected:
    // The tests use bare file names and count the entries of the current directory, so each one
    // needs to start in an empty one.
    ScratchDir dir_;
};

}  // namespace

TEST_F(ScreenshotTest, SavesTheFrameWithoutTheNoteThatShowsForOneSecond) {
    ShotRun plain{{}, {3, 65, 66}, {}};
    RunFrames(plain, 66);
    ShotRun shot{{2}, {3, 65, 66}, {}};
    RunFrames(shot, 66);
    ASSERT_TRUE(fs::exists(kFirstName));
    // The file must equal frame 3 of the run without F12: the picture is taken before the note is
    // drawn into it.
    EXPECT_EQ(PixelsOf(kFirstName), plain.kept[0]);
    EXPECT_STREQ(ScreenNote.text, "Saved murvo3d-20000101-000000.png");
    // Saved in frame 3 at tick 48: the note is drawn until tick 1047, so in frames 3 to 65.
    EXPECT_NE(shot.kept[0], plain.kept[0]);
    // Frames are 16 ms apart: frame 65 is at tick 1040, still under 48 + 1000, and frame 66 at
    // 1056 is past it.
    EXPECT_NE(shot.kept[1], plain.kept[1]);
    EXPECT_EQ(shot.kept[2], plain.kept[2]);
    // The note is a line of text in the lower part of the picture, nowhere else.
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        for (int32_t x = 0; x < kScreenWidth; ++x) {
            const int32_t i = y * kScreenWidth + x;
            if (y < 197 || y > 211) {
                // A fatal check stops at the first wrong pixel and does not report thousands of
                // them.
                ASSERT_EQ(shot.kept[0][i], plain.kept[0][i]) << x << "," << y;
            }
        }
    }
}

TEST_F(ScreenshotTest, NeverOverwritesAFile) {
    std::ofstream(kFirstName) << "mine";
    // Both presses fall in the same second and want the same name, so they move on to suffixes 2
    // and 3.
    ShotRun shot{{1, 2}, {}, {}};
    RunFrames(shot, 3);
    std::ifstream kept(kFirstName);
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "mine");
    EXPECT_TRUE(fs::exists("murvo3d-20000101-000000-2.png"));
    EXPECT_TRUE(fs::exists("murvo3d-20000101-000000-3.png"));
    EXPECT_FALSE(fs::exists("murvo3d-20000101-000000-4.png"));
    EXPECT_STREQ(ScreenNote.text, "Saved murvo3d-20000101-000000-3.png");
}

TEST_F(ScreenshotTest, TakesItsNameFromTheLocalTime) {
    ResetEngineState();
    HeadlessReset();
    // The third value is the day of the week and not part of the name. Single digits are padded, 5
    // and 9 becoming 0509, and the 999 ms do not round the second up.
    HeadlessSetLocalTime(SYSTEMTIME{2026, 12, 0, 20, 23, 5, 9, 999});
    std::memset(Framebuffer, 0x40, sizeof Framebuffer);
    RequestScreenshot();
    TakeRequestedScreenshot();
    EXPECT_TRUE(fs::exists("murvo3d-20261220-230509.png"));
    // The fill makes each pixel 0x40404040; the PNG holds no top byte, which leaves 0x404040.
    EXPECT_EQ(PixelsOf("murvo3d-20261220-230509.png"), std::vector<uint32_t>(kPixels, 0x404040u));
    HeadlessReset();
}

TEST_F(ScreenshotTest, WhenEveryNameIsTakenNothingIsWrittenAndTheNoteSaysSo) {
    std::ofstream(kFirstName) << "x";
    for (int suffix = 2; suffix <= 99; ++suffix) {
        std::ofstream("murvo3d-20000101-000000-" + std::to_string(suffix) + ".png") << "x";
    }
    // Comparing the number of entries also catches a file left behind under an unexpected name.
    const auto before = std::distance(fs::directory_iterator("."), fs::directory_iterator());
    ShotRun shot{{1}, {}, {}};
    RunFrames(shot, 2);
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), before);
    EXPECT_STREQ(ScreenNote.text, "Screenshot failed");
}

TEST_F(ScreenshotTest, TheNinetyNinthNameIsTheLastOneTried) {
    std::ofstream(kFirstName) << "x";
    // Stopping at 98 leaves suffix 99 as the one free name.
    for (int suffix = 2; suffix <= 98; ++suffix) {
        std::ofstream("murvo3d-20000101-000000-" + std::to_string(suffix) + ".png") << "x";
    }
    ShotRun shot{{1}, {}, {}};
    RunFrames(shot, 2);
    EXPECT_STREQ(ScreenNote.text, "Saved murvo3d-20000101-000000-99.png");
    EXPECT_EQ(PixelsOf("murvo3d-20000101-000000-99.png").size(), static_cast<size_t>(kPixels));
    EXPECT_FALSE(fs::exists("murvo3d-20000101-000000-100.png"));
}

// The note is drawn while less than 1000 ms have passed since the screenshot, and not after.
TEST_F(ScreenshotTest, TheNoteIsDrawnForNineHundredNinetyNineMillisecondsAndNoLonger) {
    ResetEngineState();
    HeadlessReset();
    // This is 256 ms before the wrap. At 998 ms the counter reads 742, yet the unsigned difference
    // from the start is still 998.
    HeadlessSetClock(0xFFFFFF00u);  // the counter wraps while the note is shown
    RequestScreenshot();
    TakeRequestedScreenshot();
    struct Step {
        uint32_t advance;
        bool drawn;
    };
    uint32_t elapsed = 0;
    // The advances add up, so the note is checked at 0, 998, 999 and 1000 ms.
    for (const Step step : {Step{0, true}, Step{998, true}, Step{1, true}, Step{1, false}}) {
        elapsed += step.advance;
        HeadlessAdvanceClock(step.advance);
        // The picture is cleared before each draw, so a pixel that is not zero can only come from
        // this call.
        std::memset(Framebuffer, 0, sizeof Framebuffer);
        DrawScreenNote();
        const bool drawn = std::any_of(std::begin(Framebuffer), std::end(Framebuffer),
                                       [](uint32_t pixel) { return pixel != 0; });
        EXPECT_EQ(drawn, step.drawn) << "after " << elapsed << " ms";
    }
    EXPECT_EQ(ScreenNote.shown, 0);
    HeadlessReset();
}

// A disk that takes only the first bytes: the part written is removed again and the note says
// the screenshot failed. The file size limit of the process stands in for the full disk.
TEST_F(ScreenshotTest, AWriteThatFailsLeavesNoFile) {
    ResetEngineState();
    HeadlessReset();
    std::memset(Framebuffer, 0x40, sizeof Framebuffer);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, because a process may raise that again up to the hard limit.
    small.rlim_cur = 100;
    // Going over the limit sends SIGXFSZ, which by default ends the process; ignored, it lets the
    // write fail with an error that the game can handle. It must be in place before the limit is.
    void (*savedHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    RequestScreenshot();
    TakeRequestedScreenshot();
    // The limit is lifted before the handler returns, and before the checks below, whose output
    // may itself go to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    EXPECT_STREQ(ScreenNote.text, "Screenshot failed");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 0);
    HeadlessReset();
}

TEST_F(ScreenshotTest, NoiseEncodesWithinTheStaticStorage) {
    std::vector<uint32_t> noise(kPixels);
    uint32_t state = 12345;
    for (uint32_t& pixel : noise) {
        // A fixed seed gives the same noise in every run. Noise hardly compresses, so it puts the
        // encoder's storage under heavy load.
        state = state * 1664525u + 1013904223u;
        // The shift drops the low bits, the least random ones of such a generator, and leaves 24
        // bits of colour.
        pixel = state >> 8;
    }
    size_t size = 0;
    const uint8_t* png = EncodeScreenshotPng(noise.data(), size);
    ASSERT_NE(png, nullptr);
    std::ofstream("noise.png", std::ios::binary).write(reinterpret_cast<const char*>(png),
                                                        static_cast<std::streamsize>(size));
    std::vector<uint32_t> expected = noise;
    for (uint32_t& pixel : expected) {
        pixel &= 0x00FFFFFFu;
    }
    EXPECT_EQ(PixelsOf("noise.png"), expected);
    // Read after the encoding, so the peak includes this picture.
    EXPECT_LT(ScreenshotPngPeakBytes(), 8u * 1024u * 1024u);
}
