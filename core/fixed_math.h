// fixed_math.h -- 16.16 fixed point, the one product rule, and the sine and cosine tables
#pragma once

#include <cstdint>

#include "core/engine_state.h"

// A signed value divided by 65536: 65536 is 1.0.
using Fixed16 = int32_t;

inline constexpr int32_t kFixedShift = 16;
inline constexpr Fixed16 kFixedOne = Fixed16{1} << kFixedShift;

// Exact 64-bit product, arithmetic shift right by 16 (rounds toward minus infinity), low 32 bits.
constexpr int32_t FixedMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(
        static_cast<uint64_t>((static_cast<int64_t>(a) * b) >> kFixedShift)));
}

// Entry i is sin / cos of i * pi / 256, times 65536, rounded to nearest. Angle a points along
// (CosTable[a], SinTable[a]); growing angles turn right.
extern Fixed16 SinTable[kAngleCount];
extern Fixed16 CosTable[kAngleCount];

void BuildTrigTables();
