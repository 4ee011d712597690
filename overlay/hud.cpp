// hud.cpp -- the heads-up display over the finished 3D picture: title, frame rate, help, minimap
#include "overlay/hud.h"

#include <cstdint>
#include <cstring>

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "core/help_bar.h"
#include "overlay/primitives.h"
#include "overlay/text.h"
#include "overlay/text_line.h"
#include "world/level_goals.h"
#include "world/map_grid.h"

namespace {

constexpr uint32_t kTitleColor = 0x00FFFF00u;
constexpr uint32_t kFpsColor = 0x0000FFFFu;
constexpr uint32_t kHelpLine1Color = 0x00FFFFFFu;
constexpr uint32_t kHelpLine2Color = 0x0000FF00u;
constexpr uint32_t kBackdropColor = 0x00101010u;
constexpr uint32_t kFrameColor = 0x00FFD000u;
constexpr uint32_t kOpenDoorColor = 0x0000FF00u;
constexpr uint32_t kClosedDoorColor = 0x00E0A000u;
constexpr uint32_t kWallColor = 0x00808080u;
constexpr uint32_t kMarkerColor = 0x00FFFF00u;
constexpr uint32_t kFacingColor = 0x00FF0000u;

// Every HUD line starts 10 pixels from the left edge.
constexpr int32_t kTextLeft = 10;
constexpr int32_t kTitleTop = 10;
constexpr int32_t kFpsTop = 24;
// The number starts in the label's fifth character cell, its trailing blank, right after the colon.
constexpr int32_t kFpsNumberLeft = kTextLeft + 4 * kGlyphPitch;
// The running time, when switched on, on the frame rate's line, clear of a five-digit rate.
constexpr int32_t kTimerLeft = kTextLeft + 12 * kGlyphPitch;
constexpr uint32_t kTimerColor = 0x0000FFFFu;
// Items found and keys held, one line each under the frame rate, in a level that has items.
constexpr int32_t kGoalLineTop = 38;
constexpr int32_t kGoalLineSpacing = 14;
constexpr uint32_t kItemsColor = 0x00FFFFFFu;
constexpr uint32_t kGoldKeyColor = 0x00FFD700u;
constexpr uint32_t kSilverKeyColor = 0x00C0C0C0u;

// The help bar covers the bottom 25 rows across the full width; the help lines lie on it.
constexpr int32_t kHelpBarTop = 215;
constexpr int32_t kHelpBarHeight = kScreenHeight - kHelpBarTop;
constexpr int32_t kHelpLine1Top = 218;
constexpr int32_t kHelpLine2Top = 228;
static_assert(kTextLeft + kHelpLineGlyphs * kGlyphPitch <= kScreenWidth, "a help line fits on the bar");

// The minimap box: a one-pixel frame around 32 x 32 cells of 2 x 2 pixels.
constexpr int32_t kMinimapLeft = 250;
constexpr int32_t kMinimapTop = 10;
constexpr int32_t kMinimapFrame = 1;
constexpr int32_t kMinimapCellPixels = 2;
constexpr int32_t kMinimapSize = kMapSize * kMinimapCellPixels + 2 * kMinimapFrame;
static_assert(kMinimapSize == 66);
constexpr int32_t kMinimapCellsLeft = kMinimapLeft + kMinimapFrame;
constexpr int32_t kMinimapCellsTop = kMinimapTop + kMinimapFrame;
static_assert(kMinimapLeft + kMinimapSize <= kScreenWidth && kMinimapTop + kMinimapSize <= kScreenHeight,
              "the minimap box lies wholly on the picture");
// World units per minimap pixel: 32, half a cell.
constexpr int32_t kMinimapShift = 5;
constexpr int32_t kMarkerPixels = 2;
constexpr int32_t kFacingLength = 6;

uint32_t CellColor(int32_t code) {
    if (code == kCellDoorOpen) {
        return kOpenDoorColor;
    }
    if (code == kCellDoorClosed) {
        return kClosedDoorColor;
    }
    return kWallColor;
}

// The minimap box (backdrop, frame and cells) depends on nothing but the grid, which changes only
// when a door does. It is drawn into this picture whenever the grid differs from the one it was
// drawn from and copied onto the framebuffer in every frame; the comparison still reads all the
// cells every frame, so a door toggled in this frame shows in this frame's minimap.
struct MinimapBoxRecord {
    int32_t drawn;
    uint8_t grid[kMapSize * kMapSize];
    uint32_t pixels[kMinimapSize * kMinimapSize];
};

MinimapBoxRecord MinimapBox;

void FillBoxPixels(int32_t x, int32_t y, int32_t size, uint32_t color) {
    for (int32_t r = y; r < y + size; ++r) {
        for (int32_t c = x; c < x + size; ++c) {
            MinimapBox.pixels[r * kMinimapSize + c] = color;
        }
    }
}

// The steps of the box as on the framebuffer, in the box's own coordinates: backdrop, frame,
// then the cells one pixel inside the frame.
void DrawMinimapBox() {
    FillBoxPixels(0, 0, kMinimapSize, kBackdropColor);
    for (int32_t i = 0; i < kMinimapSize; ++i) {
        MinimapBox.pixels[i] = kFrameColor;
        MinimapBox.pixels[(kMinimapSize - 1) * kMinimapSize + i] = kFrameColor;
        MinimapBox.pixels[i * kMinimapSize] = kFrameColor;
        MinimapBox.pixels[i * kMinimapSize + kMinimapSize - 1] = kFrameColor;
    }
    for (int32_t cy = 0; cy < kMapSize; ++cy) {
        for (int32_t cx = 0; cx < kMapSize; ++cx) {
            const int32_t code = GetCell(cx, cy);
            if (code != kCellEmpty) {
                FillBoxPixels(kMinimapFrame + kMinimapCellPixels * cx,
                              kMinimapFrame + kMinimapCellPixels * cy, kMinimapCellPixels,
                              CellColor(code));
            }
        }
    }
    std::memcpy(MinimapBox.grid, MapGrid, sizeof MinimapBox.grid);
    MinimapBox.drawn = 1;
}

void DrawTimer() {
    if (HudOptions.timer == 0) {
        return;
    }
    TextLine time;
    ClearLine(time);
    AppendText(time, "TIME ");
    AppendFrameTime(time, LevelProgress.frames);
    DrawString(kTimerLeft, kFpsTop, time.text, kTimerColor);
}

void DrawGoalLines() {
    if (LevelProgress.itemCount == 0) {
        return;
    }
    TextLine items;
    ClearLine(items);
    AppendText(items, "ITEMS ");
    AppendCount(items, LevelProgress.itemsTaken, LevelProgress.itemCount);
    int32_t top = kGoalLineTop;
    DrawString(kTextLeft, top, items.text, kItemsColor);
    if ((LevelProgress.keysHeld & kGoldKeyBit) != 0) {
        top += kGoalLineSpacing;
        DrawString(kTextLeft, top, "GOLD KEY", kGoldKeyColor);
    }
    if ((LevelProgress.keysHeld & kSilverKeyBit) != 0) {
        top += kGoalLineSpacing;
        DrawString(kTextLeft, top, "SILVER KEY", kSilverKeyColor);
    }
}

}  // namespace

HudOptionsRecord HudOptions = kInitialHudOptions;

void DrawHud() {
    DrawString(kTextLeft, kTitleTop, hudTitle, kTitleColor);
    DrawString(kTextLeft, kFpsTop, fpsLabel, kFpsColor);
    DrawNumber(kFpsNumberLeft, kFpsTop, FrameClock.fpsValue, kFpsColor);
    DrawTimer();
    DrawGoalLines();
    FillBox(0, kHelpBarTop, kScreenWidth, kHelpBarHeight, kBackdropColor);
    DrawString(kTextLeft, kHelpLine1Top, HelpBarLine(0), kHelpLine1Color);
    DrawString(kTextLeft, kHelpLine2Top, HelpBarLine(1), kHelpLine2Color);
    DrawMinimap();
}

void DrawMinimap() {
    if (InputState.minimapVisible == 0) {
        return;
    }
    if (MinimapBox.drawn == 0 || std::memcmp(MinimapBox.grid, MapGrid, sizeof MinimapBox.grid) != 0) {
        DrawMinimapBox();
    }
    for (int32_t r = 0; r < kMinimapSize; ++r) {
        std::memcpy(Framebuffer + (kMinimapTop + r) * kScreenWidth + kMinimapLeft,
                    MinimapBox.pixels + r * kMinimapSize, kMinimapSize * sizeof(uint32_t));
    }
    const int32_t mx = kMinimapCellsLeft + (PlayerState.x >> kMinimapShift);
    const int32_t my = kMinimapCellsTop + (PlayerState.y >> kMinimapShift);
    FillBox(mx, my, kMarkerPixels, kMarkerPixels, kMarkerColor);
    // Measured from the marker's top-left pixel; the product rounds toward minus infinity.
    const int32_t a = PlayerState.angle & kAngleMask;
    PlotPixel(mx + FixedMul(CosTable[a], kFacingLength), my + FixedMul(SinTable[a], kFacingLength),
              kFacingColor);
}
