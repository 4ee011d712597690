// texture_pack.cpp -- copies a texture pack over the first slots of the bank at start-up
#include "world/texture_pack.h"

#include <cstring>

#include "world/asset_file.h"
#include "world/texture_bank.h"

namespace {

// Reads one header field; a short read ends the header there.
bool ReadHeaderField(HANDLE file, void* field, DWORD size, TexturePackReport& report) {
    DWORD bytesRead = 0;
    const bool whole =
        ReadFile(file, field, size, &bytesRead, nullptr) != 0 && bytesRead == size;
    report.headerBytesRead += whole ? size : bytesRead;
    if (!whole) {
        report.outcome = TexturePackOutcome::kShortHeader;
    }
    return whole;
}

// The texels go straight into the bank, so a pack cut short leaves every byte that arrived.
void ReadPack(HANDLE file, TexturePackReport& report) {
    TexturePackHeader& header = report.header;
    if (!ReadHeaderField(file, header.magic, sizeof header.magic, report)) {
        return;
    }
    if (std::memcmp(header.magic, kTexturePackMagic, sizeof kTexturePackMagic) != 0) {
        report.outcome = TexturePackOutcome::kWrongMagic;
        return;
    }
    if (!ReadHeaderField(file, &header.version, sizeof header.version, report)) {
        return;
    }
    if (header.version != kTexturePackVersion) {
        report.outcome = TexturePackOutcome::kWrongVersion;
        return;
    }
    if (!ReadHeaderField(file, &header.textureCount, sizeof header.textureCount, report)) {
        return;
    }
    report.slotsInPack = header.textureCount > kTextureSlots ? kTextureSlots : header.textureCount;
    if (report.slotsInPack == 0) {
        report.outcome = TexturePackOutcome::kNoSlots;
        return;
    }
    const DWORD wanted = report.slotsInPack * kTextureSlotBytes;
    DWORD bytesRead = 0;
    const bool whole = ReadFile(file, TextureBank, wanted, &bytesRead, nullptr) != 0;
    report.texelBytesRead = whole ? bytesRead : 0;
    report.outcome = whole && bytesRead == wanted ? TexturePackOutcome::kLoaded
                                                  : TexturePackOutcome::kCutShort;
}

}  // namespace

TexturePackReport LoadTexturePackFrom(const char* path) {
    TexturePackReport report{};
    report.outcome = TexturePackOutcome::kCannotOpen;
    HANDLE file = OpenAssetFile(path);
    if (file == INVALID_HANDLE_VALUE) {
        return report;
    }
    ReadPack(file, report);
    CloseHandle(file);
    return report;
}

int32_t LoadTexturePack() {
    return LoadTexturePackFrom(texturePackPath).outcome == TexturePackOutcome::kLoaded ? 1 : 0;
}
