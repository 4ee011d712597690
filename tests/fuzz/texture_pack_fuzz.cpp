// texture_pack_fuzz.cpp -- feeds arbitrary bytes to the texture pack loader as the pack file
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/engine_state.h"
#include "tests/fuzz/memory_file.h"
#include "world/texture_bank.h"
#include "world/texture_pack.h"

namespace {

// The report agrees with the bytes: as far as the header got, how many texel bytes arrived.
void CheckReport(const TexturePackReport& report, size_t size) {
    const size_t headerBytes = size < kTexturePackHeaderBytes ? size : kTexturePackHeaderBytes;
    const size_t texelBytes = size - headerBytes;
    switch (report.outcome) {
        case TexturePackOutcome::kLoaded:
            if (report.texelBytesRead != report.slotsInPack * kTextureSlotBytes ||
                texelBytes < report.texelBytesRead) {
                __builtin_trap();
            }
            break;
        case TexturePackOutcome::kCutShort:
            if (report.texelBytesRead != texelBytes ||
                texelBytes >= report.slotsInPack * kTextureSlotBytes) {
                __builtin_trap();
            }
            break;
        case TexturePackOutcome::kShortHeader:
            if (report.headerBytesRead != size || size >= kTexturePackHeaderBytes) {
                __builtin_trap();
            }
            break;
        case TexturePackOutcome::kCannotOpen:
            __builtin_trap();  // the memory file always opens
        default:
            if (report.texelBytesRead != 0) {
                __builtin_trap();
            }
    }
    if (report.slotsInPack > kTextureSlots) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetMemoryFile(texturePackPath, data, size);
    const int32_t result = LoadTexturePack();
    CheckMemoryFileClosed();
    // Whatever arrived past the header is in the bank, from its first byte on.
    const size_t texelBytes = size > 8 ? size - 8 : 0;
    const size_t checked = texelBytes < 64 ? texelBytes : 64;
    if (result == 1 && std::memcmp(TextureBank, data + 8, checked) != 0) {
        __builtin_trap();
    }
    if (result != 0 && result != 1) {
        __builtin_trap();
    }
    SetMemoryFile(texturePackPath, data, size);
    const TexturePackReport report = LoadTexturePackFrom(texturePackPath);
    CheckMemoryFileClosed();
    if ((report.outcome == TexturePackOutcome::kLoaded) != (result == 1)) {
        __builtin_trap();
    }
    CheckReport(report, size);
    return 0;
}
