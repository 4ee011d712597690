// reference_frame.cpp -- the plain per-pixel renderer the shipped wall, sprite and HUD passes must match
// Written for clarity, never for speed: every pixel goes through the clipped pixel store, every
// texel is read from the row-major bank, and every value wraps only where the engine lets it.
#include "tests/support/reference_frame.h"

#include <cstring>

#include "core/fixed_math.h"
#include "overlay/font.h"
#include "render/sprites.h"
#include "world/map_file.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"

namespace {

// Draws one whole frame from the engine's global state into the caller's ReferenceFrame.
// DrawReferenceFrame points Pixels at the caller's picture, then runs Walls, Sprites and Hud in
// that order: the walls cover the background and leave a depth for each column, the sprites are
// tested against those depths, and the HUD goes on top. The trig tables, map and texture bank have
// to be filled beforehand. Since the target is one shared pointer, two frames can't be drawn at
// the same time.
uint32_t* Pixels;

// Keeps the low 32 bits, going through unsigned types so that no signed sum overflows: 2147483648
// becomes -2147483648.
int32_t Wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Multiplies by a 16.16 fraction, where 65536 is one: 10 times 32768 gives 5. The shift rounds
// down, so -1 times 1 gives -1, not 0.
int32_t Mul16(int32_t a, int32_t b) {
    return Wrap((static_cast<int64_t>(a) * b) >> 16);
}

// Outside the map counts as wall, which is what ends a ray that leaves the grid; the loop in Walls
// has no other limit.
int32_t CellAt(int64_t x, int64_t y) {
    if (x < 0 || x >= 32 || y < 0 || y >= 32) {
        return 1;
    }
    return MapGrid[x + y * 32];
}

// Code 6 lets rays through like an empty cell, though the minimap still draws it.
bool Solid(int32_t code) {
    return code != 0 && code != 6;
}

// Clearing the lowest bit of each channel keeps it from sliding into the channel below: 0x00FF00
// gives 0x007F00, where a bare shift would give 0x007F80.
uint32_t Halve(uint32_t color) {
    return (color & 0x00FEFEFEu) >> 1;
}

// A distance of 349 keeps the colour, 350 halves it, and from 700 on the texture is gone and one
// flat grey is left.
uint32_t Shade(uint32_t color, int32_t distance) {
    if (distance < 350) {
        return color;
    }
    if (distance < 700) {
        return Halve(color);
    }
    return 0x00111111u;
}

// A slot holds 128 * 128 = 16384 texels in rows. The slot is masked here, but v and u have to be
// within 0 to 127 already.
uint32_t Texel(uint32_t slot, uint32_t v, uint32_t u) {
    return TextureBank[(slot & 15) * 16384 + v * 128 + u];
}

void Plot(int64_t x, int64_t y, uint32_t color) {
    if (x < 0 || x >= 320 || y < 0 || y >= 240) {
        return;
    }
    Pixels[y * 320 + x] = color;
}

void Fill(int64_t x, int64_t y, int64_t width, int64_t height, uint32_t color) {
    for (int64_t r = y; r < y + height; ++r) {
        if (r < 0) {
            continue;
        }
        if (r >= 240) {
            break;
        }
        for (int64_t c = x; c < x + width; ++c) {
            if (c < 0) {
                continue;
            }
            if (c >= 320) {
                break;
            }
            Pixels[r * 320 + c] = color;
        }
    }
}

void Outline(int64_t x, int64_t y, int64_t width, int64_t height, uint32_t color) {
    const int64_t right = x + width - 1;
    const int64_t bottom = y + height - 1;
    for (int64_t c = x; c <= right; ++c) {
        Plot(c, y, color);
        Plot(c, bottom, color);
    }
    for (int64_t r = y; r <= bottom; ++r) {
        Plot(x, r, color);
        Plot(right, r, color);
    }
}

// The highest bit is the leftmost pixel. Each set bit puts a black shadow one pixel right and down
// before its own colour; going left to right and downwards, a later set pixel covers a shadow that
// fell on it.
void Glyph(int64_t x, int64_t y, uint8_t code, uint32_t color) {
    for (int64_t r = 0; r < 8; ++r) {
        const uint8_t bits = FontTable[code * 8 + r];
        for (int64_t c = 0; c < 8; ++c) {
            if ((bits >> (7 - c)) & 1) {
                Plot(x + c + 1, y + r + 1, 0);
                Plot(x + c, y + r, color);
            }
        }
    }
}

void Text(int64_t x, int64_t y, const char* text, uint32_t color) {
    for (const char* p = text; *p != 0; ++p) {
        Glyph(x, y, static_cast<uint8_t>(*p), color);
        x += 8;
    }
}

// Digits are written backwards from the end of the buffer. The loop runs at least once, so 0
// prints as "0", and the ten digits of the largest value fit.
void Number(int64_t x, int64_t y, uint32_t value, uint32_t color) {
    char buffer[16];
    int position = 15;
    buffer[position] = 0;
    do {
        buffer[--position] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    Text(x, y, &buffer[position], color);
}

void Walls(ReferenceFrame& frame) {
    for (int i = 0; i < 38400; ++i) {
        Pixels[i] = SceneColors.ceilingColor;
    }
    for (int i = 38400; i < 76800; ++i) {
        Pixels[i] = SceneColors.floorColor;
    }
    const int32_t x = PlayerState.x;
    const int32_t y = PlayerState.y;
    const uint32_t angle = static_cast<uint32_t>(PlayerState.angle);
    for (int32_t col = 0; col < 320; ++col) {
        // The view spans 96 of the 512 angle steps: column 0 lies 48 steps before the view
        // direction and column 319 lies 47 after it. A negative offset wraps in unsigned
        // arithmetic, and the remainder is still right because 512 divides 2^32.
        const uint32_t rayAngle = (angle + static_cast<uint32_t>(col * 96 / 320 - 48)) % 512;
        const int32_t rayCos = CosTable[rayAngle];
        const int32_t raySin = SinTable[rayAngle];
        int64_t cellX = x >> 6;
        int64_t cellY = y >> 6;
        // The ray length needed to cross one cell: 4194304 is 64 * 65536, so a ray straight along
        // the axis needs 64. A cosine of 0 counts as 1, which avoids the division by zero and
        // makes this axis' crossings extremely far apart.
        const int32_t deltaDistX = static_cast<int32_t>(4194304u / (rayCos == 0 ? 1u : static_cast<uint32_t>(rayCos < 0 ? -rayCos : rayCos)));
        const int32_t deltaDistY = static_cast<int32_t>(4194304u / (raySin == 0 ? 1u : static_cast<uint32_t>(raySin < 0 ? -raySin : raySin)));
        int32_t stepX;
        int32_t stepY;
        int32_t sideDistX;
        int32_t sideDistY;
        // The first crossing is the matching part of a full cell. At x = 100 the cell starts at
        // 64, so the gap is 36 going left and 28 going right.
        if (rayCos < 0) {
            stepX = -1;
            sideDistX = static_cast<int32_t>(((x - cellX * 64) * deltaDistX) >> 6);
        } else {
            stepX = 1;
            sideDistX = static_cast<int32_t>((((cellX + 1) * 64 - x) * deltaDistX) >> 6);
        }
        if (raySin < 0) {
            stepY = -1;
            sideDistY = static_cast<int32_t>(((y - cellY * 64) * deltaDistY) >> 6);
        } else {
            stepY = 1;
            sideDistY = static_cast<int32_t>((((cellY + 1) * 64 - y) * deltaDistY) >> 6);
        }
        int32_t hitSide;
        int32_t hitCode;
        for (;;) {
            // On a tie the y side is stepped first; another choice would change which face is hit
            // at a corner.
            if (sideDistX < sideDistY) {
                sideDistX += deltaDistX;
                cellX += stepX;
                hitSide = 0;
            } else {
                sideDistY += deltaDistY;
                cellY += stepY;
                hitSide = 1;
            }
            hitCode = CellAt(cellX, cellY);
            if (Solid(hitCode)) {
                break;
            }
        }
        // The walk has already added the crossing after the hit, so one step is taken back.
        const int32_t rayLength = hitSide == 0 ? sideDistX - deltaDistX : sideDistY - deltaDistY;
        // The cosine of the ray's offset from the view direction turns length along the ray into
        // depth, without which flat walls would look curved. The minimum of 1 protects the
        // division below.
        int32_t wallDistance = Mul16(rayLength, CosTable[(rayAngle - angle) % 512]);
        if (wallDistance <= 1) {
            wallDistance = 1;
        }
        frame.depth[col] = wallDistance;
        // 15296 is 239 * 64, so a wall 64 units away is 239 rows high. The map is 2048 units
        // across, so distances stay far below 15296 and the height never reaches 0.
        const uint32_t columnHeight = 15296u / static_cast<uint32_t>(wallDistance);
        const int32_t half = static_cast<int32_t>(columnHeight >> 1);
        int32_t drawTop = 120 - half;
        if (drawTop < 0) {
            drawTop = 0;
        }
        int32_t drawBottom = 120 + half;
        if (drawBottom >= 240) {
            drawBottom = 239;
        }
        const uint32_t hit = hitSide == 0 ? static_cast<uint32_t>(Mul16(wallDistance, raySin)) + static_cast<uint32_t>(y)
                                          : static_cast<uint32_t>(Mul16(wallDistance, rayCos)) + static_cast<uint32_t>(x);
        // The low six bits are a place within a 64-unit cell; doubled, they cover the 128 texels
        // in steps of two, and mirrored they run from 127 down to 1.
        uint32_t texU = (hit & 63) * 2;
        if ((hitSide == 0 && rayCos > 0) || (hitSide == 1 && raySin < 0)) {
            texU = 127 - texU;
        }
        const uint32_t slot = static_cast<uint32_t>(hitCode) & 15;
        const uint32_t texStep = 8388608u / columnHeight;
        // Rows cut off above the screen still count: at distance 32 the height is 478 and half of
        // it 239, so drawing starts 119 rows into the texture.
        uint32_t texPos = static_cast<uint32_t>(drawTop - 120 + half) * texStep;
        // The bottom row is included, so a height of 64 draws 65 rows, 88 to 152. The last one
        // reaches texel row 128, which the mask turns into 0.
        for (int32_t r = drawTop; r <= drawBottom; ++r) {
            uint32_t color = Texel(slot, (texPos >> 16) & 127, texU);
            // Halved before the distance shading, so between 350 and 699 these faces are darkened
            // twice.
            if (hitSide == 1) {
                color = Halve(color);
            }
            Pixels[r * 320 + col] = Shade(color, wallDistance);
            texPos += texStep;
        }
    }
}

void Sprites(ReferenceFrame& frame) {
    if (spriteCount == 0) {
        return;
    }
    const uint32_t cameraAngle = (512u - static_cast<uint32_t>(PlayerState.angle)) % 512;
    const int32_t camCos = CosTable[cameraAngle];
    const int32_t camSin = SinTable[cameraAngle];
    for (int32_t i = 0; i < spriteCount; ++i) {
        const uint32_t dx = static_cast<uint32_t>(SpriteList[i].x) - static_cast<uint32_t>(PlayerState.x);
        const uint32_t dy = static_cast<uint32_t>(SpriteList[i].y) - static_cast<uint32_t>(PlayerState.y);
        // Unsigned squares wrap without undefined behaviour, and the sort follows the wrapped
        // values.
        frame.distanceSq[i] = dx * dx + dy * dy;
        frame.spriteOrder[i] = i;
    }
    for (int32_t i = 1; i < spriteCount; ++i) {
        const int32_t lifted = frame.spriteOrder[i];
        int32_t j = i - 1;
        // Farther sprites move to the front so that nearer ones are painted over them. The strict
        // comparison leaves sprites at equal distances in list order.
        while (j >= 0 && frame.distanceSq[frame.spriteOrder[j]] < frame.distanceSq[lifted]) {
            frame.spriteOrder[j + 1] = frame.spriteOrder[j];
            --j;
        }
        frame.spriteOrder[j + 1] = lifted;
    }
    for (int32_t p = 0; p < spriteCount; ++p) {
        const SpriteRecord& sprite = SpriteList[frame.spriteOrder[p]];
        const int32_t dx = Wrap(int64_t{sprite.x} - PlayerState.x);
        const int32_t dy = Wrap(int64_t{sprite.y} - PlayerState.y);
        const int32_t spriteDepth = Wrap(int64_t{Mul16(dx, camCos)} - Mul16(dy, camSin));
        // This drops what is behind or very close to the camera, and keeps the divisions by depth
        // below away from zero.
        if (spriteDepth <= 8) {
            continue;
        }
        const int32_t spriteLateral = Wrap(int64_t{Mul16(dx, camSin)} + Mul16(dy, camCos));
        // A sprite 50 units aside at depth 100 lands at 50 * 239 / 100 + 160 = 279. The product
        // wraps to 32 bits before it is divided, so the order of these steps matters.
        const int64_t screenX = int64_t{Wrap(int64_t{spriteLateral} * 239) / spriteDepth} + 160;
        // A scale of 0 stands for full size. At depth 64 the full size is 239, and a scale of
        // 32768 makes it 119.
        int32_t spriteSize = Mul16(static_cast<int32_t>(15296u / static_cast<uint32_t>(spriteDepth)),
                                   sprite.scale == 0 ? 65536 : sprite.scale);
        // A size that rounds down to 0, or a negative one, becomes a single pixel, so the texture
        // step never divides by zero.
        if (spriteSize <= 0) {
            spriteSize = 1;
        }
        const int64_t half = spriteSize >> 1;
        const int64_t spriteLeft = screenX - half;
        const int64_t spriteBottom = 120 + half;
        const int64_t spriteTop = spriteBottom - spriteSize;
        const int64_t firstCol = spriteLeft < 0 ? 0 : spriteLeft;
        const int64_t lastCol = spriteLeft + spriteSize - 1 >= 320 ? 319 : spriteLeft + spriteSize - 1;
        const int64_t firstRow = spriteTop < 0 ? 0 : spriteTop;
        // The bottom row is included while the columns stop one short of the full width: a size of
        // 64 covers 64 columns but 65 rows.
        const int64_t lastRow = spriteBottom >= 240 ? 239 : spriteBottom;
        if (firstCol > lastCol || firstRow > lastRow) {
            continue;
        }
        const uint32_t spriteStep = 8388608u / static_cast<uint32_t>(spriteSize);
        for (int64_t c = firstCol; c <= lastCol; ++c) {
            // At equal depth the wall wins.
            if (spriteDepth >= frame.depth[c]) {
                continue;
            }
            const uint32_t texU = ((static_cast<uint32_t>(c - spriteLeft) * spriteStep) >> 16) & 127;
            uint32_t texPos = static_cast<uint32_t>(firstRow - spriteTop) * spriteStep;
            for (int64_t r = firstRow; r <= lastRow; ++r) {
                const uint32_t texel = Texel(sprite.texture, (texPos >> 16) & 127, texU);
                // The colour key is tested before shading, which would change it and make the
                // background visible.
                if (texel != 0x00FF00FFu) {
                    Pixels[r * 320 + c] = Shade(texel, spriteDepth);
                }
                texPos += spriteStep;
            }
        }
    }
}

void Hud() {
    Text(10, 10, hudTitle, 0x00FFFF00u);
    Text(10, 24, fpsLabel, 0x0000FFFFu);
    Number(42, 24, FrameClock.fpsValue, 0x0000FFFFu);
    Fill(0, 215, 320, 25, 0x00101010u);
    Text(10, 218, helpLine1, 0x00FFFFFFu);
    Text(10, 228, helpLine2, 0x0000FF00u);
    if (InputState.minimapVisible == 0) {
        return;
    }
    // The frame is 66 pixels wide: 32 cells of 2 pixels and a border of one on both sides, so
    // cells start at 251, 11.
    Fill(250, 10, 66, 66, 0x00101010u);
    Outline(250, 10, 66, 66, 0x00FFD000u);
    for (int32_t cy = 0; cy < 32; ++cy) {
        for (int32_t cx = 0; cx < 32; ++cx) {
            const int32_t code = CellAt(cx, cy);
            if (code != 0) {
                Fill(251 + 2 * cx, 11 + 2 * cy, 2, 2, code == 6 ? 0x0000FF00u : code == 5 ? 0x00E0A000u : 0x00808080u);
            }
        }
    }
    // One minimap pixel stands for 32 world units, half a cell: x = 160 gives 251 + 5 = 256.
    const int64_t mx = 251 + (PlayerState.x >> 5);
    const int64_t my = 11 + (PlayerState.y >> 5);
    Fill(mx, my, 2, 2, 0x00FFFF00u);
    const uint32_t a = static_cast<uint32_t>(PlayerState.angle) & 511;
    // A red dot up to 6 pixels from the marker's corner shows the direction of view.
    Plot(mx + ((CosTable[a] * 6) >> 16), my + ((SinTable[a] * 6) >> 16), 0x00FF0000u);
}

}  // namespace

void DrawReferenceFrame(ReferenceFrame& frame) {
    Pixels = frame.pixels;
    // The order and distances start as copies of the engine's, because Sprites returns early
    // without sprites and otherwise writes just the first spriteCount entries; the rest has to
    // keep the engine's values.
    std::memcpy(frame.spriteOrder, SpriteOrder, sizeof frame.spriteOrder);
    for (int32_t i = 0; i < kMaxSprites; ++i) {
        frame.distanceSq[i] = SpriteList[i].distanceSq;
    }
    Walls(frame);
    Sprites(frame);
    Hud();
}
