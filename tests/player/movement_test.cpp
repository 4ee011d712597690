// movement_test.cpp -- turning, the movement vector, probed axis steps and door use per press
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "core/fixed_math.h"
#include "player/input.h"
#include "player/poll_input.h"
#include "player/movement.h"
#include "tests/support/engine_reset.h"
#include "world/map_grid.h"

namespace {

// Key bits for HoldKeys.
constexpr uint32_t kForward = 1u << 0;
// The shift must equal the action's index in PlayerInputRecord::held, because HoldKeys uses the
// bit number as that index.
constexpr uint32_t kBackward = 1u << 1;
constexpr uint32_t kStrafeLeft = 1u << 2;
constexpr uint32_t kStrafeRight = 1u << 3;
constexpr uint32_t kTurnLeft = 1u << 4;
constexpr uint32_t kTurnRight = 1u << 5;
constexpr uint32_t kUse = 1u << 6;
constexpr uint32_t kRun = 1u << 7;

// A frame's input record holding `keys` (bit i is action i), applied as PollInput applies it.
void HoldKeys(uint32_t keys) {
    // The old record is saved before the current one is cleared. A key held in two successive
    // calls therefore appears in both records, which is how a held use key is told from a new
    // press.
    PlayerInput.previous = PlayerInput.current;
    PlayerInput.current = PlayerInputRecord{};
    PlayerInput.current.focused = 1;
    for (int32_t action = 0; action < kInputActionCount; ++action) {
        PlayerInput.current.held[action] = ((keys >> action) & 1u) != 0 ? 1 : 0;
    }
    ApplyInput();
}

// Fills the whole column, so that a sliding player cannot get round the wall.
void FillColumn(int32_t column, int32_t code) {
    for (int32_t row = 0; row < kMapSize; ++row) {
        SetCell(column, row, code);
    }
}

void FillRow(int32_t row, int32_t code) {
    for (int32_t column = 0; column < kMapSize; ++column) {
        SetCell(column, row, code);
    }
}

// The centre of cell (16, 16), far from the edges of an empty grid.
constexpr int32_t kMiddle = 16 * kCellSize + 32;

// The trig tables are built after the reset, and before a test calls UpdatePlayer, whose steps
// depend on them.
class MovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        BuildTrigTables();
    }
};

}  // namespace

TEST_F(MovementTest, SampleVectors) {
    struct Case {
        int32_t angle;
        uint32_t keys;
        int32_t dx, dy;
    };
    // A step is 3 units, or 6 when running, rounded down per axis: at angle 64 it is 2.12, giving
    // 2, and at 320 it is -2.12, giving -3. Terms are rounded before they are added, so both
    // strafe keys at angle 64 give (2, -3) + (-3, 2) = (-1, -1) and do not cancel. Forward with
    // strafe is not shortened to the length of one step.
    const Case cases[] = {
        {0, kForward, 3, 0},
        {0, kForward | kRun, 6, 0},
        {64, kForward, 2, 2},
        {320, kForward, -3, -3},
        {64, kBackward, -2, -2},
        {320, kBackward, 3, 3},  // the forward term negated, not the term of angle 64
        {0, kStrafeLeft, 0, -3},
        {0, kStrafeRight, 0, 3},
        {0, kForward | kStrafeRight, 3, 3},
        {64, kStrafeLeft | kStrafeRight, -1, -1},
        {64, kForward | kRun, 4, 4},
    };
    for (const Case& c : cases) {
        PlayerState = {kMiddle, kMiddle, c.angle};
        HoldKeys(c.keys);
        UpdatePlayer();
        EXPECT_EQ(PlayerState.x - kMiddle, c.dx) << "angle " << c.angle << " keys " << c.keys;
        EXPECT_EQ(PlayerState.y - kMiddle, c.dy) << "angle " << c.angle << " keys " << c.keys;
        EXPECT_EQ(PlayerState.angle, c.angle);
    }
}

// Backward is the forward term negated after rounding, so the two add up to zero. Taking the term
// of the opposite angle instead would leave a drift: 2 - 3 = -1 on both axes at angle 64.
TEST_F(MovementTest, ForwardAndBackwardCancelAtEveryAngle) {
    for (uint32_t run : {0u, kRun}) {
        for (int32_t angle = 0; angle < kAngleCount; ++angle) {
            PlayerState = {kMiddle, kMiddle, angle};
            HoldKeys(kForward | kBackward | run);
            UpdatePlayer();
            ASSERT_EQ(PlayerState.x, kMiddle) << "angle " << angle;
            ASSERT_EQ(PlayerState.y, kMiddle) << "angle " << angle;
        }
    }
}

TEST_F(MovementTest, TurningWrapsAndCancels) {
    struct Case {
        int32_t angle;
        uint32_t keys;
        int32_t expected;
    };
    // A turn is 4 units and the result is kept in 0..511: 2 - 4 = -2 becomes 510. The extreme
    // angles need wrapping arithmetic, as INT32_MAX + 4 would overflow a signed int. Even with
    // both keys held the stored angle is brought into range, so INT32_MAX becomes 511.
    const Case cases[] = {
        {2, kTurnLeft, 510},
        {510, kTurnRight, 2},
        {100, kTurnLeft, 96},
        {100, kTurnRight, 104},
        {100, kTurnLeft | kTurnRight, 100},
        {0, kTurnLeft | kTurnRight, 0},
        {INT32_MIN, kTurnLeft, 508},
        {INT32_MAX, kTurnRight, 3},
        {INT32_MAX, kTurnLeft | kTurnRight, 511},
    };
    for (const Case& c : cases) {
        PlayerState = {kMiddle, kMiddle, c.angle};
        HoldKeys(c.keys);
        UpdatePlayer();
        EXPECT_EQ(PlayerState.angle, c.expected) << "from " << c.angle << " keys " << c.keys;
    }
}

TEST_F(MovementTest, DiagonalMoveSlidesAlongAWall) {
    struct Case {
        int32_t wallColumn, wallRow;  // -1: none
        int32_t x, y, angle;
        int32_t expectedX, expectedY;
    };
    // The axes are tried one by one, so a blocked one does not stop the other. A probe looks 16
    // units past the new position: from 1071 a step of 2 puts it at 1089, inside column 17, which
    // begins at 1088. Going down from 1040 by 3 it reaches 1021, inside column 15.
    const Case cases[] = {
        {17, -1, 1071, kMiddle, 64, 1071, kMiddle + 2},   // wall ahead in +x
        {15, -1, 1040, kMiddle, 192, 1040, kMiddle + 2},  // wall ahead in -x
        {-1, 17, kMiddle, 1071, 64, kMiddle + 2, 1071},   // wall ahead in +y
        {-1, 15, kMiddle, 1040, 320, kMiddle - 3, 1040},  // wall ahead in -y
    };
    for (const Case& c : cases) {
        // Removes the wall of the case before.
        std::memset(MapGrid, 0, sizeof MapGrid);
        if (c.wallColumn >= 0) {
            FillColumn(c.wallColumn, 1);
        }
        if (c.wallRow >= 0) {
            FillRow(c.wallRow, 1);
        }
        PlayerState = {c.x, c.y, c.angle};
        HoldKeys(kForward);
        UpdatePlayer();
        EXPECT_EQ(PlayerState.x, c.expectedX) << "angle " << c.angle;
        EXPECT_EQ(PlayerState.y, c.expectedY) << "angle " << c.angle;
    }
}

TEST_F(MovementTest, OpenDoorsLetThePlayerThroughAndOtherCodesBlock) {
    struct Case {
        int32_t code;
        int32_t expectedX;
    };
    // The step leads from 1071 to 1074 with the probe at 1090, in column 17. Only an empty cell or
    // an open door lets it pass; codes such as 21 and 255 block like a wall.
    const Case cases[] = {
        {kCellEmpty, 1074}, {kCellDoorOpen, 1074}, {kCellDoorClosed, 1071}, {1, 1071}, {21, 1071},
        {255, 1071},
    };
    for (const Case& c : cases) {
        SetCell(17, 16, c.code);
        PlayerState = {1071, kMiddle, 0};
        HoldKeys(kForward);
        UpdatePlayer();
        EXPECT_EQ(PlayerState.x, c.expectedX) << "code " << c.code;
    }
}

TEST_F(MovementTest, YStepProbesWithTheNewX) {
    // The x step carries the player into column 17, where the y probe meets the wall at
    // (17, 17); from the old column 16 it would have passed.
    SetCell(17, 17, 1);
    // The x step ends at 1089, with its own probe at 1105 in the open cell (17, 16). The y probe
    // at 1089 is then in row 17.
    PlayerState = {1087, 1071, 64};
    HoldKeys(kForward);
    UpdatePlayer();
    EXPECT_EQ(PlayerState.x, 1089);
    EXPECT_EQ(PlayerState.y, 1071);
}

// Each probe moves along one axis only, so neither touches the wall at (17, 17): the x probe falls
// in (17, 16) and the y probe in (16, 17). The player ends 15 units from the corner on both axes,
// less than the 16 kept from a face.
TEST_F(MovementTest, CornerCanBePassedCloserThanTheMargin) {
    SetCell(17, 17, 1);
    PlayerState = {1071, 1071, 64};
    HoldKeys(kForward);
    UpdatePlayer();
    EXPECT_EQ(PlayerState.x, 1073);
    EXPECT_EQ(PlayerState.y, 1073);
}

TEST_F(MovementTest, WalkingComesToRestShortOfAFace) {
    struct Case {
        int32_t angle;
        int32_t wallColumn, wallRow;  // -1: none, the grid edge is the face
        int32_t face;                 // world coordinate of the face on the axis of travel
        int32_t nearest, farthest;
    };
    // Toward a higher face a step of 3 needs the probe to stay below it, so walking stops 17 to 19
    // units away. Toward a lower face the probe may land exactly on it, which gives 16 to 18.
    const Case cases[] = {
        {0, 20, -1, 20 * 64, 17, 19},   {128, -1, 20, 20 * 64, 17, 19},
        {256, 12, -1, 13 * 64, 16, 18}, {384, -1, 12, 13 * 64, 16, 18},
        {0, -1, -1, 2048, 17, 19},      {128, -1, -1, 2048, 17, 19},
        {256, -1, -1, 0, 16, 18},       {384, -1, -1, 0, 16, 18},
    };
    for (const Case& c : cases) {
        std::memset(MapGrid, 0, sizeof MapGrid);
        if (c.wallColumn >= 0) {
            FillColumn(c.wallColumn, 1);
        }
        if (c.wallRow >= 0) {
            FillRow(c.wallRow, 1);
        }
        const bool alongX = c.angle == 0 || c.angle == 256;
        std::set<int32_t> restDistances;
        // With steps of 3, the three starting offsets cover each remainder, so each possible
        // resting distance must turn up once.
        for (int32_t start = 0; start < 3; ++start) {
            PlayerState = {kMiddle + (alongX ? start : 0), kMiddle + (alongX ? 0 : start), c.angle};
            HoldKeys(kForward);
            // 400 steps of 3 make 1200 units, more than the 1056 or so to the farthest face.
            for (int frame = 0; frame < 400; ++frame) {
                UpdatePlayer();
            }
            const int32_t along = alongX ? PlayerState.x : PlayerState.y;
            const int32_t across = alongX ? PlayerState.y : PlayerState.x;
            EXPECT_EQ(across, kMiddle);
            restDistances.insert(along > c.face ? along - c.face : c.face - along);
        }
        std::set<int32_t> expected;
        for (int32_t d = c.nearest; d <= c.farthest; ++d) {
            expected.insert(d);
        }
        EXPECT_EQ(restDistances, expected) << "angle " << c.angle << " face " << c.face;
    }
}

TEST_F(MovementTest, PlayerShutInADoorLeavesOnlyTowardAnOpenCell) {
    // The player's own cell (16, 16) is a closed door; of its neighbours +x and -y are open.
    SetCell(16, 16, kCellDoorClosed);
    SetCell(15, 16, 1);
    SetCell(16, 17, 1);
    struct Case {
        int32_t x, y, angle;
        int32_t expectedX, expectedY;
    };
    // The test is on the cell the probe reaches, not the one the player stands in. From the middle
    // the probe is at 1056 + 3 + 16 = 1075, still in the closed door, so nothing moves; from 1084
    // it is at 1103, in the open cell (17, 16).
    const Case cases[] = {
        {kMiddle, kMiddle, 0, kMiddle, kMiddle},    // probe still in the door cell
        {kMiddle, kMiddle, 384, kMiddle, kMiddle},
        {1084, kMiddle, 0, 1087, kMiddle},          // probe in the open cell (17, 16)
        {1029, kMiddle, 256, 1029, kMiddle},        // probe in the wall (15, 16)
        {kMiddle, 1028, 384, kMiddle, 1025},        // probe in the open cell (16, 15)
        {kMiddle, 1084, 128, kMiddle, 1084},        // probe in the wall (16, 17)
    };
    for (const Case& c : cases) {
        PlayerState = {c.x, c.y, c.angle};
        HoldKeys(kForward);
        UpdatePlayer();
        EXPECT_EQ(PlayerState.x, c.expectedX) << c.x << "," << c.y << " angle " << c.angle;
        EXPECT_EQ(PlayerState.y, c.expectedY) << c.x << "," << c.y << " angle " << c.angle;
    }
}

TEST_F(MovementTest, ExtremePositionsStayPutWithoutOverflow) {
    struct Case {
        int32_t x, y;
    };
    // Cells outside the grid block, and adding the step and the probe must not wrap round into it.
    // At INT32_MAX - 20 a walking probe of 19 still fits in 32 bits while a running one of 22 does
    // not. With only one coordinate outside, the other axis is blocked too, since its probe shares
    // the outside coordinate.
    const Case cases[] = {
        {65535 * 64 + 32, 65535 * 64 + 32},
        {INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN},
        {INT32_MAX, kMiddle},
        {kMiddle, INT32_MIN},
        {INT32_MAX - 10, kMiddle},
        {INT32_MIN + 10, kMiddle},
        {kMiddle, INT32_MAX - 20},
        {kMiddle, INT32_MIN + 20},
    };
    const uint32_t moves[] = {
        kForward, kBackward, kStrafeLeft, kStrafeRight, kForward | kStrafeLeft,
        kForward | kStrafeRight, kBackward | kStrafeLeft, kBackward | kStrafeRight,
    };
    for (const Case& c : cases) {
        for (uint32_t move : moves) {
            // The last combination also turns and presses use, so the door probe has to cope with
            // the same positions.
            for (uint32_t extra : {0u, kRun, kRun | kTurnLeft | kUse}) {
                for (int32_t angle = 0; angle < kAngleCount; angle += 8) {
                    PlayerState = {c.x, c.y, angle};
                    HoldKeys(move | extra);
                    UpdatePlayer();
                    ASSERT_EQ(PlayerState.x, c.x) << c.x << "," << c.y << " angle " << angle;
                    ASSERT_EQ(PlayerState.y, c.y) << c.x << "," << c.y << " angle " << angle;
                }
            }
        }
    }
}

TEST_F(MovementTest, DoorTogglesOncePerPress) {
    SetCell(3, 2, kCellDoorClosed);
    // The player stands in cell (2, 2) facing +x, with the door in the next cell.
    PlayerState = {160, 160, 0};
    // use held in each frame, and the door's code after that frame
    struct Frame {
        uint32_t keys;
        int32_t door;
    };
    const Frame frames[] = {
        {kUse, kCellDoorOpen},  {kUse, kCellDoorOpen},   {kUse, kCellDoorOpen},
        {kUse, kCellDoorOpen},  {0, kCellDoorOpen},      {kUse, kCellDoorClosed},
        {kUse, kCellDoorClosed}, {0, kCellDoorClosed},   {0, kCellDoorClosed},
        {kUse, kCellDoorOpen},  {0, kCellDoorOpen},      {kUse, kCellDoorClosed},
    };
    int frameNumber = 1;
    for (const Frame& f : frames) {
        HoldKeys(f.keys);
        UpdatePlayer();
        EXPECT_EQ(GetCell(3, 2), f.door) << "frame " << frameNumber;
        ++frameNumber;
    }
}

TEST_F(MovementTest, UseHeldWhileTurningToADoorDoesNotToggleIt) {
    SetCell(3, 2, kCellDoorClosed);
    // The press happens while facing away from the door, at an empty cell, and is used up there.
    // Once the player faces the door, use is already held in the previous record.
    PlayerState = {160, 160, 256};
    HoldKeys(kUse);
    UpdatePlayer();
    PlayerState.angle = 0;
    HoldKeys(kUse);
    UpdatePlayer();
    EXPECT_EQ(GetCell(3, 2), kCellDoorClosed);
}

TEST_F(MovementTest, DoorProbeUsesTheAngleAfterThisFramesTurn) {
    // At angle 126 the probe lies 1 unit right of the player, at 130 2 units left of them:
    // with the player 1 unit right of a column boundary only the turned probe reaches (1, 3).
    SetCell(1, 3, kCellDoorClosed);
    SetCell(2, 3, kCellDoorClosed);
    // The player is at x = 129. After the turn to 130 the probe is at 127, in column 1; with the
    // old angle it would be at 130, in column 2. Having a door in both cells shows which angle was
    // used.
    PlayerState = {2 * kCellSize + 1, 2 * kCellSize + 32, 126};
    HoldKeys(kUse | kTurnRight);
    UpdatePlayer();
    EXPECT_EQ(PlayerState.angle, 130);
    EXPECT_EQ(GetCell(1, 3), kCellDoorOpen);
    EXPECT_EQ(GetCell(2, 3), kCellDoorClosed);
}

TEST_F(MovementTest, TheRecordsTurnAddsToTheKeysTurnAndWraps) {
    struct Case {
        uint32_t keys;
        int32_t turn;
        int32_t startAngle;
        int32_t angle;
    };
    // The record's turn is added to the 4 units of a turn key: 4 + 3 = 7, and -4 + 1 = -3 gives
    // 509. Large values only count modulo 512, so INT32_MIN, a multiple of 512, leaves the angle
    // at 5.
    const Case cases[] = {
        {0, 0, 100, 100},
        {0, 7, 100, 107},
        {0, -7, 3, 508},
        {kTurnRight, 3, 0, 7},
        {kTurnLeft, 1, 0, 509},
        {0, 512 * 3 + 1, 10, 11},
        {0, INT32_MIN, 5, 5},
    };
    for (const Case& c : cases) {
        PlayerState = {kMiddle, kMiddle, c.startAngle};
        HoldKeys(c.keys);
        // Set after HoldKeys, which clears the current record.
        PlayerInput.current.turn = c.turn;
        UpdatePlayer();
        EXPECT_EQ(PlayerState.angle, c.angle) << c.turn;
    }
}
