// level_preview_test.cpp -- the top-down picture of a level: reviewed golden pictures, and what
// each cell, door, sprite and the start look like in it
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/engine_reset.h"
#include "tests/support/golden_picture.h"
#include "tests/support/tool_run.h"
#include "tools/level/level_preview.h"
#include "tools/level/level_text.h"
#include "world/texture_bank.h"

namespace {

LevelImage TextLevel(const std::string& text) {
    LevelImage level;
    TextError error;
    EXPECT_TRUE(ParseLevelText(text, level, error)) << error.line << ": " << error.message;
    return level;
}

// Two rooms: the right one is behind a wall, reachable by no walk; an open door leads from it to
// a corridor that is just as unreachable. A large sprite stands in the right room.
constexpr const char kSplitRooms[] =
    "murvo-level 1\n"
    "start 1 1 east\n"
    "legend # 1\n"
    "sprite 6.5 2.5 texture 4 scale 2\n"
    "sprite 2.5 2.5 texture 8\n"
    "grid\n"
    "#########\n"
    "#...#...#\n"
    "#...+...#\n"
    "#...#...#\n"
    "#####-###\n"
    "#.......#\n"
    "#########\n"
    "end\n";

// The split rooms with the door in the middle bricked up.
std::string WalledRooms() {
    std::string text = kSplitRooms;
    const size_t door = text.find("#...+...#");
    return text.replace(door, 9, "#...#...#");
}

// For the picture: a room behind a closed door with a large sprite, and a sealed corridor with an
// open door that no walk reaches.
constexpr const char kRoomsAndCorridor[] =
    "murvo-level 1\n"
    "start 1 1 south\n"
    "legend # 1\n"
    "sprite 6.5 2.5 texture 4 scale 2\n"
    "sprite 2.5 2.5 texture 8\n"
    "grid\n"
    "#########\n"
    "#...#...#\n"
    "#...+...#\n"
    "#...#...#\n"
    "#########\n"
    "#...-...#\n"
    "#########\n"
    "end\n";

class LevelPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        GenerateTextures();
    }
    void TearDown() override { ResetEngineState(); }

    uint32_t PixelAt(const PreviewPicture& picture, int32_t x, int32_t y) const {
        return picture.pixels[static_cast<size_t>(x + y * picture.width)];
    }

    // How many pixels of cell (x, y) have `color`.
    int32_t CountInCell(const PreviewPicture& picture, int32_t x, int32_t y, uint32_t color) const {
        int32_t count = 0;
        for (int32_t py = 0; py < kPreviewCellPixels; ++py) {
            for (int32_t px = 0; px < kPreviewCellPixels; ++px) {
                count += PixelAt(picture, PreviewCellLeft(x) + px, PreviewCellTop(y) + py) == color;
            }
        }
        return count;
    }
};

constexpr uint32_t kUnreachable = 0x00B03030u;
constexpr uint32_t kStartArrow = 0x0040FF60u;

}  // namespace

TEST_F(LevelPreviewTest, ExampleLevelMatchesItsReviewedPicture) {
    const LevelImage level =
        TextLevel(ReadWholeFile(std::string(MURVO_SOURCE_DIR) + "/examples/levels/courtyard.txt"));
    const PreviewPicture picture = DrawLevelPreview(level, TextureBank, 1);
    ExpectMatchesGoldenPicture("preview_courtyard.png", picture.pixels.data(), picture.width,
                               picture.height, 1);
}

TEST_F(LevelPreviewTest, UnreachableCellsDoorsAndSpritesMatchTheirReviewedPicture) {
    const PreviewPicture picture = DrawLevelPreview(TextLevel(kRoomsAndCorridor), TextureBank, 2);
    ExpectMatchesGoldenPicture("preview_rooms_and_corridor.png", picture.pixels.data(), picture.width,
                               picture.height, 1);
}

TEST_F(LevelPreviewTest, OnlyCellsNoWalkFromTheStartReachesAreMarked) {
    const struct {
        const char* name;
        std::string text;
        int32_t cellX;
        int32_t cellY;
        bool marked;
    } cases[] = {
        {"the start's room", kSplitRooms, 2, 2, false},
        {"behind a closed door", kSplitRooms, 6, 2, false},
        {"beyond the open door", kSplitRooms, 3, 5, false},
        {"behind a wall", WalledRooms(), 7, 3, true},
        {"beyond an open door behind a wall", WalledRooms(), 3, 5, true},
        {"a wall", WalledRooms(), 4, 2, false},
    };
    for (const auto& c : cases) {
        const PreviewPicture picture = DrawLevelPreview(TextLevel(c.text), TextureBank, 1);
        EXPECT_EQ(CountInCell(picture, c.cellX, c.cellY, kUnreachable) > 0, c.marked) << c.name;
    }
}

TEST_F(LevelPreviewTest, WallsTakeTheirTexturesAverageColourWithoutTheColourKey) {
    // Slot 3 of a pack: half one colour, half the colour key.
    for (int32_t i = 0; i < kTexelsPerSlot; ++i) {
        TextureBank[3 * kTexelsPerSlot + i] = i % 2 == 0 ? 0x00204080u : kColorKey;
    }
    const PreviewPicture picture = DrawLevelPreview(
        TextLevel("murvo-level 1\nstart 1 1 east\nlegend s 3\ngrid\nsss\ns.s\nsss\nend\n"), TextureBank,
        1);
    EXPECT_EQ(PixelAt(picture, PreviewCellLeft(0) + 5, PreviewCellTop(0) + 5), 0x00204080u);
}

TEST_F(LevelPreviewTest, TheStartArrowPointsTheWayTheLevelFaces) {
    const struct {
        const char* facing;
        int32_t dx;
        int32_t dy;
    } cases[] = {{"east", 1, 0}, {"south", 0, 1}, {"west", -1, 0}, {"north", 0, -1}};
    for (const auto& c : cases) {
        const std::string text = std::string("murvo-level 1\nstart 2 2 ") + c.facing +
                                 "\nlegend # 1\ngrid\n#####\n#...#\n#...#\n#...#\n#####\nend\n";
        const PreviewPicture picture = DrawLevelPreview(TextLevel(text), TextureBank, 1);
        // The arrow's head has more ink on the facing side of the cell than on the other side.
        const int32_t middleX = PreviewCellLeft(2) + kPreviewCellPixels / 2;
        const int32_t middleY = PreviewCellTop(2) + kPreviewCellPixels / 2;
        int32_t ahead = 0;
        int32_t behind = 0;
        for (int32_t py = -kPreviewCellPixels / 2; py < kPreviewCellPixels / 2; ++py) {
            for (int32_t px = -kPreviewCellPixels / 2; px < kPreviewCellPixels / 2; ++px) {
                if (PixelAt(picture, middleX + px, middleY + py) != kStartArrow) {
                    continue;
                }
                const int32_t along = px * c.dx + py * c.dy;
                (along > 0 ? ahead : behind) += along != 0;
            }
        }
        EXPECT_GT(ahead, behind) << c.facing;
    }
}

// Exits are framed white; a locked door, a key and an item show their colours.
TEST_F(LevelPreviewTest, ExitsLocksItemsAndKeysShowTheirColours) {
    constexpr uint32_t kExit = 0x00FFFFFFu;
    constexpr uint32_t kGold = 0x00FFD700u;
    constexpr uint32_t kSilver = 0x00C0C0C0u;
    constexpr uint32_t kItem = 0x0040C0FFu;
    const PreviewPicture plain = DrawLevelPreview(TextLevel(kSplitRooms), TextureBank, 1);
    std::string text = kSplitRooms;
    text.replace(text.find("sprite 6.5 2.5 texture 4 scale 2"), 32, "sprite 6.5 2.5 texture 4 key gold");
    text.replace(text.find("sprite 2.5 2.5 texture 8"), 24, "sprite 2.5 2.5 texture 8 item\n"
                                                            "sprite 2.5 1.5 texture 8 key silver\n"
                                                            "exit 7 3\nlock 4 2 gold");
    const PreviewPicture goals = DrawLevelPreview(TextLevel(text), TextureBank, 1);
    EXPECT_EQ(CountInCell(plain, 7, 3, kExit), 0);
    EXPECT_GT(CountInCell(goals, 7, 3, kExit), 20);
    EXPECT_EQ(CountInCell(plain, 4, 2, kGold), 0);
    EXPECT_GT(CountInCell(goals, 4, 2, kGold), 20);
    EXPECT_GT(CountInCell(goals, 6, 2, kGold), 20);
    EXPECT_GT(CountInCell(goals, 2, 2, kItem), 20);
    EXPECT_GT(CountInCell(goals, 2, 1, kSilver), 20);
}

// Version 1 stores sprite positions in Fixed16: the same level in either version draws its
// sprites in the same place.
TEST_F(LevelPreviewTest, SpritesStandWhereTheGameShowsThemInEveryFileVersion) {
    std::string fixed = kSplitRooms;
    fixed.insert(fixed.find("start"), "file-version 1\n");
    const LevelImage fixedLevel = TextLevel(fixed);
    ASSERT_EQ(fixedLevel.header.version, kMapFileVersionFixed);
    const PreviewPicture whole = DrawLevelPreview(TextLevel(kSplitRooms), TextureBank, 1);
    EXPECT_EQ(DrawLevelPreview(fixedLevel, TextureBank, 1).pixels, whole.pixels);
    std::string none = kSplitRooms;
    none.erase(none.find("sprite"), none.find("grid") - none.find("sprite"));
    EXPECT_NE(DrawLevelPreview(TextLevel(none), TextureBank, 1).pixels, whole.pixels);
}

TEST_F(LevelPreviewTest, ScaleEnlargesEveryPixel) {
    const LevelImage level = TextLevel(kSplitRooms);
    const PreviewPicture one = DrawLevelPreview(level, TextureBank, 1);
    const PreviewPicture three = DrawLevelPreview(level, TextureBank, 3);
    ASSERT_EQ(three.width, 3 * one.width);
    ASSERT_EQ(three.height, 3 * one.height);
    for (int32_t y = 0; y < three.height; y += 7) {
        for (int32_t x = 0; x < three.width; x += 5) {
            ASSERT_EQ(PixelAt(three, x, y), PixelAt(one, x / 3, y / 3)) << x << ", " << y;
        }
    }
}
