// hud_test.cpp -- the HUD's lines, help bar and minimap, their order and colours
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "overlay/font.h"
#include "overlay/hud.h"
#include "tests/support/engine_reset.h"
#include "world/level_goals.h"
#include "world/map_grid.h"

namespace {

constexpr uint32_t kBackground = 0x00334455u;
constexpr uint32_t kTitle = 0x00FFFF00u;
constexpr uint32_t kFps = 0x0000FFFFu;
constexpr uint32_t kHelp1 = 0x00FFFFFFu;
constexpr uint32_t kHelp2 = 0x0000FF00u;
constexpr uint32_t kBackdrop = 0x00101010u;
constexpr uint32_t kFrame = 0x00FFD000u;
constexpr uint32_t kMarker = 0x00FFFF00u;
constexpr uint32_t kFacing = 0x00FF0000u;

uint32_t Pixel(int32_t x, int32_t y) {
    return Framebuffer[y * kScreenWidth + x];
}

class Hud : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        BuildTrigTables();
        LoadDefaultMap();
        std::fill(std::begin(Framebuffer), std::end(Framebuffer), kBackground);
    }
};

// Every ink pixel of every glyph of text drawn at (x, y) holds color.
void ExpectTextInk(int32_t x, int32_t y, const char* text, uint32_t color) {
    for (int32_t i = 0; text[i] != '\0'; ++i) {
        const uint8_t* glyph = &FontTable[static_cast<uint8_t>(text[i]) * kGlyphHeight];
        for (int32_t r = 0; r < kGlyphHeight; ++r) {
            for (int32_t c = 0; c < 8; ++c) {
                if ((glyph[r] & (0x80 >> c)) != 0) {
                    ASSERT_EQ(Pixel(x + 8 * i + c, y + r), color)
                        << "'" << text << "' character " << i << " at " << c << "," << r;
                }
            }
        }
    }
}

// The columns that hold colour in rows y..y+8; -1 when none.
void ColumnsHolding(uint32_t color, int32_t y, int32_t& first, int32_t& last) {
    first = -1;
    last = -1;
    for (int32_t x = 0; x < kScreenWidth; ++x) {
        for (int32_t r = y; r <= y + 8; ++r) {
            if (Pixel(x, r) == color) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
    }
}

bool IsInMinimapBox(int32_t x, int32_t y) {
    return x >= 250 && x <= 315 && y >= 10 && y <= 75;
}

}  // namespace

TEST_F(Hud, DrawsTheTextLinesInTheirColours) {
    DrawHud();
    ExpectTextInk(10, 10, hudTitle, kTitle);
    ExpectTextInk(10, 24, fpsLabel, kFps);
    ExpectTextInk(42, 24, "60", kFps);
    ExpectTextInk(10, 218, helpLine1, kHelp1);
    ExpectTextInk(10, 228, helpLine2, kHelp2);
}

TEST_F(Hud, HelpBarCoversTheBottomRowsUnderTheHelpLines) {
    DrawHud();
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        for (int32_t x = 0; x < kScreenWidth; ++x) {
            const uint32_t p = Pixel(x, y);
            if (y >= 215) {
                ASSERT_TRUE(p == kBackdrop || p == kHelp1 || p == kHelp2 || p == 0)
                    << x << "," << y;
            } else if (y > 40 && !IsInMinimapBox(x, y)) {
                ASSERT_EQ(p, kBackground) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(Pixel(0, 215), kBackdrop);
    EXPECT_EQ(Pixel(319, 239), kBackdrop);
}

TEST_F(Hud, FrameRateNumberFollowsTheColon) {
    struct Case {
        uint32_t fps;
        int32_t lastColumn;  // rightmost column of the number, its final shadow included
    };
    // Glyph ink uses columns 1-5 of each 8-pixel cell, its shadow reaches column 6.
    const Case cases[] = {{0, 42 + 6}, {60, 50 + 6}, {1234, 66 + 6}};
    for (const Case& c : cases) {
        std::fill(std::begin(Framebuffer), std::end(Framebuffer), kBackground);
        FrameClock.fpsValue = c.fps;
        DrawHud();
        int32_t first = 0;
        int32_t last = 0;
        ColumnsHolding(kFps, 24, first, last);
        EXPECT_EQ(first, 11) << "label starts at 10, F has ink from its column 1";
        int32_t lastShadow = 0;
        for (int32_t x = 42; x < kScreenWidth && x < 250; ++x) {
            for (int32_t y = 24; y <= 32; ++y) {
                if (Pixel(x, y) != kBackground) {
                    lastShadow = x;
                }
            }
        }
        EXPECT_EQ(lastShadow, c.lastColumn) << c.fps;
    }
    FrameClock.fpsValue = 0;
    std::fill(std::begin(Framebuffer), std::end(Framebuffer), kBackground);
    DrawHud();
    ExpectTextInk(42, 24, "0", kFps);
    FrameClock.fpsValue = 1234;
    DrawHud();
    ExpectTextInk(42, 24, "1234", kFps);
}

TEST_F(Hud, HiddenMinimapDrawsNothingAndLeavesTheRestUnchanged) {
    DrawHud();
    static uint32_t withMinimap[kScreenWidth * kScreenHeight];
    std::memcpy(withMinimap, Framebuffer, sizeof Framebuffer);
    std::fill(std::begin(Framebuffer), std::end(Framebuffer), kBackground);
    InputState.minimapVisible = 0;
    DrawHud();
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        for (int32_t x = 0; x < kScreenWidth; ++x) {
            if (IsInMinimapBox(x, y)) {
                ASSERT_EQ(Pixel(x, y), kBackground) << x << "," << y;
            } else {
                ASSERT_EQ(Pixel(x, y), withMinimap[y * kScreenWidth + x]) << x << "," << y;
            }
        }
    }
}

TEST_F(Hud, MinimapFrameBackdropAndBuiltInLevel) {
    DrawMinimap();
    EXPECT_EQ(Pixel(250, 10), kFrame);
    EXPECT_EQ(Pixel(315, 75), kFrame);
    EXPECT_EQ(Pixel(282, 10), kFrame);
    EXPECT_EQ(Pixel(250, 40), kFrame);
    // Border walls fill the ring just inside the frame; cell (2, 2) is floor.
    EXPECT_EQ(Pixel(251, 11), 0x00808080u);
    EXPECT_EQ(Pixel(314, 74), 0x00808080u);
    EXPECT_EQ(Pixel(255, 15), kBackdrop);
    // The closed doors at (10, 8) and (7, 24).
    EXPECT_EQ(Pixel(271, 27), 0x00E0A000u);
    EXPECT_EQ(Pixel(266, 60), 0x00E0A000u);
    EXPECT_EQ(Pixel(249, 10), kBackground);
    EXPECT_EQ(Pixel(316, 76), kBackground);
}

TEST_F(Hud, MinimapCellColoursByCode) {
    struct Case {
        int32_t code;
        uint32_t color;
    };
    const Case cases[] = {
        {0, kBackdrop},     {1, 0x00808080u},  {5, 0x00E0A000u}, {6, 0x0000FF00u},
        {7, 0x00808080u},   {21, 0x00808080u},  // 21 uses the door texture but is a wall
        {255, 0x00808080u},
    };
    for (const Case& c : cases) {
        SetCell(12, 20, c.code);
        DrawMinimap();
        const int32_t x = 251 + 2 * 12;
        const int32_t y = 11 + 2 * 20;
        for (int32_t dy = 0; dy < 2; ++dy) {
            for (int32_t dx = 0; dx < 2; ++dx) {
                EXPECT_EQ(Pixel(x + dx, y + dy), c.color) << "code " << c.code;
            }
        }
    }
}

TEST_F(Hud, MarkerAndFacingPixelAtTheStart) {
    DrawMinimap();
    for (int32_t y = 16; y <= 17; ++y) {
        for (int32_t x = 256; x <= 257; ++x) {
            EXPECT_EQ(Pixel(x, y), kMarker) << x << "," << y;
        }
    }
    EXPECT_EQ(Pixel(258, 16), kBackdrop);
    EXPECT_EQ(Pixel(262, 16), kFacing);
}

TEST_F(Hud, FacingPixelOffsetsFromTheMarker) {
    struct Case {
        int32_t angle, dx, dy;
    };
    const Case cases[] = {
        {0, 6, 0}, {64, 4, 4}, {128, 0, 6}, {256, -6, 0}, {320, -5, -5}, {384, 0, -6},
    };
    PlayerState.x = 16 * 64 + 32;
    PlayerState.y = 14 * 64 + 32;
    // Cell (16.5, 14.5) at two minimap pixels per cell, from the map's corner at (251, 11).
    const int32_t mx = 284;
    const int32_t my = 40;
    for (const Case& c : cases) {
        std::fill(std::begin(Framebuffer), std::end(Framebuffer), kBackground);
        PlayerState.angle = c.angle;
        DrawMinimap();
        EXPECT_EQ(Pixel(mx + c.dx, my + c.dy), kFacing) << "angle " << c.angle;
        EXPECT_EQ(std::count(std::begin(Framebuffer), std::end(Framebuffer), kFacing), 1);
    }
}

// A door opened in this frame shows as an open door in this frame's minimap.
TEST_F(Hud, OpenedDoorShowsGreen) {
    SetCell(10, 8, 6);
    DrawMinimap();
    EXPECT_EQ(Pixel(271, 27), 0x0000FF00u);
}

// The minimap follows the grid from one frame to the next, whichever way the door went.
TEST_F(Hud, DoorToggledBetweenFramesShowsInTheNextFrame) {
    const struct {
        int32_t code;
        uint32_t color;
    } frames[] = {{5, 0x00E0A000u}, {6, 0x0000FF00u}, {5, 0x00E0A000u}, {0, kBackdrop}};
    for (const auto& frame : frames) {
        SetCell(10, 8, frame.code);
        DrawMinimap();
        EXPECT_EQ(Pixel(271, 27), frame.color) << "code " << frame.code;
    }
}

// Marker and facing pixel are clipped to the screen only, not to the minimap box.
TEST_F(Hud, FacingPixelMayLeaveTheMinimapBox) {
    PlayerState.x = 2 * 64 + 32;
    PlayerState.y = 32;
    PlayerState.angle = 384;
    DrawMinimap();
    EXPECT_EQ(Pixel(256, 12 - 6), kFacing) << "four rows above the frame";
    PlayerState.x = -200;
    PlayerState.y = -100;
    std::fill(std::begin(Framebuffer), std::end(Framebuffer), kBackground);
    DrawMinimap();
    // Marker at (251 - 7, 11 - 4), left of the frame.
    EXPECT_EQ(Pixel(244, 7), kMarker);
    EXPECT_EQ(Pixel(245, 8), kMarker);
}

// A level with items counts them under the frame rate, and each key held has a line of its own
// in its colour below; a level without items draws none of it.
TEST_F(Hud, ItemsAndKeysHeldShowUnderTheFrameRate) {
    constexpr uint32_t kItems = 0x00FFFFFFu;
    constexpr uint32_t kGold = 0x00FFD700u;
    constexpr uint32_t kSilver = 0x00C0C0C0u;
    struct Case {
        uint8_t keys;
        const char* line52;
        uint32_t color52;
        const char* line66;
    };
    const Case cases[] = {
        {0, nullptr, 0, nullptr},
        {kGoldKeyBit, "GOLD KEY", kGold, nullptr},
        {kSilverKeyBit, "SILVER KEY", kSilver, nullptr},
        {kGoldKeyBit | kSilverKeyBit, "GOLD KEY", kGold, "SILVER KEY"},
    };
    for (const Case& c : cases) {
        SetUp();
        LevelProgress.itemCount = 7;
        LevelProgress.itemsTaken = 3;
        LevelProgress.keysHeld = c.keys;
        DrawHud();
        ExpectTextInk(10, 38, "ITEMS 3/7", kItems);
        if (c.line52 != nullptr) {
            ExpectTextInk(10, 52, c.line52, c.color52);
        } else {
            EXPECT_EQ(Pixel(12, 54), kBackground);
        }
        if (c.line66 != nullptr) {
            ExpectTextInk(10, 66, c.line66, kSilver);
        } else {
            EXPECT_EQ(Pixel(12, 68), kBackground);
        }
    }
}

// The running time is drawn on the frame rate's line only while switched on.
TEST_F(Hud, TheTimerShowsTheLevelsTimeOnlyWhenSwitchedOn) {
    for (const uint8_t timer : {uint8_t{0}, uint8_t{1}}) {
        SetUp();
        HudOptions.timer = timer;
        LevelProgress.frames = 3751;
        DrawHud();
        if (timer != 0) {
            ExpectTextInk(106, 24, "TIME 1:00.01", kFps);
        } else {
            int32_t first = 0;
            int32_t last = 0;
            ColumnsHolding(kFps, 24, first, last);
            EXPECT_LT(last, 106);
        }
    }
}
