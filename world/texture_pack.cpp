// texture_pack.cpp -- copies a texture pack over the first slots of the bank at start-up
#include "world/texture_pack.h"

#include <cstring>

#include "world/asset_file.h"
#include "world/texture_bank.h"

namespace {

// The texels go straight into the bank, so a pack cut short leaves every byte that arrived.
bool ReadPack(HANDLE file) {
    TexturePackHeader header;
    if (!ReadExactly(file, header.magic, sizeof header.magic) ||
        std::memcmp(header.magic, kTexturePackMagic, sizeof kTexturePackMagic) != 0) {
        return false;
    }
    if (!ReadExactly(file, &header.version, sizeof header.version) ||
        header.version != kTexturePackVersion) {
        return false;
    }
    if (!ReadExactly(file, &header.textureCount, sizeof header.textureCount)) {
        return false;
    }
    const uint32_t count =
        header.textureCount > kTextureSlots ? kTextureSlots : header.textureCount;
    if (count == 0) {
        return false;
    }
    return ReadExactly(file, TextureBank, count * kTextureSlotBytes);
}

}  // namespace

int32_t LoadTexturePack() {
    HANDLE file = OpenAssetFile(texturePackPath);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    const bool loaded = ReadPack(file);
    CloseHandle(file);
    return loaded ? 1 : 0;
}
