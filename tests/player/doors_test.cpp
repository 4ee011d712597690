// doors_test.cpp -- the door probe 60 units ahead and the two door codes it flips
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/fixed_math.h"
#include "player/doors.h"
#include "tests/support/engine_reset.h"
#include "world/level_goals.h"
#include "world/map_grid.h"

namespace {

class DoorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        BuildTrigTables();
    }
};

int32_t CountCells(int32_t code) {
    int32_t count = 0;
    for (uint8_t cell : MapGrid) {
        count += cell == code;
    }
    return count;
}

}  // namespace

TEST_F(DoorsTest, ProbeOffsetsMatchTable) {
    struct Case {
        int32_t angle, offsetX, offsetY;
    };
    const Case cases[] = {
        {0, 60, 0},     {64, 42, 42},   {128, 0, 60},  {256, -60, 0},
        {320, -43, -43}, {384, 0, -60}, {640, 0, 60},  {-384, 0, 60},
    };
    // The probe point is put on the first and on the last unit of cell (16, 16), so an
    // offset one unit off either way lands in a neighbour and leaves the door shut.
    const int32_t cellStart = 16 * kCellSize;
    const int32_t cellEnd = cellStart + kCellSize - 1;
    for (const Case& c : cases) {
        for (int32_t target : {cellStart, cellEnd}) {
            std::memset(MapGrid, 0, sizeof MapGrid);
            SetCell(16, 16, kCellDoorClosed);
            PlayerState = {target - c.offsetX, target - c.offsetY, c.angle};
            ToggleDoorAhead();
            EXPECT_EQ(GetCell(16, 16), kCellDoorOpen) << "angle " << c.angle << " target " << target;
            EXPECT_EQ(CountCells(kCellEmpty), kMapSize * kMapSize - 1) << "angle " << c.angle;
        }
    }
}

TEST_F(DoorsTest, OnlyDoorCodesChange) {
    struct Case {
        int32_t code, after;
    };
    const Case cases[] = {
        {0, 0}, {1, 1}, {4, 4}, {7, 7}, {21, 21}, {255, 255},
        {kCellDoorClosed, kCellDoorOpen}, {kCellDoorOpen, kCellDoorClosed},
    };
    for (const Case& c : cases) {
        SetCell(3, 2, c.code);
        PlayerState = {160, 160, 0};
        ToggleDoorAhead();
        EXPECT_EQ(GetCell(3, 2), c.after) << "code " << c.code;
    }
}

TEST_F(DoorsTest, TwoCallsInARowCloseTheDoorAgain) {
    SetCell(3, 2, kCellDoorClosed);
    PlayerState = {160, 160, 0};
    ToggleDoorAhead();
    EXPECT_EQ(GetCell(3, 2), kCellDoorOpen);
    ToggleDoorAhead();
    EXPECT_EQ(GetCell(3, 2), kCellDoorClosed);
}

TEST_F(DoorsTest, DoorOpenAroundThePlayerCanBeClosedOnThem) {
    SetCell(10, 5, kCellDoorOpen);
    PlayerState = {10 * kCellSize + 3, 5 * kCellSize + 32, 0};
    ToggleDoorAhead();
    EXPECT_EQ(GetCell(10, 5), kCellDoorClosed);
}

// Every probe below lands outside the 2048 x 2048 grid; the grid is all closed doors, so a probe
// taken for a cell inside it would open one. The positions near the ends of the 32-bit range are
// tried at every angle: 60 units either way keeps them far outside.
TEST_F(DoorsTest, ProbeOutsideTheGridChangesNothing) {
    std::memset(MapGrid, kCellDoorClosed, sizeof MapGrid);
    struct Case {
        int32_t x, y;
        std::vector<int32_t> angles;  // empty: every angle
    };
    const std::vector<Case> cases = {
        // In the last column, reaching past the edge: 2000 + 60, 2000 + 55 at 22.5 degrees.
        {2000, 1056, {0, 32, 480}},
        // In cell (0, 0): 20 - 60 = -40 lies in column (or row) -1, not 0.
        {20, 20, {256, 384, 320}},
        {-1, 1056, {128, 256, 384}},
        {1056, 2047, {64, 128, 192}},
        {65535 * 64 + 32, 65535 * 64 + 32, {}},
        {INT32_MAX, INT32_MAX, {}},
        {INT32_MAX - 30, 1056, {}},
        {INT32_MIN, INT32_MIN, {}},
        {1056, INT32_MIN + 30, {}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> angles = c.angles;
        if (angles.empty()) {
            for (int32_t angle = 0; angle < kAngleCount; ++angle) {
                angles.push_back(angle);
            }
        }
        for (int32_t angle : angles) {
            PlayerState = {c.x, c.y, angle};
            ToggleDoorAhead();
            ASSERT_EQ(CountCells(kCellDoorClosed), kMapSize * kMapSize)
                << c.x << "," << c.y << " angle " << angle;
        }
    }
}

// A locked door opens only for its key's colour; opened once it keeps no lock, so it then opens
// and closes like any door.
TEST_F(DoorsTest, ALockedDoorOpensOnlyWithItsKeyAndThenStaysUnlocked) {
    struct Case {
        uint8_t lock;
        uint8_t keys;
        bool opens;
    };
    const Case cases[] = {
        {kMarkGoldLock, 0, false},
        {kMarkGoldLock, kSilverKeyBit, false},
        {kMarkGoldLock, kGoldKeyBit, true},
        {kMarkSilverLock, kGoldKeyBit, false},
        {kMarkSilverLock, kGoldKeyBit | kSilverKeyBit, true},
    };
    for (const Case& c : cases) {
        SetUp();
        SetCell(3, 2, kCellDoorClosed);
        LevelGoals.cellMarks[3 + 2 * kMapSize] = c.lock;
        LevelProgress.keysHeld = c.keys;
        PlayerState = {160, 160, 0};
        ToggleDoorAhead();
        EXPECT_EQ(GetCell(3, 2), c.opens ? kCellDoorOpen : kCellDoorClosed) << int{c.lock};
        EXPECT_EQ(LevelProgress.refusedLock, c.opens ? 0 : c.lock) << int{c.lock};
        if (c.opens) {
            LevelProgress.keysHeld = 0;
            ToggleDoorAhead();
            ToggleDoorAhead();
            EXPECT_EQ(GetCell(3, 2), kCellDoorOpen);
            EXPECT_EQ(LevelProgress.refusedLock, 0);
        }
    }
}
