// placement.h -- where a sound is heard from: loudness by distance, pan by the angle to the source
#pragma once

#include <cstdint>

struct StereoGains {
    int32_t left;   // 1/256
    int32_t right;
};

// Full loudness up to this distance (world units), then falling as the inverse of the distance
// (half as loud at twice as far), and nothing beyond kHearingDistance.
inline constexpr int32_t kFullLoudnessDistance = 96;
inline constexpr int32_t kHearingDistance = 1024;
// A source straight to one side plays on the far speaker at a quarter of its loudness.
inline constexpr int32_t kPanDepth = 192;

// The whole part of the square root of `value`.
uint32_t SquareRoot(uint64_t value);

// What a listener at (x, y) facing `angle` (engine angle units) hears of a source at
// (sourceX, sourceY); the side comes from the engine's sine and cosine tables.
StereoGains GainsFrom(int32_t x, int32_t y, int32_t angle, int32_t sourceX, int32_t sourceY);

// `gain` moved towards one side: `pan` from -256 (all left) to 256 (all right).
StereoGains Panned(int32_t gain, int32_t pan);
