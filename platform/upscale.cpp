// upscale.cpp -- nearest-neighbour enlargement of a 32-bit picture by a whole factor into a bigger one
#include "platform/upscale.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t kShownBits = 0x00FFFFFFu;

// count whole blocks of Scale pixels, one per source pixel; a fixed Scale lets the compiler
// turn the block into one wide store.
template <int32_t Scale>
void ExpandBlocks(const uint32_t* source, int64_t count, uint32_t* out) {
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t pixel = source[i] & kShownBits;
        for (int32_t k = 0; k < Scale; ++k) {
            out[i * Scale + k] = pixel;
        }
    }
}

#if defined(__SSE2__)
// The engine's 4x, sixteen source pixels a round: each pixel broadcast into one 16-byte store.
template <>
void ExpandBlocks<4>(const uint32_t* source, int64_t count, uint32_t* out) {
    constexpr int64_t kLanes = 4;
    constexpr int64_t kRound = 4 * kLanes;
    const __m128i shown = _mm_set1_epi32(static_cast<int>(kShownBits));
    const uint32_t* const roundsEnd = source + count / kRound * kRound;
    auto* blocks = reinterpret_cast<__m128i*>(out);
    for (; source != roundsEnd; source += kRound, blocks += kRound) {
        for (int64_t part = 0; part < kRound / kLanes; ++part) {
            const __m128i four =
                _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + part * kLanes)), shown);
            __m128i* const block = blocks + part * kLanes;
            _mm_storeu_si128(block + 0, _mm_shuffle_epi32(four, 0x00));
            _mm_storeu_si128(block + 1, _mm_shuffle_epi32(four, 0x55));
            _mm_storeu_si128(block + 2, _mm_shuffle_epi32(four, 0xAA));
            _mm_storeu_si128(block + 3, _mm_shuffle_epi32(four, 0xFF));
        }
    }
    for (const uint32_t* const end = source + count % kRound; source != end; ++source, ++blocks) {
        _mm_storeu_si128(blocks, _mm_set1_epi32(static_cast<int>(*source & kShownBits)));
    }
}
#endif

void ExpandBlocksAnyScale(const uint32_t* source, int64_t count, int32_t scale, uint32_t* out) {
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t pixel = source[i] & kShownBits;
        for (int32_t k = 0; k < scale; ++k) {
            *out++ = pixel;
        }
    }
}

// Writes the enlarged pixels first..last - 1 of one source row (positions on the enlarged row,
// 0 at the picture's left edge) to out.
void ExpandRow(const uint32_t* source, int64_t first, int64_t last, int32_t scale, uint32_t* out) {
    int64_t position = first;
    // A block cut by the left edge of the target.
    while (position < last && position % scale != 0) {
        *out++ = source[position / scale] & kShownBits;
        ++position;
    }
    const int64_t firstBlock = position / scale;
    const int64_t blocks = std::max<int64_t>(last / scale - firstBlock, 0);
    switch (scale) {
    case 2: ExpandBlocks<2>(source + firstBlock, blocks, out); break;
    case 3: ExpandBlocks<3>(source + firstBlock, blocks, out); break;
    case 4: ExpandBlocks<4>(source + firstBlock, blocks, out); break;
    default: ExpandBlocksAnyScale(source + firstBlock, blocks, scale, out); break;
    }
    out += blocks * scale;
    position += blocks * scale;
    // A block cut by the right edge.
    while (position < last) {
        *out++ = source[position / scale] & kShownBits;
        ++position;
    }
}

}  // namespace

void UpscaleNearest(const UpscaleSource& source, int32_t scale, const UpscaleTarget& target,
                    int32_t offsetX, int32_t offsetY) {
    if (scale < 1 || source.width <= 0 || source.height <= 0) {
        return;
    }
    // The visible part of the enlarged picture, in target columns and rows.
    const int64_t left = std::max<int64_t>(offsetX, 0);
    const int64_t right = std::min<int64_t>(int64_t{offsetX} + int64_t{source.width} * scale, target.width);
    const int64_t top = std::max<int64_t>(offsetY, 0);
    const int64_t bottom = std::min<int64_t>(int64_t{offsetY} + int64_t{source.height} * scale, target.height);
    if (left >= right || top >= bottom) {
        return;
    }
    const size_t rowBytes = static_cast<size_t>(right - left) * sizeof(uint32_t);
    auto* targetBytes = reinterpret_cast<unsigned char*>(target.pixels);
    int64_t row = top;
    while (row < bottom) {
        const int64_t sourceRow = (row - offsetY) / scale;
        const int64_t blockEnd = std::min<int64_t>(offsetY + (sourceRow + 1) * scale, bottom);
        auto* written = reinterpret_cast<uint32_t*>(targetBytes + row * target.pitchBytes) + left;
        ExpandRow(source.pixels + sourceRow * source.width, left - offsetX, right - offsetX, scale, written);
        for (++row; row < blockEnd; ++row) {
            std::memcpy(reinterpret_cast<uint32_t*>(targetBytes + row * target.pitchBytes) + left, written,
                        rowBytes);
        }
    }
}
