// pack_report.cpp -- what the game does with a texture pack, in murvo-pack's words
#include "tools/pack/pack_report.h"

#include <cstdint>
#include <string_view>

#include "tools/common/tool_text.h"
#include "world/texture_bank.h"

namespace {

// Turns the texture pack loader's report into one line of text about what the game will show.
// DescribePackReport handles a loaded pack by itself; for other outcomes it takes the wording from
// the loader's outcome table and lets OutcomeDetail add the value found. A pack cut short lies
// between the two: part of it is used, so its detail also tells which texels are replaced. Slot
// numbers count from 0, and a range of one slot is written in the singular.
std::string SlotRange(uint32_t first, uint32_t last) {
    return first == last ? "slot " + std::to_string(first)
                         : "slots " + std::to_string(first) + "-" + std::to_string(last);
}

// The detail after the loader's own description of an outcome: the value it refused, or how far
// the texels got.
std::string OutcomeDetail(const TexturePackReport& report) {
    const TexturePackHeader& header = report.header;
    switch (report.outcome) {
        case TexturePackOutcome::kWrongMagic:
            // The size is passed because the magic is a fixed array of bytes that need not end in
            // a zero.
            return " (it is \"" + EscapedBytes(std::string_view(header.magic, sizeof header.magic)) + "\")";
        case TexturePackOutcome::kWrongVersion:
            return " (it is " + std::to_string(header.version) + ")";
        case TexturePackOutcome::kCutShort: {
            // If two whole slots and 100 more bytes were read, slot is 2 and byte is 100: slots
            // 0-1 are used, and the first 25 texels of slot 2.
            const uint32_t slot = report.texelBytesRead / kTextureSlotBytes;
            const uint32_t byte = report.texelBytesRead % kTextureSlotBytes;
            std::string detail = ": slot " + std::to_string(slot) + " stops at byte " +
                                 std::to_string(byte) + " of its " +
                                 std::to_string(kTextureSlotBytes) + " (the header announces " +
                                 std::to_string(report.slotsInPack) + " slots); the game uses ";
            // With slot 0 there is no whole slot to list, and slot - 1 would wrap round to a huge
            // unsigned number.
            if (slot > 0) {
                detail += SlotRange(0, slot - 1) + " and ";
            }
            detail += "the first " + std::to_string(byte / sizeof(uint32_t)) + " texels of slot " +
                      std::to_string(slot) + ", the rest keep their generated textures";
            return detail;
        }
        default:
            return "";
    }
}

}  // namespace

std::string DescribePackReport(const std::string& path, const TexturePackReport& report) {
    if (report.outcome == TexturePackOutcome::kLoaded) {
        std::string line = path + ": the game replaces " + SlotRange(0, report.slotsInPack - 1);
        if (report.slotsInPack < kTextureSlots) {
            line += "; " + SlotRange(report.slotsInPack, kTextureSlots - 1) +
                    " keep their generated textures";
        }
        if (report.header.textureCount > kTextureSlots) {
            line += " (the header announces " + std::to_string(report.header.textureCount) +
                    " slots; only 16 are read)";
        }
        return line;
    }
    // The outcome's value is the row's index, so the table must keep the order of the enum.
    const TexturePackOutcomeRow& row = kTexturePackOutcomeRows[static_cast<size_t>(report.outcome)];
    std::string line = path + ": ";
    if (row.place != TexturePackPlace::kNowhere) {
        line += "offset " + std::to_string(report.offset) + ": ";
    }
    line += row.description + OutcomeDetail(report);
    // The detail of a pack cut short has already said which textures stay generated.
    if (report.outcome != TexturePackOutcome::kCutShort) {
        line += "; the game keeps its generated textures";
    }
    return line;
}
