// texture_pack.cpp -- copies a texture pack over the first slots of a bank, from a file or memory
#include "world/texture_pack.h"

#include <cstring>

#include "world/asset_file.h"
#include "world/byte_source.h"
#include "world/texture_bank.h"

namespace {

// Reads a texture pack field by field from a file or from memory and writes its texels straight
// into the caller's bank. ReadPack holds the steps once for both sources, and each exit records an
// outcome and an offset in the report. The header is checked completely before the first texel is
// read, so a rejected header leaves the bank untouched. The public functions add the source's CRC,
// and LoadTexturePack also records which pack is in play.
TexturePackReport& Ended(TexturePackReport& report, TexturePackOutcome outcome, uint32_t offset) {
    report.outcome = outcome;
    report.offset = offset;
    return report;
}

TexturePackReport& FailedField(TexturePackReport& report, TexturePackOutcome outcome) {
    return Ended(report, outcome, kTexturePackOutcomeRows[static_cast<size_t>(outcome)].fieldOffset);
}

// Reads one header field; a short read ends the header there.
template <typename Source>
bool ReadHeaderField(Source& source, void* field, uint32_t size, TexturePackReport& report) {
    const bool whole = source.Read(field, size);
    report.headerBytesRead = source.offset;
    if (!whole) {
        Ended(report, TexturePackOutcome::kShortHeader, source.offset);
    }
    return whole;
}

// The texels go straight into the slots, so a pack cut short leaves every byte that arrived.
template <typename Source>
TexturePackReport ReadPack(Source& source, TextureBankTexels& slots) {
    TexturePackReport report{};
    TexturePackHeader& header = report.header;
    if (!ReadHeaderField(source, header.magic, sizeof header.magic, report)) {
        return report;
    }
    if (std::memcmp(header.magic, kTexturePackMagic, sizeof kTexturePackMagic) != 0) {
        return FailedField(report, TexturePackOutcome::kWrongMagic);
    }
    if (!ReadHeaderField(source, &header.version, sizeof header.version, report)) {
        return report;
    }
    if (header.version != kTexturePackVersion) {
        return FailedField(report, TexturePackOutcome::kWrongVersion);
    }
    if (!ReadHeaderField(source, &header.textureCount, sizeof header.textureCount, report)) {
        return report;
    }
    // The clamp keeps the read inside the bank: a count of 40 becomes 16 slots, or 1048576 bytes.
    report.slotsInPack = header.textureCount > kTextureSlots ? kTextureSlots : header.textureCount;
    if (report.slotsInPack == 0) {
        return FailedField(report, TexturePackOutcome::kNoSlots);
    }
    const bool whole = source.Read(slots, report.slotsInPack * kTextureSlotBytes);
    // Taken before the result is tested, so a short read is counted too: ending at offset 70008
    // gives 70000 bytes, which is slot 1, byte 4464.
    report.texelBytesRead = source.offset - kTexturePackHeaderBytes;
    if (!whole) {
        return Ended(report, TexturePackOutcome::kCutShort, source.offset);
    }
    return Ended(report, TexturePackOutcome::kLoaded, 0);
}

}  // namespace

TexturePackReport ReadTexturePackFromBytes(const uint8_t* bytes, size_t size,
                                           TextureBankTexels& slots) {
    MemorySource source(bytes, size);
    TexturePackReport report = ReadPack(source, slots);
    // Copied after ReadPack on every path, so rejected packs also report the CRC of what was read.
    report.crc = source.crc;
    return report;
}

TexturePackReport LoadTexturePackInto(TextureBankTexels& slots) {
    AssetSource source(texturePackPath);
    if (!source.IsOpen()) {
        TexturePackReport report{};
        return Ended(report, TexturePackOutcome::kCannotOpen, 0);
    }
    TexturePackReport report = ReadPack(source, slots);
    report.crc = source.crc;
    return report;
}

// Writes TextureBank but not TextureColumns; the caller still has to rebuild those. A pack cut
// short returns 0 although its texels are in the bank, which is why the identity is noted before
// the outcome is turned into a result.
int32_t LoadTexturePack() {
    const TexturePackReport report = LoadTexturePackInto(TextureBank);
    NoteTexturePackIdentity(report);
    return report.outcome == TexturePackOutcome::kLoaded ? 1 : 0;
}

void NoteTexturePackIdentity(const TexturePackReport& report) {
    const bool fromFile = report.outcome == TexturePackOutcome::kLoaded ||
                          report.outcome == TexturePackOutcome::kCutShort;
    AssetIdentity.packFromFile = fromFile ? 1 : 0;
    // A pack rejected in its header has a CRC as well, but it changed no slot, so 0 is stored
    // instead.
    AssetIdentity.packCrc = fromFile ? report.crc : 0;
}
