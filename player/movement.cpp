// movement.cpp -- turning, the movement vector and the two probed axis steps
#include "player/movement.h"

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "player/doors.h"
#include "player/input.h"
#include "world/map_grid.h"

PlayerContactRecord PlayerContact = kInitialPlayerContact;

namespace {

constexpr int32_t kQuarterTurn = kAngleCount / 4;

// angle + delta reduced to 0..511; unsigned, so any stored angle turns without overflow.
int32_t TurnAngle(int32_t angle, int32_t delta) {
    return static_cast<int32_t>((static_cast<uint32_t>(angle) + static_cast<uint32_t>(delta)) &
                                static_cast<uint32_t>(kAngleMask));
}

struct Vector {
    int32_t dx;
    int32_t dy;
};

// One term of the movement vector: each axis rounded toward minus infinity on its own.
Vector Term(int32_t speed, int32_t angle) {
    const int32_t d = angle & kAngleMask;
    return {FixedMul(speed, CosTable[d]), FixedMul(speed, SinTable[d])};
}

// move + sign * term; backward subtracts the forward term rather than adding the opposite one.
Vector Add(Vector move, Vector term, int32_t sign) {
    return {move.dx + sign * term.dx, move.dy + sign * term.dy};
}

// Moves one coordinate by delta unless the probe point, collisionMargin beyond the new
// position in the direction of travel, lies in a solid cell. The sums are exact in 64 bits:
// a probe past either end of the 32-bit range is far outside the grid and blocks, so a
// coordinate is only ever replaced by a value near the grid.
int32_t StepAxis(int32_t position, int32_t delta, int32_t fixedCell, bool alongX) {
    const int64_t next = static_cast<int64_t>(position) + delta;
    const int32_t margin = MovementTuning.collisionMargin;
    const int64_t probe = delta >= 0 ? next + margin : next - margin;
    const int32_t probeCell = static_cast<int32_t>(probe >> kCellShift);
    const int32_t code = alongX ? GetCell(probeCell, fixedCell) : GetCell(fixedCell, probeCell);
    if (IsSolidCell(code)) {
        PlayerContact.blocked = 1;
        return position;
    }
    return static_cast<int32_t>(next);
}

}  // namespace

void UpdatePlayer() {
    if (InputState.turnLeft) {
        PlayerState.angle = TurnAngle(PlayerState.angle, -MovementTuning.turnSpeed);
    }
    if (InputState.turnRight) {
        PlayerState.angle = TurnAngle(PlayerState.angle, MovementTuning.turnSpeed);
    }
    // Mouse, pad and touch turn on top of the keys.
    PlayerState.angle = TurnAngle(PlayerState.angle, PlayerInput.current.turn);
    PlayerContact.blocked = 0;

    if (UseStarted()) {
        ToggleDoorAhead();
    }

    const int32_t speed = InputState.run ? MovementTuning.runSpeed : MovementTuning.walkSpeed;
    const int32_t angle = PlayerState.angle;
    Vector move{0, 0};
    if (InputState.forward) {
        move = Add(move, Term(speed, angle), 1);
    }
    if (InputState.backward) {
        move = Add(move, Term(speed, angle), -1);
    }
    if (InputState.strafeLeft) {
        move = Add(move, Term(speed, TurnAngle(angle, -kQuarterTurn)), 1);
    }
    if (InputState.strafeRight) {
        move = Add(move, Term(speed, TurnAngle(angle, kQuarterTurn)), 1);
    }
    if (move.dx == 0 && move.dy == 0) {
        return;
    }

    PlayerState.x = StepAxis(PlayerState.x, move.dx, PlayerState.y >> kCellShift, true);
    PlayerState.y = StepAxis(PlayerState.y, move.dy, PlayerState.x >> kCellShift, false);
}
