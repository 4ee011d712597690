// texture_pack_fuzz.cpp -- feeds arbitrary bytes to the texture pack loader as the pack file, and
// to the same loader over bytes in memory, which must fill its own bank the same way
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/engine_state.h"
#include "tests/fuzz/memory_file.h"
#include "world/texture_bank.h"
#include "world/texture_pack.h"

namespace {

constexpr size_t kBankBytes = sizeof TextureBank;

// What the bank holds before each load: no pack is likely to match it by chance everywhere.
uint8_t Before[kBankBytes];

void MakeBefore() {
    for (size_t i = 0; i < kBankBytes; ++i) {
        Before[i] = static_cast<uint8_t>(i * 167u + (i >> 16) * 13u + 5u);
    }
}

uint16_t Little16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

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

// The whole bank after the load is the file's texel bytes from its first byte on, as far as
// they go and as many slots as the header announces, and the earlier content everywhere else.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = (MakeBefore(), true);
    (void)prepared;
    auto* bank = reinterpret_cast<uint8_t*>(TextureBank);
    std::memcpy(bank, Before, kBankBytes);
    SetMemoryFile(texturePackPath, data, size);
    const int32_t result = LoadTexturePack();
    CheckMemoryFileClosed();

    const size_t headerBytes = sizeof(TexturePackHeader);
    size_t announced = 0;  // texel bytes the header asks for; 0 when the header is refused
    if (size >= headerBytes && std::memcmp(data, kTexturePackMagic, 4) == 0 &&
        Little16(data + 4) == kTexturePackVersion) {
        const uint16_t count = Little16(data + 6);
        announced = static_cast<size_t>(count > kTextureSlots ? kTextureSlots : count) *
                    kTextureSlotBytes;
    }
    const size_t arrived = announced == 0 ? 0 : size - headerBytes;
    const size_t replaced = arrived < announced ? arrived : announced;
    const int32_t expectedResult = announced != 0 && arrived >= announced ? 1 : 0;
    if (result != expectedResult ||
        (replaced != 0 && std::memcmp(bank, data + headerBytes, replaced) != 0)) {
        __builtin_trap();
    }
    if (std::memcmp(bank + replaced, Before + replaced, kBankBytes - replaced) != 0) {
        __builtin_trap();
    }

    // The same bytes from memory into a bank of its own: the same texels, the same verdict.
    static TextureBankTexels own;
    std::memcpy(own, Before, kBankBytes);
    const TexturePackReport report = ReadTexturePackFromBytes(data, size, own);
    if ((report.outcome == TexturePackOutcome::kLoaded) != (result == 1) ||
        std::memcmp(own, bank, kBankBytes) != 0 || report.offset > size) {
        __builtin_trap();
    }
    CheckReport(report, size);
    return 0;
}
