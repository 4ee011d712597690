// level_preview.cpp -- draws the top-down picture of a level into pixels; no file format here
#include "tools/level/level_preview.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "overlay/font.h"
#include "tools/level/level_check.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"

namespace {

constexpr int32_t kCell = kPreviewCellPixels;
// The left margin holds the row numbers and the top margin the column numbers; both are in pixels
// before the picture is scaled.
constexpr int32_t kMarginLeft = 20;
constexpr int32_t kMarginTop = 12;
constexpr int32_t kMarginEnd = 4;
constexpr int32_t kWidth = kMarginLeft + kMapSize * kCell + kMarginEnd;
constexpr int32_t kHeight = kMarginTop + kMapSize * kCell + kMarginEnd;
constexpr int32_t kLabelEvery = 4;

// Colours are 0x00RRGGBB, the same channel order AverageColor and Lighter take apart.
constexpr uint32_t kBackground = 0x00101010u;
constexpr uint32_t kLabelColor = 0x00C0C0C0u;
constexpr uint32_t kGuideColor = 0x00404040u;
constexpr uint32_t kUnreachableColor = 0x00B03030u;
constexpr uint32_t kStartColor = 0x0040FF60u;
constexpr uint32_t kSpriteFrameColor = 0x00FFE040u;
constexpr uint32_t kClosedDoorFrameColor = 0x00FF9020u;
constexpr uint32_t kOpenDoorColor = 0x0060D0C0u;
constexpr uint32_t kExitColor = 0x00FFFFFFu;
constexpr uint32_t kGoldColor = 0x00FFD700u;
constexpr uint32_t kSilverColor = 0x00C0C0C0u;
constexpr uint32_t kItemColor = 0x0040C0FFu;
constexpr int32_t kSpriteSide = 8;  // pixels of a sprite of scale 1

// The unscaled picture, kWidth by kHeight, stored row by row. Later drawing overwrites earlier
// drawing, so the order of calls decides what stays visible.
class Canvas {
public:
    Canvas() : pixels_(static_cast<size_t>(kWidth * kHeight), kBackground) {}

    // Drops points outside the picture. The other drawing methods all end here, so they may be
    // given shapes that hang over an edge.
    void Plot(int32_t x, int32_t y, uint32_t color) {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
            pixels_[static_cast<size_t>(x + y * kWidth)] = color;
        }
    }

    void Fill(int32_t left, int32_t top, int32_t width, int32_t height, uint32_t color) {
        for (int32_t y = top; y < top + height; ++y) {
            for (int32_t x = left; x < left + width; ++x) {
                Plot(x, y, color);
            }
        }
    }

    // The one-pixel edges lie inside the given rectangle; to surround something without covering
    // it, pass a rectangle one pixel larger on each side.
    void Frame(int32_t left, int32_t top, int32_t width, int32_t height, uint32_t color) {
        Fill(left, top, width, 1, color);
        Fill(left, top + height - 1, width, 1, color);
        Fill(left, top, 1, height, color);
        Fill(left + width - 1, top, 1, height, color);
    }

    // A line two pixels thick, plotted at quarter-pixel steps.
    void Line(double x0, double y0, double x1, double y1, uint32_t color) {
        const double length = std::hypot(x1 - x0, y1 - y0);
        // The added 1 keeps the division by steps valid when both ends are the same point. A
        // length of 10 gives 41 steps.
        const int32_t steps = static_cast<int32_t>(length * 4) + 1;
        for (int32_t i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            // Floor, not a plain cast, so that coordinates below zero are not pulled towards zero.
            // The 2 x 2 block then extends right and down from the point.
            const int32_t x = static_cast<int32_t>(std::floor(x0 + (x1 - x0) * t));
            const int32_t y = static_cast<int32_t>(std::floor(y0 + (y1 - y0) * t));
            Fill(x, y, 2, 2, color);
        }
    }

    void Text(int32_t left, int32_t top, const std::string& text, uint32_t color) {
        for (size_t i = 0; i < text.size(); ++i) {
            // The cast to uint8_t keeps characters above 127 from giving a negative index where
            // char is signed.
            const uint8_t* glyph = FontTable + static_cast<uint8_t>(text[i]) * kGlyphHeight;
            for (int32_t row = 0; row < kGlyphHeight; ++row) {
                for (int32_t column = 0; column < 8; ++column) {
                    // The highest bit is the leftmost pixel. Clear bits are not plotted, so what
                    // lies under the text shows through; characters advance 7 pixels although a
                    // glyph row has 8 bits.
                    if ((glyph[row] & (0x80u >> column)) != 0) {
                        Plot(left + static_cast<int32_t>(i) * 7 + column, top + row, color);
                    }
                }
            }
        }
    }

    std::vector<uint32_t>& pixels() { return pixels_; }

private:
    std::vector<uint32_t> pixels_;
};

// The average of a slot's texels, the colour key left out; black for a slot of key alone.
uint32_t AverageColor(const uint32_t* textures, int32_t slot) {
    // The slots lie one after another in `textures`. The mask keeps the slot number within its
    // range, so `textures` must hold every slot the mask can give.
    const uint32_t* texels = textures + static_cast<size_t>(slot & kTextureSlotMask) * kTexelsPerSlot;
    uint64_t sums[3] = {0, 0, 0};
    uint64_t count = 0;
    for (int32_t i = 0; i < kTexelsPerSlot; ++i) {
        if (texels[i] == kColorKey) {
            continue;
        }
        sums[0] += (texels[i] >> 16) & 0xFF;
        sums[1] += (texels[i] >> 8) & 0xFF;
        sums[2] += texels[i] & 0xFF;
        ++count;
    }
    // Without this a slot made of the colour key alone would divide by zero.
    if (count == 0) {
        return 0;
    }
    return static_cast<uint32_t>((sums[0] / count) << 16 | (sums[1] / count) << 8 | sums[2] / count);
}

// A third of the way to white: the edge that shows a dark wall on a dark floor.
uint32_t Lighter(uint32_t color) {
    uint32_t result = 0;
    for (int32_t shift = 0; shift <= 16; shift += 8) {
        const uint32_t channel = (color >> shift) & 0xFF;
        // Channel 0 becomes 85, 100 becomes 151 and 255 stays 255, so a channel cannot spill into
        // the next one.
        result |= (channel + (255 - channel) / 3) << shift;
    }
    return result;
}

// A door is a bar across its passage, upright when the way runs left to right: a closed one
// filled with its texture's colour, an open one an outline.
void DrawDoor(Canvas& canvas, const LevelImage& level, int32_t x, int32_t y, uint32_t color) {
    const int32_t left = PreviewCellLeft(x);
    const int32_t top = PreviewCellTop(y);
    // Both side neighbours must be passable for an upright bar; any other door lies flat, one with
    // a single open side neighbour among them.
    const bool upright = IsPassable(level, x - 1, y) && IsPassable(level, x + 1, y);
    const int32_t code = CellAt(level, x, y);
    const int32_t thick = 6;
    // Centres the bar across the cell, leaving the same space on both sides of its thickness.
    const int32_t across = (kCell - thick) / 2;
    const int32_t barLeft = upright ? left + across : left;
    const int32_t barTop = upright ? top : top + across;
    const int32_t barWidth = upright ? thick : kCell;
    const int32_t barHeight = upright ? kCell : thick;
    // A locked door is framed in its key's colour.
    const uint8_t lock = level.goals.cellMarks[static_cast<size_t>(x + y * kMapSize)];
    // Silver is also what an unlocked door gets here, which does no harm because lockColor is used
    // only when `locked` is true.
    const uint32_t lockColor = lock == kMarkGoldLock ? kGoldColor : kSilverColor;
    const bool locked = lock == kMarkGoldLock || lock == kMarkSilverLock;
    if (code == kCellDoorClosed) {
        canvas.Fill(barLeft, barTop, barWidth, barHeight, color);
        canvas.Frame(barLeft, barTop, barWidth, barHeight, locked ? lockColor : kClosedDoorFrameColor);
    } else {
        // The inside of an open door is left alone, so the floor DrawCells painted first stays
        // visible through it.
        canvas.Frame(barLeft, barTop, barWidth, barHeight, locked ? lockColor : kOpenDoorColor);
    }
}

void DrawCells(Canvas& canvas, const LevelImage& level, const uint32_t* textures) {
    // A stored 0 selects the engine's initial floor colour. The test covers the top byte, which is
    // then masked off, so 0xFF000000 gives a black floor.
    const uint32_t floor =
        level.header.floorColor != 0 ? level.header.floorColor & 0x00FFFFFFu : kInitialSceneColors.floorColor;
    // Worked out once for the whole grid, before the loop, and indexed like the grid by x + y *
    // 32.
    const std::vector<bool> reachable = ReachableCells(level);
    for (int32_t y = 0; y < kMapSize; ++y) {
        for (int32_t x = 0; x < kMapSize; ++x) {
            const int32_t code = CellAt(level, x, y);
            const int32_t left = PreviewCellLeft(x);
            const int32_t top = PreviewCellTop(y);
            const bool door = code == kCellDoorClosed || code == kCellDoorOpen;
            // Doors are kept out of the wall branch because they are drawn as bars over floor.
            if (IsSolidCell(code) != 0 && !door) {
                const uint32_t wall = AverageColor(textures, code);
                canvas.Fill(left, top, kCell, kCell, wall);
                canvas.Frame(left, top, kCell, kCell, Lighter(wall));
                // A wall cell is finished here: it gets neither the unreachable pattern nor an
                // exit frame, even if it carries the exit mark.
                continue;
            }
            canvas.Fill(left, top, kCell, kCell, floor);
            if (!reachable[static_cast<size_t>(x + y * kMapSize)]) {
                for (int32_t py = 0; py < kCell; ++py) {
                    for (int32_t px = 0; px < kCell; ++px) {
                        // Diagonal stripes, one pixel in four along each row, so the floor colour
                        // can still be seen between them. They go down before the door bar, which
                        // covers them.
                        if ((px + py) % 4 == 0) {
                            canvas.Plot(left + px, top + py, kUnreachableColor);
                        }
                    }
                }
            }
            if (door) {
                DrawDoor(canvas, level, x, y, AverageColor(textures, kCellDoorClosed));
            }
            // Drawn last and one pixel inside the cell, so the exit frame shows over the stripes
            // and a door's bar.
            if (level.goals.cellMarks[static_cast<size_t>(x + y * kMapSize)] == kMarkExit) {
                canvas.Frame(left + 1, top + 1, kCell - 2, kCell - 2, kExitColor);
            }
        }
    }
}

// Lines and numbers at every fourth row and column.
void DrawCoordinates(Canvas& canvas) {
    for (int32_t i = 0; i < kMapSize; i += kLabelEvery) {
        const std::string label = std::to_string(i);
        // Characters are 7 pixels apart and the last one's gap is not counted: "8" is 6 wide and
        // "28" is 13.
        const int32_t labelWidth = static_cast<int32_t>(label.size()) * 7 - 1;
        canvas.Text(PreviewCellLeft(i) + (kCell - labelWidth) / 2, 2, label, kLabelColor);
        // Row numbers are aligned at their right end, 3 pixels before the grid: one digit starts
        // at x = 11, two digits at 4.
        canvas.Text(kMarginLeft - 3 - labelWidth, PreviewCellTop(i) + (kCell - kGlyphHeight) / 2 + 1,
                    label, kLabelColor);
        // No guide is drawn along the grid's own left and top edges. The others cover the first
        // pixel column or row of their cells.
        if (i > 0) {
            canvas.Fill(PreviewCellLeft(i), kMarginTop, 1, kMapSize * kCell, kGuideColor);
            canvas.Fill(kMarginLeft, PreviewCellTop(i), kMapSize * kCell, 1, kGuideColor);
        }
    }
}

// Scenery in the sprites' frame colour, items and keys in colours of their own.
uint32_t SpriteFrameColor(uint8_t kind) {
    switch (kind) {
    case kSpriteItem:
        return kItemColor;
    case kSpriteGoldKey:
        return kGoldColor;
    case kSpriteSilverKey:
        return kSilverColor;
    default:
        return kSpriteFrameColor;
    }
}

void DrawSprites(Canvas& canvas, const LevelImage& level, const uint32_t* textures) {
    for (size_t i = 0; i < level.sprites.size(); ++i) {
        const SpriteRecord& sprite = level.sprites[i];
        // The record's unit depends on the file version, so the version goes along and the result
        // is in world units either way.
        const auto [x, y] = SpriteWorldPosition(sprite, level.header.version);
        const double scale = sprite.scale == 0 ? 1.0 : sprite.scale / 65536.0;
        // A stored scale of 0 counts as 1. A scale of 98304 is 1.5 and gives 12 pixels; the limits
        // keep tiny sprites visible and huge ones within two cells.
        const int32_t side = std::clamp(static_cast<int32_t>(std::lround(kSpriteSide * scale)), 3,
                                        2 * kCell);
        // Widened to 64 bits because a position far outside the map times kCell may not fit 32. A
        // sprite two and a half cells from the left lands at 20 + 2.5 * kCell.
        const int64_t centreX = kMarginLeft + int64_t{x} * kCell / kCellSize;
        const int64_t centreY = kMarginTop + int64_t{y} * kCell / kCellSize;
        // Sprites wholly outside are skipped while the centre is still 64 bits wide, which makes
        // the casts below lossless. Those partly outside go on, and Plot clips them.
        if (centreX < -side || centreX > kWidth + side || centreY < -side || centreY > kHeight + side) {
            continue;
        }
        const int32_t left = static_cast<int32_t>(centreX) - side / 2;
        const int32_t top = static_cast<int32_t>(centreY) - side / 2;
        const uint32_t* texels =
            textures + static_cast<size_t>(sprite.texture & kTextureSlotMask) * kTexelsPerSlot;
        for (int32_t py = 0; py < side; ++py) {
            for (int32_t px = 0; px < side; ++px) {
                const uint32_t texel =
                    texels[(py * kTextureSize / side) * kTextureSize + px * kTextureSize / side];
                if (texel != kColorKey) {
                    canvas.Plot(left + px, top + py, texel);
                }
            }
        }
        // Kinds are matched to sprites by index, so removing or reordering sprites has to move
        // their kinds as well.
        const uint8_t kind = level.goals.spriteKinds[i];
        // One pixel outside the sprite's square on every side, so the frame hides none of its
        // texels.
        canvas.Frame(left - 1, top - 1, side + 2, side + 2, SpriteFrameColor(kind));
        // Items and keys have a frame twice as thick.
        if (kind != kSpriteScenery) {
            canvas.Frame(left - 2, top - 2, side + 4, side + 4, SpriteFrameColor(kind));
        }
    }
}

// An arrow through the start cell's middle in the facing direction; angle 0 faces +x (right),
// 128 faces +y (down).
void DrawStart(Canvas& canvas, const LevelImage& level) {
    // The 1 taken off offsets Line's 2 x 2 block, which grows right and down from its point, so
    // the stroke is centred on the cell.
    const double centreX = PreviewCellLeft(level.header.startCellX) + kCell / 2.0 - 1;
    const double centreY = PreviewCellTop(level.header.startCellY) + kCell / 2.0 - 1;
    // The mask wraps angles beyond one turn. At 128, a quarter turn, dx is 0 and dy is 1, which
    // points down because y grows downwards in the picture.
    const double turn = (level.header.startAngle & kAngleMask) * 2.0 * std::numbers::pi / kAngleCount;
    const double dx = std::cos(turn);
    const double dy = std::sin(turn);
    // Measured from the middle to each end, so the shaft is 0.9 of a cell long and stays inside
    // it.
    const double reach = kCell * 0.45;
    const double tipX = centreX + dx * reach;
    const double tipY = centreY + dy * reach;
    canvas.Line(centreX - dx * reach, centreY - dy * reach, tipX, tipY, kStartColor);
    // The two barbs are the backward direction turned by 0.6 radians either way. Facing right,
    // they run from the tip along (-0.83, -0.56) and (-0.83, 0.56).
    for (const double side : {0.6, -0.6}) {
        const double backX = -dx * std::cos(side) + dy * std::sin(side);
        const double backY = -dy * std::cos(side) - dx * std::sin(side);
        canvas.Line(tipX, tipY, tipX + backX * reach * 0.8, tipY + backY * reach * 0.8, kStartColor);
    }
}

}  // namespace

// Gives a pixel of the unscaled canvas; in a picture drawn at scale 2 the same cell starts at
// twice this value.
int32_t PreviewCellLeft(int32_t x) {
    return kMarginLeft + x * kCell;
}

int32_t PreviewCellTop(int32_t y) {
    return kMarginTop + y * kCell;
}

PreviewPicture DrawLevelPreview(const LevelImage& level, const uint32_t* textures, int32_t scale) {
    // Clamped first, since a scale of 0 would give an empty picture and a negative one a negative
    // size.
    scale = std::clamp(scale, 1, kPreviewMaxScale);
    Canvas canvas;
    // The cells fill the whole grid, so they must come first. Guide lines go over them, sprites
    // over the lines, and the start arrow on top, where a sprite in the start cell cannot hide it.
    DrawCells(canvas, level, textures);
    DrawCoordinates(canvas);
    DrawSprites(canvas, level, textures);
    DrawStart(canvas, level);
    PreviewPicture picture;
    picture.width = kWidth * scale;
    picture.height = kHeight * scale;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    const std::vector<uint32_t>& drawn = canvas.pixels();
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            // Each canvas pixel becomes a square of scale by scale pixels: at scale 3, columns 0
            // to 2 all read canvas column 0. No colours are blended.
            picture.pixels[static_cast<size_t>(x + y * picture.width)] =
                drawn[static_cast<size_t>(x / scale + (y / scale) * kWidth)];
        }
    }
    return picture;
}
