// fixed_math.cpp -- builds the trigonometric tables, the only floating point in the engine
#include "core/fixed_math.h"

#include <cmath>
#include <numbers>

Fixed16 SinTable[kAngleCount];
Fixed16 CosTable[kAngleCount];

void BuildTrigTables() {
    for (int32_t i = 0; i < kAngleCount; ++i) {
        const double theta = std::numbers::pi * i / 256.0;
        CosTable[i] = static_cast<Fixed16>(std::lround(std::cos(theta) * 65536.0));
        SinTable[i] = static_cast<Fixed16>(std::lround(std::sin(theta) * 65536.0));
    }
}
