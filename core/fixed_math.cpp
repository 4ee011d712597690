// fixed_math.cpp -- builds the trigonometric tables, the only floating point in the engine
#include "core/fixed_math.h"

#include <cmath>
#include <numbers>

Fixed16 SinTable[kAngleCount];
Fixed16 CosTable[kAngleCount];

namespace {

// Half a turn is pi radians; the entries are scaled to Fixed16 before rounding.
constexpr double kAnglesPerHalfTurn = kAngleCount / 2;
constexpr double kFixedOneReal = kFixedOne;

}  // namespace

void BuildTrigTables() {
    for (int32_t i = 0; i < kAngleCount; ++i) {
        const double theta = std::numbers::pi * i / kAnglesPerHalfTurn;
        CosTable[i] = static_cast<Fixed16>(std::lround(std::cos(theta) * kFixedOneReal));
        SinTable[i] = static_cast<Fixed16>(std::lround(std::sin(theta) * kFixedOneReal));
    }
}
