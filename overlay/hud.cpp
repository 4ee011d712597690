// hud.cpp -- the heads-up display over the finished 3D picture: title, frame rate, help, minimap
#include "overlay/hud.h"

#include <cstdint>

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "overlay/primitives.h"
#include "overlay/text.h"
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

// The minimap box: a one-pixel frame around 32 x 32 cells of 2 x 2 pixels.
constexpr int32_t kMinimapLeft = 250;
constexpr int32_t kMinimapTop = 10;
constexpr int32_t kMinimapSize = 66;
constexpr int32_t kMinimapCellPixels = 2;
// World units per minimap pixel: 32, half a cell.
constexpr int32_t kMinimapShift = 5;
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

}  // namespace

void DrawHud() {
    DrawString(10, 10, hudTitle, kTitleColor);
    DrawString(10, 24, fpsLabel, kFpsColor);
    // The number starts in the label's trailing blank, right after the colon.
    DrawNumber(42, 24, FrameClock.fpsValue, kFpsColor);
    FillBox(0, 215, kScreenWidth, 25, kBackdropColor);
    DrawString(10, 218, helpLine1, kHelpLine1Color);
    DrawString(10, 228, helpLine2, kHelpLine2Color);
    DrawMinimap();
}

void DrawMinimap() {
    if (InputState.minimapVisible == 0) {
        return;
    }
    FillBox(kMinimapLeft, kMinimapTop, kMinimapSize, kMinimapSize, kBackdropColor);
    OutlineBox(kMinimapLeft, kMinimapTop, kMinimapSize, kMinimapSize, kFrameColor);
    const int32_t cellsLeft = kMinimapLeft + 1;
    const int32_t cellsTop = kMinimapTop + 1;
    for (int32_t cy = 0; cy < kMapSize; ++cy) {
        for (int32_t cx = 0; cx < kMapSize; ++cx) {
            const int32_t code = GetCell(cx, cy);
            if (code != kCellEmpty) {
                FillBox(cellsLeft + kMinimapCellPixels * cx, cellsTop + kMinimapCellPixels * cy,
                        kMinimapCellPixels, kMinimapCellPixels, CellColor(code));
            }
        }
    }
    const int32_t mx = cellsLeft + (PlayerState.x >> kMinimapShift);
    const int32_t my = cellsTop + (PlayerState.y >> kMinimapShift);
    FillBox(mx, my, 2, 2, kMarkerColor);
    // Measured from the marker's top-left pixel; the product rounds toward minus infinity.
    const int32_t a = PlayerState.angle & kAngleMask;
    PlotPixel(mx + FixedMul(CosTable[a], kFacingLength), my + FixedMul(SinTable[a], kFacingLength),
              kFacingColor);
}
