// walls.cpp -- one ray per column through the grid; textured, shaded wall slices and the depth buffer
#include "render/walls.h"

#include <algorithm>

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "render/shading.h"
#include "render/sprites.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"

namespace {

constexpr int32_t kCeilingPixels = kScreenWidth * kHorizonRow;
constexpr int32_t kScreenPixels = kScreenWidth * kScreenHeight;
// The ray length between two grid lines of one axis is this over |direction|: a cell's size
// in world units times Fixed16's one.
constexpr uint32_t kDeltaDistNumerator = static_cast<uint32_t>(kCellSize) * static_cast<uint32_t>(kFixedOne);
static_assert(kDeltaDistNumerator == 4194304u);
constexpr int32_t kCellOffsetMask = kCellSize - 1;
// A face is kCellSize world units wide and its texture kTextureSize columns: each unit along the
// face advances two texture columns, so a face shows every other column.
constexpr uint32_t kTextureColumnsPerUnit = kTextureSize / kCellSize;
// The first and last ray offsets from the view direction: rays run from angle - 48 to angle + 47.
constexpr int32_t kRayOffsets = kFieldOfView;
constexpr int32_t kFirstRayOffset = -kFieldOfView / 2;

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

// What one ray leaves for the columns it serves: the depth and the slice to draw. The texture
// row (texPos >> kFixedShift) runs from 0 to at most 128, in the last row of an unclipped slice whose
// height is a power of two: texels holds that row as row 0 again.
struct WallSlice {
    int32_t wallDistance;
    int32_t hitSide;
    int32_t drawTop;
    int32_t drawBottom;
    uint32_t texStep;
    uint32_t texPos;
    const uint32_t* texels;  // the texture column, top to bottom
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

// Sixteen pixels a round, which the compiler stores as a few wide writes; both halves of the
// screen are whole rounds.
constexpr int32_t kFillRound = 16;
static_assert(kCeilingPixels % kFillRound == 0 && kScreenPixels % kFillRound == 0);

void FillPixels(uint32_t* begin, uint32_t* end, uint32_t color) {
    for (uint32_t* pixel = begin; pixel != end; pixel += kFillRound) {
        for (int32_t k = 0; k < kFillRound; ++k) {
            pixel[k] = color;
        }
    }
}

void FillBackground() {
    FillPixels(Framebuffer, Framebuffer + kCeilingPixels, SceneColors.ceilingColor);
    FillPixels(Framebuffer + kCeilingPixels, Framebuffer + kScreenPixels, SceneColors.floorColor);
}

// The columns whose ray lies rayOffset angle units right of the view direction are those with
// col * 96 / 320 equal to it: rays are shared by runs of 4, 3 and 3 columns, which draw alike.
int32_t FirstColumnOfRay(int32_t rayOffsetIndex) {
    return (rayOffsetIndex * kScreenWidth + kRayOffsets - 1) / kRayOffsets;
}

WallSlice CastRay(int32_t rayOffset) {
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

    const uint32_t columnHeight = static_cast<uint32_t>(kWallScale) / static_cast<uint32_t>(wallDistance);
    const int32_t half = static_cast<int32_t>(columnHeight >> 1);
    const int32_t drawTop = std::max(kHorizonRow - half, 0);
    const int32_t drawBottom = std::min(kHorizonRow + half, kScreenHeight - 1);

    // The player's coordinate may sit anywhere in the 32-bit range: the sum wraps, only its low bits count.
    const uint32_t hitCoordinate =
        hit.hitSide == 0
            ? static_cast<uint32_t>(FixedMul(wallDistance, raySin)) + static_cast<uint32_t>(PlayerState.y)
            : static_cast<uint32_t>(FixedMul(wallDistance, rayCos)) + static_cast<uint32_t>(PlayerState.x);
    uint32_t texU = (hitCoordinate & kCellOffsetMask) * kTextureColumnsPerUnit;
    if ((hit.hitSide == 0 && rayCos > 0) || (hit.hitSide == 1 && raySin < 0)) {
        texU = kTextureMask - texU;
    }

    const uint32_t texStep = kTexStepNumerator / columnHeight;
    return {wallDistance,
            hit.hitSide,
            drawTop,
            drawBottom,
            texStep,
            static_cast<uint32_t>(drawTop - kHorizonRow + half) * texStep,
            TextureColumn(static_cast<uint32_t>(hit.hitCode), texU)};
}

// The darkening of a whole slice: the side halving and the distance rule are fixed per slice.
enum class SliceShade {
    kPlain,      // a face crossed on a vertical grid line, nearer than the fog
    kHalved,     // one halving: the other side near, or this side in the near fog
    kQuartered,  // both halvings: the other side in the near fog
    kFog,        // at or beyond the far fog every pixel is kFogColor: no texel is read
};

SliceShade ShadeOfSlice(const WallSlice& slice) {
    if (slice.wallDistance >= kFogFar) {
        return SliceShade::kFog;
    }
    const bool fogged = slice.wallDistance >= kFogNear;
    if (slice.hitSide == 1) {
        return fogged ? SliceShade::kQuartered : SliceShade::kHalved;
    }
    return fogged ? SliceShade::kHalved : SliceShade::kPlain;
}

template <SliceShade Shade>
uint32_t ShadeTexel(uint32_t texel) {
    if constexpr (Shade == SliceShade::kHalved) {
        return HalveColor(texel);
    } else if constexpr (Shade == SliceShade::kQuartered) {
        return HalveColor(HalveColor(texel));
    } else {
        return texel;
    }
}

// The slice of one ray into its Width neighbouring columns, the leftmost at column col.
template <int32_t Width, SliceShade Shade>
void DrawSlice(const WallSlice& slice, int32_t col) {
    uint32_t* pixel = Framebuffer + slice.drawTop * kScreenWidth + col;
    uint32_t* const end = Framebuffer + (slice.drawBottom + 1) * kScreenWidth + col;
    if constexpr (Shade == SliceShade::kFog) {
        for (; pixel != end; pixel += kScreenWidth) {
            for (int32_t k = 0; k < Width; ++k) {
                pixel[k] = kFogColor;
            }
        }
    } else {
        const uint32_t* const texels = slice.texels;
        const uint32_t texStep = slice.texStep;
        uint32_t texPos = slice.texPos;
        for (; pixel != end; pixel += kScreenWidth) {
            const uint32_t color = ShadeTexel<Shade>(texels[texPos >> kFixedShift]);
            for (int32_t k = 0; k < Width; ++k) {
                pixel[k] = color;
            }
            texPos += texStep;
        }
    }
}

template <int32_t Width>
void DrawSliceOfWidth(const WallSlice& slice, int32_t col) {
    switch (ShadeOfSlice(slice)) {
    case SliceShade::kPlain: DrawSlice<Width, SliceShade::kPlain>(slice, col); break;
    case SliceShade::kHalved: DrawSlice<Width, SliceShade::kHalved>(slice, col); break;
    case SliceShade::kQuartered: DrawSlice<Width, SliceShade::kQuartered>(slice, col); break;
    case SliceShade::kFog: DrawSlice<Width, SliceShade::kFog>(slice, col); break;
    }
}

}  // namespace

void RenderWalls() {
    FillBackground();
    for (int32_t ray = 0; ray < kRayOffsets; ++ray) {
        const WallSlice slice = CastRay(kFirstRayOffset + ray);
        const int32_t firstCol = FirstColumnOfRay(ray);
        const int32_t width = FirstColumnOfRay(ray + 1) - firstCol;
        for (int32_t col = firstCol; col < firstCol + width; ++col) {
            DepthBuffer[col] = slice.wallDistance;
        }
        if (width == 4) {
            DrawSliceOfWidth<4>(slice, firstCol);
        } else {
            DrawSliceOfWidth<3>(slice, firstCol);
        }
    }
    RenderSprites();
}
