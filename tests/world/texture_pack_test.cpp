// texture_pack_test.cpp -- the texture pack loader, whole packs, rejected ones and packs cut short
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "tests/support/asset_files.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"
#include "world/texture_bank.h"
#include "world/texture_pack.h"

namespace {

constexpr const char* kPackFile = "assets/textures/texturepack.bin";

class TexturePackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        GenerateTextures();
        generated_.assign(Bytes(), Bytes() + sizeof TextureBank);
    }

    static const uint8_t* Bytes() { return reinterpret_cast<const uint8_t*>(TextureBank); }

    // Bank bytes [0, replaced) hold the pack's bytes, all others the generated ones.
    void ExpectBankReplacedUpTo(uint32_t replaced) const {
        const uint8_t* bank = Bytes();
        for (uint32_t i = 0; i < sizeof TextureBank; ++i) {
            const uint8_t expected = i < replaced ? PackByte(i) : generated_[i];
            ASSERT_EQ(bank[i], expected) << "byte " << i << " (replaced up to " << replaced << ")";
        }
    }

    ScratchDir dir_;
    std::vector<uint8_t> generated_;
};

// A bank the test owns, too large for the stack.
struct OwnBank {
    TextureBankTexels texels;
};

std::vector<uint8_t> SevenHeaderBytes() {
    std::vector<uint8_t> bytes = TexturePackBytes(1, 0);
    bytes.resize(7);
    return bytes;
}

}  // namespace

TEST_F(TexturePackTest, MissingPackKeepsGeneratedTextures) {
    EXPECT_EQ(LoadTexturePack(), 0);
    ExpectBankReplacedUpTo(0);
}

TEST_F(TexturePackTest, WholePacksReplaceTheFirstSlots) {
    struct Case {
        uint16_t textureCount;
        uint32_t dataBytes;
        uint32_t replaced;
    };
    const Case cases[] = {
        {1, kTextureSlotBytes, kTextureSlotBytes},
        {10, 10 * kTextureSlotBytes, 10 * kTextureSlotBytes},
        {16, 16 * kTextureSlotBytes, 16 * kTextureSlotBytes},
        // Data after the 16th slot is never read.
        {20, 17 * kTextureSlotBytes, 16 * kTextureSlotBytes},
        {1, kTextureSlotBytes + 999, kTextureSlotBytes},
    };
    for (const Case& c : cases) {
        SetUp();
        dir_.WriteFile(kPackFile, TexturePackBytes(c.textureCount, c.dataBytes));
        EXPECT_EQ(LoadTexturePack(), 1) << c.textureCount;
        ExpectBankReplacedUpTo(c.replaced);
    }
}

TEST_F(TexturePackTest, RejectedPacksLeaveTheBankAsGenerated) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"seven bytes", SevenHeaderBytes()},
        {"count 0", TexturePackBytes(0, kTextureSlotBytes)},
        {"version 0", TexturePackBytes(1, kTextureSlotBytes, 0)},
        {"version 2", TexturePackBytes(1, kTextureSlotBytes, 2)},
        {"version 257", TexturePackBytes(1, kTextureSlotBytes, 257)},
        {"lower-case magic", TexturePackBytes(1, kTextureSlotBytes, 1, "MUTx")},
        {"other magic", TexturePackBytes(1, kTextureSlotBytes, 1, "XUTX")},
    };
    for (const Case& c : cases) {
        SetUp();
        dir_.WriteFile(kPackFile, c.bytes);
        EXPECT_EQ(LoadTexturePack(), 0) << c.name;
        ExpectBankReplacedUpTo(0);
    }
}

TEST_F(TexturePackTest, PackCutShortKeepsEveryByteThatArrived) {
    struct Case {
        uint16_t textureCount;
        uint32_t dataBytes;
    };
    const Case cases[] = {
        {1, 0},
        {2, kTextureSlotBytes + 100},  // slot 0 and the first 25 texels of slot 1
        {2, kTextureSlotBytes + 101},  // ends inside a texel
        {16, 16 * kTextureSlotBytes - 1},
        {3, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        dir_.WriteFile(kPackFile, TexturePackBytes(c.textureCount, c.dataBytes));
        EXPECT_EQ(LoadTexturePack(), 0) << c.dataBytes;
        ExpectBankReplacedUpTo(c.dataBytes);
    }
}

TEST_F(TexturePackTest, KeyBytesAndTopBytesAreStoredUnchanged) {
    std::vector<uint8_t> bytes = TexturePackBytes(1, 0);
    const uint8_t texels[] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF};
    bytes.insert(bytes.end(), texels, texels + sizeof texels);
    bytes.resize(8 + kTextureSlotBytes, 0);
    dir_.WriteFile(kPackFile, bytes);
    EXPECT_EQ(LoadTexturePack(), 1);
    EXPECT_EQ(TextureBank[0], kColorKey);
    EXPECT_EQ(TextureBank[1], 0xFFFF00FFu);
    EXPECT_EQ(std::memcmp(&TextureBank[kTexelsPerSlot], &generated_[kTextureSlotBytes], kTextureSlotBytes), 0);
}

TEST_F(TexturePackTest, ReportSaysHowFarTheLoaderGotAndWhy) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        TexturePackOutcome outcome;
        uint32_t offset;
        uint32_t headerBytesRead;
        uint32_t slotsInPack;
        uint32_t texelBytesRead;
    };
    const Case cases[] = {
        {"empty", {}, TexturePackOutcome::kShortHeader, 0, 0, 0, 0},
        {"three bytes", {'M', 'U', 'T'}, TexturePackOutcome::kShortHeader, 3, 3, 0, 0},
        {"seven bytes", SevenHeaderBytes(), TexturePackOutcome::kShortHeader, 7, 7, 0, 0},
        {"other magic", TexturePackBytes(1, 0, 1, "XUTX"), TexturePackOutcome::kWrongMagic, 0, 4, 0,
         0},
        {"version 2", TexturePackBytes(1, 0, 2), TexturePackOutcome::kWrongVersion, 4, 6, 0, 0},
        {"count 0", TexturePackBytes(0, 0), TexturePackOutcome::kNoSlots, 6, 8, 0, 0},
        {"one slot", TexturePackBytes(1, 65536), TexturePackOutcome::kLoaded, 0, 8, 1, 65536},
        {"count 20", TexturePackBytes(20, 16 * 65536), TexturePackOutcome::kLoaded, 0, 8, 16,
         1048576},
        {"slot 1 cut at byte 100", TexturePackBytes(2, 65636), TexturePackOutcome::kCutShort, 65644,
         8, 2, 65636},
        {"header only", TexturePackBytes(3, 0), TexturePackOutcome::kCutShort, 8, 8, 3, 0},
    };
    const auto slots = std::make_unique<OwnBank>();
    for (const Case& c : cases) {
        const TexturePackReport report =
            ReadTexturePackFromBytes(c.bytes.data(), c.bytes.size(), slots->texels);
        EXPECT_EQ(report.outcome, c.outcome) << c.name;
        EXPECT_EQ(report.offset, c.offset) << c.name;
        EXPECT_EQ(report.headerBytesRead, c.headerBytesRead) << c.name;
        EXPECT_EQ(report.slotsInPack, c.slotsInPack) << c.name;
        EXPECT_EQ(report.texelBytesRead, c.texelBytesRead) << c.name;
    }
}

// A tool learns what a pack holds from its own bank; the game's bank stays as it was.
TEST_F(TexturePackTest, BytesInMemoryFillOnlyTheCallersSlots) {
    std::vector<uint8_t> bytes = TexturePackBytes(2, 2 * kTextureSlotBytes);
    const auto slots = std::make_unique<OwnBank>();
    const TexturePackReport report = ReadTexturePackFromBytes(bytes.data(), bytes.size(), slots->texels);
    ASSERT_EQ(report.outcome, TexturePackOutcome::kLoaded);
    ExpectBankReplacedUpTo(0);
    EXPECT_EQ(std::memcmp(slots->texels, bytes.data() + 8, 2 * kTextureSlotBytes), 0);
    EXPECT_EQ(slots->texels[2 * kTexelsPerSlot], 0u);

    dir_.WriteFile(kPackFile, bytes);
    ASSERT_EQ(LoadTexturePack(), 1);
    EXPECT_EQ(std::memcmp(TextureBank, slots->texels, 2 * kTextureSlotBytes), 0);
}

TEST(TexturePackOutcomeRowsTest, EachRowSitsAtItsOutcomesIndexAndPointsWhereItSays) {
    for (size_t i = 0; i < std::size(kTexturePackOutcomeRows); ++i) {
        const TexturePackOutcomeRow& row = kTexturePackOutcomeRows[i];
        EXPECT_EQ(static_cast<size_t>(row.outcome), i);
        EXPECT_NE(std::string(row.description), "");
        if (row.place != TexturePackPlace::kField) {
            EXPECT_EQ(row.fieldOffset, 0u) << row.description;
        }
    }
    EXPECT_EQ(kTexturePackOutcomeRows[static_cast<size_t>(TexturePackOutcome::kNoSlots)].fieldOffset,
              6u);
}

// A pack that reached the slots, whole or cut short, is known by the bytes read; a refused one
// leaves the built-in textures.
TEST_F(TexturePackTest, TheLoadedPackIsKnownByTheBytesTheLoaderRead) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint8_t fromFile;
        size_t bytesRead;
    };
    const Case cases[] = {
        {"a whole pack", TexturePackBytes(2, 2 * kTextureSlotBytes), 1, 8 + 2 * kTextureSlotBytes},
        {"slots past the 16th", TexturePackBytes(17, 17 * kTextureSlotBytes), 1,
         8 + 16 * kTextureSlotBytes},
        {"a pack cut short", TexturePackBytes(2, 1000), 1, 8 + 1000},
        {"a wrong version", TexturePackBytes(1, kTextureSlotBytes, 2), 0, 0},
    };
    for (const Case& c : cases) {
        dir_.WriteFile(kPackFile, c.bytes);
        AssetIdentity = AssetIdentityRecord{7, 7, 7, 7};
        LoadTexturePack();
        EXPECT_EQ(AssetIdentity.packFromFile, c.fromFile) << c.what;
        const uint32_t crc = c.fromFile != 0 ? UpdateCrc32(0, c.bytes.data(), c.bytesRead) : 0u;
        EXPECT_EQ(AssetIdentity.packCrc, crc) << c.what;
        EXPECT_EQ(AssetIdentity.levelCrc, 7u) << c.what;
    }
}
