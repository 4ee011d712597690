// walls.cpp -- one ray per column through the grid; textured, shaded wall slices and the depth buffer
#include "render/walls.h"

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "render/shading.h"
#include "render/sprites.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"

namespace {

constexpr int32_t kCeilingPixels = kScreenWidth * kHorizonRow;
constexpr int32_t kFloorPixels = kScreenWidth * kScreenHeight - kCeilingPixels;
// kCellSize * 65536: the ray length between two grid lines of one axis is this over |direction|.
constexpr uint32_t kDeltaDistNumerator = 4194304u;
constexpr int32_t kCellOffsetMask = kCellSize - 1;

// The ray's progress along one axis: which way it steps, the ray length between two crossings of
// that axis's grid lines, and the ray length to the next crossing.
struct AxisWalk {
    int32_t step;
    int32_t deltaDist;
    int32_t sideDist;
};

struct RayHit {
    int32_t hitSide;
    int32_t hitCode;
    int32_t rayLength;
};

// The offset inside the cell (position AND 63) equals position - cell * 64 and stays clear of the
// 32-bit limits for every position; the products are at most 64 * 4194304 = 2^28.
AxisWalk StartAxis(int32_t position, Fixed16 direction) {
    const uint32_t magnitude =
        direction < 0 ? 0u - static_cast<uint32_t>(direction) : static_cast<uint32_t>(direction);
    const int32_t deltaDist =
        static_cast<int32_t>(kDeltaDistNumerator / (magnitude == 0 ? 1u : magnitude));
    const int32_t offsetInCell = position & kCellOffsetMask;
    if (direction < 0) {
        return {-1, deltaDist, (offsetInCell * deltaDist) >> kCellShift};
    }
    return {1, deltaDist, ((kCellSize - offsetInCell) * deltaDist) >> kCellShift};
}

// Steps cell by cell until a solid cell; the start cell is never tested. Every cell outside the
// grid is solid, so a ray takes at most one step outside it and at most 33 steps per axis in all:
// the side distances stay below 2^28 + 66 * 2^22, and the ray length below 33 * 91.
RayHit TraceRay(int32_t cellX, int32_t cellY, AxisWalk walkX, AxisWalk walkY) {
    for (;;) {
        int32_t hitSide;
        if (walkX.sideDist < walkY.sideDist) {
            walkX.sideDist += walkX.deltaDist;
            cellX += walkX.step;
            hitSide = 0;
        } else {
            walkY.sideDist += walkY.deltaDist;
            cellY += walkY.step;
            hitSide = 1;
        }
        const int32_t hitCode = GetCell(cellX, cellY);
        if (IsSolidCell(hitCode)) {
            const AxisWalk& crossed = hitSide == 0 ? walkX : walkY;
            return {hitSide, hitCode, crossed.sideDist - crossed.deltaDist};
        }
    }
}

void FillBackground() {
    uint32_t* pixel = Framebuffer;
    const uint32_t ceiling = SceneColors.ceilingColor;
    const uint32_t floor = SceneColors.floorColor;
    for (int32_t i = 0; i < kCeilingPixels; ++i) {
        *pixel++ = ceiling;
    }
    for (int32_t i = 0; i < kFloorPixels; ++i) {
        *pixel++ = floor;
    }
}

void RenderColumn(int32_t col) {
    const int32_t rayOffset = col * kFieldOfView / kScreenWidth - kFieldOfView / 2;
    const uint32_t rayAngle =
        (static_cast<uint32_t>(PlayerState.angle) + static_cast<uint32_t>(rayOffset)) & kAngleMask;
    const Fixed16 rayCos = CosTable[rayAngle];
    const Fixed16 raySin = SinTable[rayAngle];

    const RayHit hit = TraceRay(PlayerState.x >> kCellShift, PlayerState.y >> kCellShift,
                                StartAxis(PlayerState.x, rayCos), StartAxis(PlayerState.y, raySin));

    // The cosine of the ray's offset from the view direction removes the fish-eye bend.
    int32_t wallDistance =
        FixedMul(hit.rayLength, CosTable[static_cast<uint32_t>(rayOffset) & kAngleMask]);
    if (wallDistance <= 1) {
        wallDistance = 1;
    }
    DepthBuffer[col] = wallDistance;

    const uint32_t columnHeight = static_cast<uint32_t>(kWallScale) / static_cast<uint32_t>(wallDistance);
    const int32_t half = static_cast<int32_t>(columnHeight >> 1);
    int32_t drawTop = kHorizonRow - half;
    if (drawTop < 0) {
        drawTop = 0;
    }
    int32_t drawBottom = kHorizonRow + half;
    if (drawBottom >= kScreenHeight) {
        drawBottom = kScreenHeight - 1;
    }

    // The player's coordinate may sit anywhere in the 32-bit range: the sum wraps, only its low bits count.
    const uint32_t hitCoordinate =
        hit.hitSide == 0
            ? static_cast<uint32_t>(FixedMul(wallDistance, raySin)) + static_cast<uint32_t>(PlayerState.y)
            : static_cast<uint32_t>(FixedMul(wallDistance, rayCos)) + static_cast<uint32_t>(PlayerState.x);
    uint32_t texU = (hitCoordinate & kCellOffsetMask) * 2;
    if ((hit.hitSide == 0 && rayCos > 0) || (hit.hitSide == 1 && raySin < 0)) {
        texU = kTextureMask - texU;
    }
    const uint32_t* slot = TextureSlot(static_cast<uint32_t>(hit.hitCode));

    const uint32_t texStep = kTexStepNumerator / columnHeight;
    uint32_t texPos = static_cast<uint32_t>(drawTop - kHorizonRow + half) * texStep;
    uint32_t* pixel = Framebuffer + drawTop * kScreenWidth + col;
    for (int32_t r = drawTop; r <= drawBottom; ++r) {
        uint32_t color = slot[((texPos >> 16) & kTextureMask) * kTextureSize + texU];
        if (hit.hitSide == 1) {
            color = HalveColor(color);
        }
        *pixel = ShadeByDistance(color, wallDistance);
        pixel += kScreenWidth;
        texPos += texStep;
    }
}

}  // namespace

void RenderWalls() {
    FillBackground();
    for (int32_t col = 0; col < kScreenWidth; ++col) {
        RenderColumn(col);
    }
    RenderSprites();
}
