// screenshot_png.cpp -- stb_image_write's PNG encoder over a static arena instead of the heap
#include "app/screenshot_png.h"

#include <cstring>

#include "core/engine_state.h"

namespace {

// stb's encoder allocates a filtered copy, a hash table with small growing lists and the output.
// For a 320 x 240 frame all of it, however noisy the picture, stays below 8 MiB; the tests check
// the peak on pure noise.
constexpr size_t kArenaBytes = 16u * 1024u * 1024u;
constexpr size_t kAlignment = 16;
constexpr int kRgbChannels = 3;

struct ArenaRecord {
    size_t used;
    size_t peak;
    alignas(kAlignment) uint8_t bytes[kArenaBytes];
};

ArenaRecord Arena;
uint8_t RgbPixels[kScreenWidth * kScreenHeight * kRgbChannels];

size_t AlignUp(size_t size) {
    return (size + kAlignment - 1) & ~(kAlignment - 1);
}

void* ArenaAllocate(size_t size) {
    const size_t rounded = AlignUp(size);
    if (rounded > kArenaBytes - Arena.used) {
        return nullptr;
    }
    void* block = Arena.bytes + Arena.used;
    Arena.used += rounded;
    if (Arena.used > Arena.peak) {
        Arena.peak = Arena.used;
    }
    return block;
}

// Blocks are never given back one by one: the whole arena is emptied before each encoding.
void* ArenaReallocate(void* block, size_t oldSize, size_t newSize) {
    void* grown = ArenaAllocate(newSize);
    if (grown != nullptr && block != nullptr) {
        std::memcpy(grown, block, oldSize < newSize ? oldSize : newSize);
    }
    return grown;
}

}  // namespace

#define STBIW_MALLOC(size) ArenaAllocate(size)
#define STBIW_REALLOC_SIZED(block, oldSize, newSize) ArenaReallocate(block, oldSize, newSize)
#define STBIW_FREE(block) static_cast<void>(block)
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

const uint8_t* EncodeScreenshotPng(const uint32_t* pixels, size_t& size) {
    for (int32_t i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        RgbPixels[i * kRgbChannels] = static_cast<uint8_t>(pixels[i] >> 16);
        RgbPixels[i * kRgbChannels + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        RgbPixels[i * kRgbChannels + 2] = static_cast<uint8_t>(pixels[i]);
    }
    Arena.used = 0;
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(RgbPixels, kScreenWidth * kRgbChannels,
                                               kScreenWidth, kScreenHeight, kRgbChannels, &length);
    size = png != nullptr ? static_cast<size_t>(length) : 0;
    return png;
}

size_t ScreenshotPngPeakBytes() {
    return Arena.peak;
}
