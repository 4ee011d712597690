// sprites.cpp -- billboard sprites, farthest first, hidden column by column behind nearer walls
#include "render/sprites.h"

#include "core/fixed_math.h"
#include "render/shading.h"
#include "world/level_goals.h"
#include "world/map_file.h"
#include "world/texture_bank.h"

int32_t SpriteOrder[kMaxSprites];

namespace {

constexpr int32_t kCenterColumn = kScreenWidth / 2;

// Sprite positions come from the map file unchecked, so differences and sums of them wrap
// modulo 2^32 instead of overflowing.
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

void MeasureDistances() {
    for (int32_t i = 0; i < spriteCount; ++i) {
        const uint32_t dx = static_cast<uint32_t>(SpriteList[i].x) - static_cast<uint32_t>(PlayerState.x);
        const uint32_t dy = static_cast<uint32_t>(SpriteList[i].y) - static_cast<uint32_t>(PlayerState.y);
        SpriteList[i].distanceSq = dx * dx + dy * dy;
        SpriteOrder[i] = i;
    }
}

// Insertion sort into decreasing distanceSq; equal distances keep their index order, so of two
// sprites at the same distance the higher index is drawn later, over the other.
void SortFarthestFirst() {
    for (int32_t i = 1; i < spriteCount; ++i) {
        const int32_t lifted = SpriteOrder[i];
        const uint32_t liftedDistance = SpriteList[lifted].distanceSq;
        int32_t j = i - 1;
        while (j >= 0 && SpriteList[SpriteOrder[j]].distanceSq < liftedDistance) {
            SpriteOrder[j + 1] = SpriteOrder[j];
            --j;
        }
        SpriteOrder[j + 1] = lifted;
    }
}

// The clipped rectangle of one sprite and how its texture is walked.
struct SpriteColumns {
    int32_t spriteDepth;
    int32_t spriteLeft;
    int32_t firstCol;
    int32_t lastCol;
    int32_t firstRow;
    int32_t lastRow;
    uint32_t spriteStep;
    uint32_t firstTexPos;  // the same in every column
    uint32_t texture;
};

// The distance rule is fixed per sprite: every drawn texel is kept, halved, or kFogColor.
enum class SpriteShade {
    kPlain,
    kHalved,
    kFog,
};

template <SpriteShade Shade>
uint32_t ShadeSpriteTexel(uint32_t texel) {
    if constexpr (Shade == SpriteShade::kHalved) {
        return HalveColor(texel);
    } else if constexpr (Shade == SpriteShade::kFog) {
        return kFogColor;
    } else {
        return texel;
    }
}

// Columns hidden by a wall at the same or a smaller distance are skipped before any texel is read;
// key texels leave the pixel as it is.
template <SpriteShade Shade>
void DrawSpriteColumns(const SpriteColumns& sprite) {
    const int32_t rows = sprite.lastRow - sprite.firstRow + 1;
    for (int32_t c = sprite.firstCol; c <= sprite.lastCol; ++c) {
        if (sprite.spriteDepth >= DepthBuffer[c]) {
            continue;
        }
        const uint32_t texU =
            ((static_cast<uint32_t>(c - sprite.spriteLeft) * sprite.spriteStep) >> kFixedShift) & kTextureMask;
        const uint32_t* const texels = TextureColumn(sprite.texture, texU);
        const uint32_t step = sprite.spriteStep;
        uint32_t texPos = sprite.firstTexPos;
        uint32_t* pixel = Framebuffer + sprite.firstRow * kScreenWidth + c;
        // Two rows a round. The texture row runs from 0 to at most 128 (the last row of a sprite
        // whose size is a power of two), which texels holds as row 0 again.
        for (int32_t pairs = rows >> 1; pairs > 0; --pairs) {
            const uint32_t upper = texels[texPos >> kFixedShift];
            const uint32_t lower = texels[(texPos + step) >> kFixedShift];
            if (upper != kColorKey) {
                pixel[0] = ShadeSpriteTexel<Shade>(upper);
            }
            if (lower != kColorKey) {
                pixel[kScreenWidth] = ShadeSpriteTexel<Shade>(lower);
            }
            pixel += 2 * kScreenWidth;
            texPos += 2 * step;
        }
        if ((rows & 1) != 0) {
            const uint32_t texel = texels[texPos >> kFixedShift];
            if (texel != kColorKey) {
                *pixel = ShadeSpriteTexel<Shade>(texel);
            }
        }
    }
}

void DrawSprite(const SpriteRecord& sprite, Fixed16 camCos, Fixed16 camSin) {
    const int32_t dx = WrapSub(sprite.x, PlayerState.x);
    const int32_t dy = WrapSub(sprite.y, PlayerState.y);
    const int32_t spriteDepth = WrapSub(FixedMul(dx, camCos), FixedMul(dy, camSin));
    if (spriteDepth <= kSpriteNearLimit) {
        return;
    }
    const int32_t spriteLateral = WrapAdd(FixedMul(dx, camSin), FixedMul(dy, camCos));
    // A depth above 8 bounds the quotient well inside 32 bits, so the sum cannot overflow.
    const int32_t screenX = WrapMul(spriteLateral, kProjectionDistance) / spriteDepth + kCenterColumn;

    const Fixed16 scale = sprite.scale == 0 ? kFixedOne : sprite.scale;
    int32_t spriteSize = FixedMul(static_cast<int32_t>(static_cast<uint32_t>(kWallScale) /
                                                       static_cast<uint32_t>(spriteDepth)),
                                  scale);
    if (spriteSize <= 0) {
        spriteSize = 1;
    }
    // spriteSize is at most 1699 * 32768, screenX at most 2^31 / 9 + 160 from zero: no sum below overflows.
    const int32_t half = spriteSize >> 1;
    const int32_t spriteLeft = screenX - half;
    const int32_t spriteBottom = kHorizonRow + half;
    const int32_t spriteTop = spriteBottom - spriteSize;

    const int32_t firstCol = spriteLeft < 0 ? 0 : spriteLeft;
    int32_t lastCol = spriteLeft + spriteSize - 1;
    if (lastCol >= kScreenWidth) {
        lastCol = kScreenWidth - 1;
    }
    const int32_t firstRow = spriteTop < 0 ? 0 : spriteTop;
    const int32_t lastRow = spriteBottom >= kScreenHeight ? kScreenHeight - 1 : spriteBottom;
    if (firstCol > lastCol || firstRow > lastRow) {
        return;
    }

    const uint32_t spriteStep = kTexStepNumerator / static_cast<uint32_t>(spriteSize);
    const SpriteColumns columns{spriteDepth, spriteLeft, firstCol, lastCol, firstRow, lastRow,
                                spriteStep, static_cast<uint32_t>(firstRow - spriteTop) * spriteStep,
                                sprite.texture};
    if (spriteDepth < kFogNear) {
        DrawSpriteColumns<SpriteShade::kPlain>(columns);
    } else if (spriteDepth < kFogFar) {
        DrawSpriteColumns<SpriteShade::kHalved>(columns);
    } else {
        DrawSpriteColumns<SpriteShade::kFog>(columns);
    }
}

}  // namespace

void RenderSprites() {
    if (spriteCount == 0) {
        return;
    }
    const uint32_t cameraAngle = (0u - static_cast<uint32_t>(PlayerState.angle)) & kAngleMask;
    const Fixed16 camCos = CosTable[cameraAngle];
    const Fixed16 camSin = SinTable[cameraAngle];
    MeasureDistances();
    SortFarthestFirst();
    for (int32_t p = 0; p < spriteCount; ++p) {
        // An item or key the player has taken is gone from the picture.
        if (LevelProgress.taken[SpriteOrder[p]] == 0) {
            DrawSprite(SpriteList[SpriteOrder[p]], camCos, camSin);
        }
    }
}
