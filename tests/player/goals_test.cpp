// goals_test.cpp -- taking items and keys within reach, the exit cell, the level's frame count
#include <gtest/gtest.h>

#include <cstring>

#include "core/fixed_math.h"
#include "player/goals.h"
#include "tests/support/engine_reset.h"
#include "world/level_goals.h"
#include "world/map_grid.h"

namespace {

// Checks what UpdateGoals does with the player's position: it takes items and keys within reach,
// notes an exit cell and counts the frame. The tests place sprites or cell marks in LevelGoals,
// move PlayerState and read LevelProgress, all of them global and reset before each test.
// StartLevelProgress has to run after the sprites are placed, since it counts the items among
// them.
class GoalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        BuildTrigTables();
    }

    // An open floor with sprites of the given kinds at (x, 500) for x = 500, 700, 900, ...
    static void PlaceSprites(std::initializer_list<uint8_t> kinds) {
        spriteCount = 0;
        for (uint8_t kind : kinds) {
            SpriteList[spriteCount] = {500 + 200 * spriteCount, 500, 3, 0, 0, 0};
            LevelGoals.spriteKinds[spriteCount] = kind;
            ++spriteCount;
        }
        StartLevelProgress();
    }
};

}  // namespace

TEST_F(GoalsTest, AnItemWithinReachIsTakenOnce) {
    struct Case {
        int32_t dx, dy;
        bool taken;
    };
    // Reach is a straight-line distance: 22² + 22² = 968 is inside, 23² + 23² = 1058 outside,
    // though 23 along one axis alone would be near enough.
    const Case cases[] = {
        {0, 0, true},   {kItemReach, 0, true},  {0, -kItemReach, true},   {-22, 22, true},
        {23, 23, false}, {kItemReach + 1, 0, false}, {0, 1000, false},
    };
    for (const Case& c : cases) {
        SetUp();
        PlaceSprites({kSpriteItem});
        PlayerState = {500 + c.dx, 500 + c.dy, 0};
        UpdateGoals();
        // The second call finds the player still on the spot and must not count the item again.
        UpdateGoals();
        EXPECT_EQ(LevelProgress.taken[0], c.taken ? 1 : 0) << c.dx << ", " << c.dy;
        EXPECT_EQ(LevelProgress.itemsTaken, c.taken ? 1 : 0) << c.dx << ", " << c.dy;
        EXPECT_EQ(LevelProgress.itemCount, 1);
    }
}

TEST_F(GoalsTest, KeysAreItemsThatAreHeldByColourAndSceneryIsNeverTaken) {
    PlaceSprites({kSpriteScenery, kSpriteGoldKey, kSpriteSilverKey});
    EXPECT_EQ(LevelProgress.itemCount, 2);
    PlayerState = {500, 500, 0};
    UpdateGoals();
    EXPECT_EQ(LevelProgress.taken[0], 0);
    EXPECT_EQ(LevelProgress.itemsTaken, 0);
    // The sprites stand 200 units apart, so each move brings just one into reach, and the gold key
    // has to stay held at the next stop.
    PlayerState.x = 700;
    UpdateGoals();
    EXPECT_EQ(LevelProgress.keysHeld, kGoldKeyBit);
    PlayerState.x = 900;
    UpdateGoals();
    EXPECT_EQ(LevelProgress.keysHeld, kGoldKeyBit | kSilverKeyBit);
    EXPECT_EQ(LevelProgress.itemsTaken, 2);
}

TEST_F(GoalsTest, WalkingIntoAnExitCellEndsTheLevel) {
    LevelGoals.cellMarks[5 + 3 * kMapSize] = kMarkExit;
    struct Case {
        int32_t x, y;
        uint8_t reached;
    };
    // Cell (5, 3) covers x 320 to 383 and y 192 to 255, so its first and last units count and x =
    // 319 does not. The negative x lies off the grid and must not be taken for column 5.
    const Case cases[] = {
        {5 * 64, 3 * 64, 1},      {5 * 64 + 63, 3 * 64 + 63, 1}, {5 * 64 - 1, 3 * 64, 0},
        {5 * 64, 4 * 64, 0},      {-5 * 64, 3 * 64, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that an exit reached earlier cannot carry over; the mark itself
        // is in LevelGoals and stays.
        LevelProgress = kInitialLevelProgress;
        PlayerState = {c.x, c.y, 0};
        UpdateGoals();
        EXPECT_EQ(LevelProgress.exitReached, c.reached) << c.x << ", " << c.y;
    }
}

TEST_F(GoalsTest, EveryPlayedFrameCountsAndAFreshLevelStartsAtZero) {
    PlaceSprites({kSpriteItem});
    PlayerState = {500, 500, 0};
    for (int i = 0; i < 5; ++i) {
        UpdateGoals();
    }
    EXPECT_EQ(LevelProgress.frames, 5u);
    StartLevelProgress();
    EXPECT_EQ(LevelProgress.frames, 0u);
    EXPECT_EQ(LevelProgress.itemsTaken, 0);
    // The player still stands on the item, but only the next UpdateGoals would take it again.
    EXPECT_EQ(LevelProgress.taken[0], 0);
}
