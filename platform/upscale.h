// upscale.h -- nearest-neighbour enlargement of a 32-bit picture by a whole factor into a bigger one
#pragma once

#include <cstdint>

// The picture to enlarge: width x height pixels of 32 bits, rows one after another, top row first.
struct UpscaleSource {
    const uint32_t* pixels;
    int32_t width;
    int32_t height;
};

// Where it goes: a surface of 32-bit pixels whose rows lie pitchBytes apart (a multiple of 4).
struct UpscaleTarget {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
    int32_t pitchBytes;
};

// Each source pixel becomes a scale x scale block, the picture's top-left at (offsetX, offsetY) of
// the target; whatever falls outside the target is cut off and every other target pixel is left
// alone. Bits 24-31 are cleared, since they are never shown. Each target row of the picture is
// written once from its source row and copied for the other scale - 1 rows of the block.
// A scale below 1 draws nothing.
void UpscaleNearest(const UpscaleSource& source, int32_t scale, const UpscaleTarget& target,
                    int32_t offsetX, int32_t offsetY);
