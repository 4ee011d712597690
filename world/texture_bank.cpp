// texture_bank.cpp -- the texture bank, its column-major copy and the eight textures computed at start-up
#include "world/texture_bank.h"

// Computes eight textures from per-texel formulas and keeps a transposed copy of the bank for
// drawing by column. Each formula maps a column u and row v to one colour, and a table pairs it
// with its slot. Generation writes only the bank, so RebuildTextureColumns has to run afterwards,
// or the column copy still holds the old texels.
TextureBankTexels TextureBank;
uint32_t TextureColumns[kTextureSlots * kTextureSize * kColumnTexels];

namespace {

using TexelFormula = uint32_t (*)(uint32_t u, uint32_t v);

// The coordinates turn signed first, so texels left of or above the centre give small negative
// differences. Callers compare with a squared radius: 36 means 6 texels.
uint32_t SquaredDistance(uint32_t u, uint32_t v, int32_t cu, int32_t cv) {
    const int32_t du = static_cast<int32_t>(u) - cu;
    const int32_t dv = static_cast<int32_t>(v) - cv;
    return static_cast<uint32_t>(du * du + dv * dv);
}

// Courses 16 texels high, bricks 32 long, every other course shifted by half a brick.
uint32_t BrickTexel(uint32_t u, uint32_t v) {
    if (v % 16 <= 1) {
        return 0x00555555u;
    }
    // In rows 16 to 31 the shift moves the joint: u = 16 gives t = 32, remainder 0, so mortar
    // falls mid-brick of the course above.
    const uint32_t t = (v & 16) != 0 ? u + 16 : u;
    if (t % 32 <= 1) {
        return 0x00555555u;
    }
    // Adds 0 to 28 to the lowest byte, 0x15, which cannot carry into the next channel.
    return 0x00852215u + 4 * ((u ^ v) & 7);
}

uint32_t PlankTexel(uint32_t u, uint32_t v) {
    if (u % 32 == 0) {
        return 0x00201005u;
    }
    return 0x00683A12u + 8 * (v & 3);
}

uint32_t StoneTileTexel(uint32_t u, uint32_t v) {
    if (u % 32 == 0 || v % 32 == 0) {
        return 0x00222222u;
    }
    return 0x00555555u + 4 * ((3 * u + v) & 15);
}

uint32_t MetalPlateTexel(uint32_t u, uint32_t v) {
    if (SquaredDistance(u, v, 10, 10) <= 16 || SquaredDistance(u, v, 118, 118) <= 16) {
        return 0x00A0B0C0u;
    }
    return 0x00606570u;
}

// The frame has no bottom edge: the leaf reaches the floor.
uint32_t DoorTexel(uint32_t u, uint32_t v) {
    if (u < 8 || u >= 120 || v < 8) {
        return 0x00333333u;
    }
    if (SquaredDistance(u, v, 100, 64) <= 36) {
        return 0x00FFD000u;
    }
    return 0x00502D15u;
}

uint32_t StripeTexel(uint32_t u, uint32_t) {
    return (u & 15) >= 8 ? 0x00408090u : 0x0070B0C0u;
}

uint32_t FramedPanelTexel(uint32_t u, uint32_t v) {
    if (u < 6 || u >= 122 || v < 6 || v >= 122) {
        return 0x00606060u;
    }
    const uint32_t t = (u + v) % 64;
    if (t < 4 || (t >= 24 && t < 28)) {
        return 0x00907050u;
    }
    return 0x00403020u;
}

uint32_t SpeckledStoneTexel(uint32_t u, uint32_t v) {
    const uint32_t a = 7 * u + 13 * v;
    // Folding a shifted copy into the sum breaks up the regular diagonals. For u = 1, v = 4, a is
    // 59 and b is (59 + 7) % 64 = 2, a dark speck.
    const uint32_t b = (a + (a >> 3)) % 64;
    if (b <= 2 || b == 40) {
        return 0x00555555u;
    }
    return 0x00D8D0C0u + ((u ^ v) & 3);
}

struct GeneratedSlot {
    int32_t slot;
    TexelFormula formula;
};

constexpr GeneratedSlot kGeneratedSlots[] = {
    {1, BrickTexel},   {2, PlankTexel},  {3, StoneTileTexel},   {4, MetalPlateTexel},
    {5, DoorTexel},    {7, StripeTexel}, {8, FramedPanelTexel}, {9, SpeckledStoneTexel},
};

}  // namespace

void GenerateTextures() {
    GenerateTexturesInto(TextureBank);
}

void GenerateTexturesInto(TextureBankTexels& bank) {
    for (const GeneratedSlot& generated : kGeneratedSlots) {
        uint32_t* texel = &bank[generated.slot * kTexelsPerSlot];
        for (uint32_t v = 0; v < kTextureSize; ++v) {
            for (uint32_t u = 0; u < kTextureSize; ++u) {
                *texel++ = generated.formula(u, v);
            }
        }
    }
}

void RebuildTextureColumns() {
    for (int32_t slot = 0; slot < kTextureSlots; ++slot) {
        const uint32_t* rows = TextureBank + slot * kTexelsPerSlot;
        for (int32_t u = 0; u < kTextureSize; ++u) {
            // Columns are 129 texels apart, not 128: slot 1, column 2 starts at (128 + 2) * 129 =
            // 16770.
            uint32_t* column = TextureColumns + (slot * kTextureSize + u) * kColumnTexels;
            for (int32_t v = 0; v < kTextureSize; ++v) {
                column[v] = rows[v * kTextureSize + u];
            }
            column[kTextureSize] = column[0];
        }
    }
}
