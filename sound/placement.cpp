// placement.cpp -- inverse-distance loudness and a linear pan, in integers
#include "sound/placement.h"

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "sound/mixer.h"

// Turns a listener's pose and a source's position into a left and a right gain, using integers
// only. GainsFrom takes the distance from SquareRoot, derives a gain from it and a pan from the
// side the source lies on, and Panned then lowers the far speaker. No state is kept between calls.
uint32_t SquareRoot(uint64_t value) {
    uint64_t root = 0;
    uint64_t bit = uint64_t{1} << 62;
    while (bit > value) {
        bit >>= 2;
    }
    while (bit != 0) {
        // For 10, the bit 4 fits and leaves 6 with root 4; then 4 + 1 fits and the root ends as 2
        // + 1 = 3.
        if (value >= root + bit) {
            value -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<uint32_t>(root);
}

StereoGains Panned(int32_t gain, int32_t pan) {
    const int32_t towardsRight = pan > 0 ? (pan < kUnityGain ? pan : kUnityGain) : 0;
    const int32_t towardsLeft = pan < 0 ? (pan > -kUnityGain ? -pan : kUnityGain) : 0;
    // At full pan the far side keeps 65536 - 256 * 192 = 16384 parts of 65536, so a gain of 256
    // becomes 64.
    return StereoGains{gain * (kUnityGain * kUnityGain - towardsRight * kPanDepth) /
                           (kUnityGain * kUnityGain),
                       gain * (kUnityGain * kUnityGain - towardsLeft * kPanDepth) /
                           (kUnityGain * kUnityGain)};
}

StereoGains GainsFrom(int32_t x, int32_t y, int32_t angle, int32_t sourceX, int32_t sourceY) {
    const int64_t dx = static_cast<int64_t>(sourceX) - x;
    const int64_t dy = static_cast<int64_t>(sourceY) - y;
    if (dx <= -kHearingDistance || dx >= kHearingDistance || dy <= -kHearingDistance ||
        dy >= kHearingDistance) {
        return StereoGains{0, 0};
    }
    const int32_t distance = static_cast<int32_t>(SquareRoot(static_cast<uint64_t>(dx * dx + dy * dy)));
    // The corners of the box above lie farther out: 1000 by 1000 is 1414 away.
    if (distance >= kHearingDistance) {
        return StereoGains{0, 0};
    }
    const int32_t gain = distance <= kFullLoudnessDistance
                             ? kUnityGain
                             : kUnityGain * kFullLoudnessDistance / distance;
    // The pan below divides by the distance.
    if (distance == 0) {
        return StereoGains{gain, gain};
    }
    // The source's offset along the listener's right hand, (-sin, cos) of the facing, over the
    // distance: the sine of the angle from the facing to the source.
    const int32_t a = angle & kAngleMask;
    const int64_t side = (dy * CosTable[a] - dx * SinTable[a]) >> kFixedShift;
    // The shift rounds down, so a side of -3 over a distance of 2 gives -384; Panned clamps it.
    const int32_t pan = static_cast<int32_t>(side * kUnityGain / distance);
    return Panned(gain, pan);
}
