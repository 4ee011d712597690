// texture_pack_fuzz.cpp -- feeds arbitrary bytes to the texture pack loader as the pack file
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/engine_state.h"
#include "tests/fuzz/memory_file.h"
#include "world/texture_bank.h"
#include "world/texture_pack.h"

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
    return 0;
}
