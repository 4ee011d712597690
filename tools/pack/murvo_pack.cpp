// murvo_pack.cpp -- murvo-pack: texture packs from PNGs and back, their diagnosis, contact sheets,
// sound checks, game files and one-file game pages
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "overlay/font.h"
#include "sound/sound_bank.h"
#include "sound/ogg_clip.h"
#include "sound/wave_clip.h"
#include "tools/png/png_image.h"
#include "tools/common/tool_entry.h"
#include "tools/common/tool_files.h"
#include "tools/common/tool_output.h"
#include "tools/common/tool_text.h"
#include "tools/level/level_check.h"
#include "tools/pack/pack_report.h"
#include "tools/pack/web_page.h"
#include "tools/pack/zip_writer.h"
#include "world/map_file.h"
#include "world/texture_bank.h"
#include "world/texture_pack.h"
#include "world/zip_reader.h"

namespace {

// Runs one command per call: it turns PNGs into texture packs and back, judges packs and sounds,
// and bundles a game's assets into a zip or a page. main lets the command-line parser fill option
// variables, checks the counts the parser cannot, and calls one Run function. The pack commands
// work on a Bank that holds the generated textures with the pack's slots laid over them by the
// game's loader. `game` and `web` gather the assets as a list of named files, which RefusedAssets
// must pass before output is written. Unusable input leaves the Run functions as ToolInputError;
// refusals listed line by line become an exit code.
constexpr const char kKeepPlaceholder[] = "-";
// Alpha 127 becomes the colour key, alpha 128 stays opaque.
constexpr int32_t kDefaultAlphaThreshold = 128;
// An opaque texel of the key's colour would turn transparent: it moves one green step away.
constexpr uint32_t kNudgedKey = 0x00FF01FFu;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kColorMask = 0x00FFFFFFu;

// Two digits at least, so names sort in slot order: slot 3 is slot03.png. The longest 32-bit
// number still fits the 24 bytes.
std::string SlotFileName(uint32_t slot) {
    char name[24];
    std::snprintf(name, sizeof name, "slot%02u.png", static_cast<unsigned>(slot));
    return name;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(value));
    return text;
}

// A bank of 16 slots that the tool owns, filled as the game would fill TextureBank.
struct Bank {
    // About 1 MiB (16 slots of 16384 texels of 4 bytes), so the commands create a Bank with
    // std::make_unique instead of on the stack.
    TextureBankTexels texels;
};

// No range check: `slot` must be below kTextureSlots. Slot 2 starts at texel 32768, and the
// pointer is good as long as the bank lives.
const uint32_t* SlotOf(const Bank& bank, uint32_t slot) {
    return bank.texels + slot * kTexelsPerSlot;
}

// The game's own loader over the pack at `path`, read once, after the generated textures, so
// `bank` ends as the game would have it.
TexturePackReport LoadPack(const std::string& path, Bank& bank) {
    std::string bytes;
    std::string error;
    // An unreadable file throws here, while a pack the loader refuses comes back in the report, so
    // that the caller can describe it.
    if (!ReadInputFile(path, kMaxInputBytes, bytes, error)) {
        throw ToolInputError{path + ": " + error};
    }
    // Must come before the pack: in the other order the generated textures would cover the pack's
    // slots. A pack of 5 slots leaves slots 5 to 15 generated.
    GenerateTexturesInto(bank.texels);
    return ReadTexturePackFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                    bank.texels);
}

// The bank with a pack the game takes whole; the number of slots it replaced.
uint32_t LoadBankFromPack(const std::string& path, Bank& bank) {
    const TexturePackReport report = LoadPack(path, bank);
    if (report.outcome != TexturePackOutcome::kLoaded) {
        throw ToolInputError{DescribePackReport(path, report)};
    }
    return report.slotsInPack;
}

// ---- build

struct BuildOptions {
    std::vector<std::string> inputs;
    std::string out;
    int32_t alphaThreshold = kDefaultAlphaThreshold;
};

// The 16384 texels of one slot from a 128 x 128 PNG: low alpha becomes the colour key.
std::vector<uint32_t> SlotFromPng(const std::string& path, int32_t alphaThreshold) {
    std::string bytes;
    std::string error;
    if (!ReadInputFile(path, kMaxInputBytes, bytes, error)) {
        throw ToolInputError{path + ": " + error};
    }
    RgbaImage image;
    if (!DecodePng(bytes, image, error)) {
        throw ToolInputError{path + ": " + error};
    }
    // The loop below reads kTexelsPerSlot pixels whatever the picture's size, so a smaller picture
    // must not get past this.
    if (image.width != kTextureSize || image.height != kTextureSize) {
        throw ToolInputError{path + ": " + std::to_string(image.width) + " x " +
                         std::to_string(image.height) + " pixels; a texture is 128 x 128"};
    }
    std::vector<uint32_t> texels(kTexelsPerSlot);
    uint32_t nudged = 0;
    for (int32_t i = 0; i < kTexelsPerSlot; ++i) {
        const uint32_t pixel = image.pixels[i];
        const int32_t alpha = static_cast<int32_t>(pixel >> 24);
        uint32_t texel = pixel & kColorMask;
        // Transparency is decided before the clash with the key, so a see-through pixel that has
        // the key's colour is neither moved nor counted. With a threshold of 0 no pixel is
        // transparent; at 255 just alpha 255 stays opaque.
        if (alpha < alphaThreshold) {
            texel = kColorKey;
        } else if (texel == kColorKey) {
            texel = kNudgedKey;
            ++nudged;
        }
        texels[i] = texel;
    }
    if (nudged > 0) {
        PrintToolError("murvo-pack", path + ": " + std::to_string(nudged) +
                                         " opaque texels had the colour key's colour " +
                                         Hex(kColorKey) + "; stored as " + Hex(kNudgedKey) +
                                         " so they stay visible");
    }
    return texels;
}

// Writes the low byte first, whatever the machine's own order: 0x0102 in 2 bytes is 02 01. Bits
// above `byteCount` bytes are dropped; the count may be 4 at most, since a shift by 32 or more is
// undefined.
void AppendLittleEndian(std::string& bytes, uint32_t value, int32_t byteCount) {
    for (int32_t i = 0; i < byteCount; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
}

void RunBuild(const BuildOptions& options) {
    const auto generatedBank = std::make_unique<Bank>();
    GenerateTexturesInto(generatedBank->texels);
    // The explicit length copies the whole magic array, which need not end in a zero byte. After
    // it come 2 bytes of version, 2 of slot count and 65536 bytes for each slot: two pictures make
    // 131076 bytes after the magic.
    std::string pack(kTexturePackMagic, sizeof kTexturePackMagic);
    AppendLittleEndian(pack, kTexturePackVersion, 2);
    AppendLittleEndian(pack, static_cast<uint32_t>(options.inputs.size()), 2);
    for (size_t slot = 0; slot < options.inputs.size(); ++slot) {
        const std::string& input = options.inputs[slot];
        std::vector<uint32_t> texels;
        // The format stores slots by position, so a kept slot cannot be left out; a copy of its
        // generated texture fills the place.
        if (input == kKeepPlaceholder) {
            const uint32_t* generated = SlotOf(*generatedBank, static_cast<uint32_t>(slot));
            texels.assign(generated, generated + kTexelsPerSlot);
        } else {
            texels = SlotFromPng(input, options.alphaThreshold);
        }
        for (uint32_t texel : texels) {
            AppendLittleEndian(pack, texel, 4);
        }
    }
    std::string error;
    // Reached after every input has been decoded, so a bad PNG throws before the output is
    // touched.
    if (!WriteOutputFile(options.out, pack, error)) {
        throw ToolInputError{options.out + ": " + error};
    }
}

// ---- extract and sheet

// The slots the command works on: the generated bank, or the bank with the pack loaded.
struct BankSource {
    std::string pack;
    bool generated = false;
};

// Returns how many slots came from the source: 16 generated, or the pack's own count. RunExtract
// writes that many pictures; RunSheet ignores it and draws the whole bank.
uint32_t LoadSource(const BankSource& source, Bank& bank) {
    if (source.generated) {
        GenerateTexturesInto(bank.texels);
        return kTextureSlots;
    }
    return LoadBankFromPack(source.pack, bank);
}

// The reverse of SlotFromPng: the key becomes a transparent pixel and the rest get alpha 255,
// which no threshold from 0 to 255 makes transparent on a rebuild.
RgbaImage SlotPicture(const Bank& bank, uint32_t slot) {
    RgbaImage image;
    image.width = kTextureSize;
    image.height = kTextureSize;
    const uint32_t* texels = SlotOf(bank, slot);
    image.pixels.resize(kTexelsPerSlot);
    for (int32_t i = 0; i < kTexelsPerSlot; ++i) {
        // The key's colour stays in the transparent pixel, so a rebuild gives the key back.
        image.pixels[i] = texels[i] == kColorKey ? kColorKey : (texels[i] & kColorMask) | kOpaque;
    }
    return image;
}

struct ExtractOptions {
    BankSource source;
    // DIR alone with --generated, otherwise PACK and DIR; main checks the count before RunExtract
    // takes the last entry as the folder.
    std::vector<std::string> paths;
};

// Every picture is written before any is put in place, so a failure leaves the folder as it was.
bool WriteSlotPictures(const std::string& dir, const std::vector<std::string>& encoded,
                       std::string& failedPath, std::string& error) {
    OutputBatch batch;
    for (size_t slot = 0; slot < encoded.size(); ++slot) {
        // Set before Add so that the caller's message names the picture that failed.
        failedPath = (std::filesystem::path(dir) / SlotFileName(static_cast<uint32_t>(slot))).string();
        if (!batch.Add(failedPath, encoded[slot], error)) {
            return false;
        }
    }
    return batch.Commit(failedPath, error);
}

void RunExtract(const ExtractOptions& options) {
    const std::string& dir = options.paths.back();
    const auto bank = std::make_unique<Bank>();
    const uint32_t slots = LoadSource(options.source, *bank);
    // The pictures are encoded in memory before the folder is made, so a failure here leaves no
    // empty folder behind.
    std::vector<std::string> encoded(slots);
    for (uint32_t slot = 0; slot < slots; ++slot) {
        if (!EncodePng(SlotPicture(*bank, slot), true, encoded[slot])) {
            throw ToolInputError{dir + ": cannot encode slot " + std::to_string(slot)};
        }
    }
    std::error_code code;
    // False without an error when the folder was there already; the clean-up below relies on this
    // to leave a folder it did not make.
    const bool created = std::filesystem::create_directories(dir, code);
    if (code) {
        throw ToolInputError{dir + ": cannot create the folder: " + code.message()};
    }
    std::string failedPath;
    std::string error;
    if (!WriteSlotPictures(dir, encoded, failedPath, error)) {
        // remove, unlike remove_all, deletes no folder that still has files in it. `code` is not
        // looked at again, so the message stays that of the first failure.
        if (created) {
            std::filesystem::remove(dir, code);
        }
        throw ToolInputError{failedPath + ": " + error};
    }
}

constexpr int32_t kSheetColumns = 4;
constexpr int32_t kSheetGap = 16;
constexpr int32_t kLabelScale = 2;
constexpr int32_t kLabelBand = kGlyphHeight * kLabelScale + 6;
// A cell carries the gap on its right and below; the sheet adds one more on the left and top. Four
// cells of 144 and the extra 16 make it 592 pixels wide.
constexpr int32_t kCellWidth = kTextureSize + kSheetGap;
constexpr int32_t kCellHeight = kTextureSize + kLabelBand + kSheetGap;
constexpr uint32_t kSheetBackground = 0x00202020u;
constexpr uint32_t kLabelColor = 0x00E0E0E0u;
constexpr uint32_t kCheckerLight = 0x00C0C0C0u;
constexpr uint32_t kCheckerDark = 0x00808080u;
constexpr int32_t kCheckerSquare = 8;

// Draws without clipping: the caller must place the text inside the sheet. ContactSheet's labels
// have at most two digits, 32 pixels, within a texture's 128.
void DrawLabel(RgbaImage& sheet, int32_t left, int32_t top, const std::string& text) {
    for (size_t n = 0; n < text.size(); ++n) {
        // The cast keeps a character above 127 from becoming a negative index where char is
        // signed.
        const uint8_t* glyph = &FontTable[static_cast<uint8_t>(text[n]) * kGlyphHeight];
        for (int32_t row = 0; row < kGlyphHeight * kLabelScale; ++row) {
            for (int32_t column = 0; column < 8 * kLabelScale; ++column) {
                // Each font bit covers 2 x 2 pixels, leftmost bit first: columns 0 and 1 test
                // 0x80, columns 2 and 3 test 0x40. Clear bits leave the background as it is.
                if ((glyph[row / kLabelScale] & (0x80 >> (column / kLabelScale))) != 0) {
                    const int32_t x = left + static_cast<int32_t>(n) * 8 * kLabelScale + column;
                    sheet.pixels[static_cast<size_t>(top + row) * sheet.width + x] = kLabelColor;
                }
            }
        }
    }
}

// All 16 slots as the game has them, four to a row, each under its number; the colour key shows
// as a grey checkerboard.
RgbaImage ContactSheet(const Bank& bank) {
    RgbaImage sheet;
    sheet.width = kSheetGap + kSheetColumns * kCellWidth;
    sheet.height = kSheetGap + (kTextureSlots / kSheetColumns) * kCellHeight;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, kSheetBackground);
    for (int32_t slot = 0; slot < kTextureSlots; ++slot) {
        // Slot 6 is column 2 of row 1, so its left edge is 16 + 2 * 144 = 304.
        const int32_t left = kSheetGap + (slot % kSheetColumns) * kCellWidth;
        const int32_t top = kSheetGap + (slot / kSheetColumns) * kCellHeight;
        DrawLabel(sheet, left, top, std::to_string(slot));
        const uint32_t* texels = SlotOf(bank, static_cast<uint32_t>(slot));
        for (int32_t v = 0; v < kTextureSize; ++v) {
            for (int32_t u = 0; u < kTextureSize; ++u) {
                uint32_t color = texels[v * kTextureSize + u];
                if (color == kColorKey) {
                    // Squares alternate along both axes: texel (0, 0) is light, (8, 0) and (0, 8)
                    // are dark, (8, 8) is light again.
                    const bool light = ((u / kCheckerSquare) + (v / kCheckerSquare)) % 2 == 0;
                    color = light ? kCheckerLight : kCheckerDark;
                }
                const size_t at = static_cast<size_t>(top + kLabelBand + v) * sheet.width + left + u;
                sheet.pixels[at] = color & kColorMask;
            }
        }
    }
    return sheet;
}

struct SheetOptions {
    BankSource source;
    std::vector<std::string> packs;
    std::string out;
};

void RunSheet(const SheetOptions& options) {
    const auto bank = std::make_unique<Bank>();
    LoadSource(options.source, *bank);
    std::string bytes;
    std::string error;
    if (!EncodePng(ContactSheet(*bank), false, bytes)) {
        throw ToolInputError{options.out + ": cannot encode the sheet"};
    }
    if (!WriteOutputFile(options.out, bytes, error)) {
        throw ToolInputError{options.out + ": " + error};
    }
}

// ---- check

int RunCheck(const std::string& path) {
    const auto bank = std::make_unique<Bank>();
    const TexturePackReport report = LoadPack(path, *bank);
    const std::string line = DescribePackReport(path, report);
    if (report.outcome != TexturePackOutcome::kLoaded) {
        throw ToolInputError{line};
    }
    std::printf("%s\n", line.c_str());
    // Slots past the pack's own are generated textures and say nothing about the pack, so they are
    // left out.
    for (uint32_t slot = 0; slot < report.slotsInPack; ++slot) {
        const uint32_t* texels = SlotOf(*bank, slot);
        uint32_t transparent = 0;
        uint32_t topByte = 0;
        for (int32_t i = 0; i < kTexelsPerSlot; ++i) {
            transparent += texels[i] == kColorKey ? 1 : 0;
            topByte += (texels[i] & ~kColorMask) != 0 ? 1 : 0;
        }
        // A slot with neither stays silent; the counts are information and do not change the exit
        // code.
        if (transparent > 0 || topByte > 0) {
            std::printf("slot %u: %u transparent texels (colour key), %u with a non-zero top byte\n",
                        static_cast<unsigned>(slot), static_cast<unsigned>(transparent),
                        static_cast<unsigned>(topByte));
        }
    }
    return 0;
}

// ---- sounds

// Whether the game plays a file of this name (its stem in lower case): an event's or the music.
bool IsGameSoundName(const std::string& name) {
    // The comparison is exact, so callers lower-case the name first; a capital letter would make a
    // known sound look foreign.
    bool known = name == kMusicSoundName;
    for (const char* event : kSoundEventNames) {
        known = known || name == event;
    }
    return known;
}

struct SoundVerdict {
    bool refused;
    std::string line;  // what the game does with it, or why it plays its generated sound instead
};

// The game's own reader over the sound file `shown` of the sound `name`; `clip` has room for the
// music.
SoundVerdict JudgeSound(const std::string& shown, const std::string& name, bool ogg,
                        const std::string& bytes, std::vector<int16_t>& clip) {
    const bool music = name == kMusicSoundName;
    // A streamed music file plays to its end; the check decodes it to the room of a clip.
    const int32_t capacity = music ? kMusicCapacity : kSoundCapacity;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    char seconds[32];
    if (ogg) {
        const OggReport report = ReadOggClipFromBytes(data, bytes.size(), clip.data(), capacity);
        // The outcome's number picks its text, so kOggOutcomeText must keep the order of
        // OggOutcome; the WAVE table below works alike.
        if (report.outcome != OggOutcome::kLoaded) {
            return {true, shown + ": " + kOggOutcomeText[static_cast<size_t>(report.outcome)] +
                              "; the game plays its generated sound"};
        }
        std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(report.length) / kSampleRate);
        // Music gets no length, as the number decoded here is bounded by the clip's room and a
        // stream is not.
        return {false, shown + (music ? ": the game streams it" : ": the game plays it: " + std::string(seconds) + " s")};
    }
    const WaveReport report = ReadWaveClipFromBytes(data, bytes.size(), clip.data(), capacity);
    if (report.outcome != WaveOutcome::kLoaded) {
        return {true, shown + ": offset " + std::to_string(report.offset) + ": " +
                          kWaveOutcomeText[static_cast<size_t>(report.outcome)] +
                          "; the game plays its generated sound"};
    }
    std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(report.length) / kSampleRate);
    return {false, shown + ": the game plays it: " + seconds + " s"};
}

// ---- game

// The files of FOLDER's assets folder as the game file names them ("assets/map.dat", ...), in
// the order of their names; a FIFO, a device or more files than a game file holds are refused.
std::vector<ZipFileToWrite> AssetFiles(const std::string& folder) {
    const std::filesystem::path assets = std::filesystem::path(folder) / "assets";
    std::error_code code;
    if (!std::filesystem::is_directory(assets, code)) {
        throw ToolInputError{Quoted(folder) + ": no assets folder to make a game file of"};
    }
    std::vector<ZipFileToWrite> files;
    std::filesystem::recursive_directory_iterator walk(assets, code);
    // The iterator reports errors through `code` instead of throwing; an error ends the loop just
    // as the end of the folder does, and the test after the loop tells the two apart.
    for (; !code && walk != std::filesystem::recursive_directory_iterator(); walk.increment(code)) {
        const std::filesystem::path& path = walk->path();
        if (std::filesystem::is_directory(path, code)) {
            continue;
        }
        const std::string shown = path.string();
        // Tested before the file is opened, since opening a FIFO can block. Links are followed, so
        // a link to a regular file passes.
        if (!std::filesystem::is_regular_file(path, code)) {
            throw ToolInputError{Quoted(shown) + ": not a regular file"};
        }
        // Tested before the push, so exactly kMaxGameFileEntries files are accepted and the next
        // one is refused unread.
        if (files.size() == kMaxGameFileEntries) {
            throw ToolInputError{Quoted(folder) + ": more than " +
                                 std::to_string(kMaxGameFileEntries) + " files in assets"};
        }
        std::string bytes;
        std::string error;
        if (!ReadInputFile(shown, kMaxGameEntryBytes, bytes, error)) {
            throw ToolInputError{Quoted(shown) + ": " + error};
        }
        // generic_string writes '/' on every platform, as zip names need: sounds/a.wav under
        // assets becomes assets/sounds/a.wav. The searches in RefusedAssets count on this form.
        const std::string name =
            "assets/" + std::filesystem::relative(path, assets, code).generic_string();
        files.push_back(ZipFileToWrite{name, std::move(bytes)});
    }
    if (code) {
        throw ToolInputError{Quoted(assets.string()) + ": cannot be read: " + code.message()};
    }
    // A directory walk has no set order; sorting by name makes the same folder give its entries in
    // the same order on another machine.
    std::sort(files.begin(), files.end(),
              [](const ZipFileToWrite& a, const ZipFileToWrite& b) { return a.name < b.name; });
    return files;
}

// What the game's loaders refuse among the files: the levels (every .dat beside map.dat) and
// the texture pack; one line each.
std::vector<std::string> RefusedAssets(const std::string& folder,
                                       const std::vector<ZipFileToWrite>& files) {
    std::vector<std::string> lines;
    bool hasMap = false;
    // One bank and one clip serve as scratch space for the whole list; what is decoded into them
    // is thrown away and just the reports count.
    const auto bank = std::make_unique<Bank>();
    const auto clip = std::make_unique<std::vector<int16_t>>(static_cast<size_t>(kMusicCapacity));
    for (const ZipFileToWrite& file : files) {
        const std::string shown = (std::filesystem::path(folder) / file.name).string();
        // Position 7 is just past "assets/": a further '/' means a subfolder. assets/b.dat is
        // taken for a level, assets/old/b.dat is not.
        const bool level = file.name.find('/', 7) == std::string::npos &&
                           LowerCaseExtension(file.name) == ".dat";
        hasMap = hasMap || file.name == "assets/map.dat";
        if (level) {
            const LevelCheck check = CheckLevelFile(file.bytes);
            if (check.report.failure != MapFileFailure::kNone) {
                lines.push_back(shown + ": rejected at offset " +
                                std::to_string(check.report.offset) + ": " +
                                DescribeRejection(check.report, file.bytes));
            }
        } else if (file.name.rfind("assets/sounds/", 0) == 0 && file.name.find('/', 14) == std::string::npos &&
                   (LowerCaseExtension(file.name) == ".wav" || LowerCaseExtension(file.name) == ".ogg")) {
            // Like the 7 above, the 14 is the length of "assets/sounds/", so sounds in deeper
            // folders are not judged. The stem is lower-cased for IsGameSoundName, while the
            // folder names are matched as they stand.
            std::string name = std::filesystem::path(file.name).stem().string();
            for (char& c : name) {
                c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            }
            // A sound under another name is no reason to refuse the game; it adds no line and
            // stays in the list unjudged.
            if (IsGameSoundName(name)) {
                const SoundVerdict verdict =
                    JudgeSound(shown, name, LowerCaseExtension(file.name) == ".ogg", file.bytes, *clip);
                if (verdict.refused) {
                    lines.push_back(verdict.line);
                }
            }
        } else if (file.name == "assets/textures/texturepack.bin") {
            GenerateTexturesInto(bank->texels);
            const TexturePackReport report = ReadTexturePackFromBytes(
                reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size(), bank->texels);
            if (report.outcome != TexturePackOutcome::kLoaded) {
                lines.push_back(DescribePackReport(shown, report));
            }
        }
    }
    // Comes after the loop because the map may stand anywhere in the list. Without it even a set
    // of files that each pass is refused.
    if (!hasMap) {
        lines.push_back((std::filesystem::path(folder) / "assets" / "map.dat").string() +
                        ": missing: a game file starts with its level");
    }
    return lines;
}

// Every file checked first; the zip is then read back by the game's own reader, so what is
// written is what the game opens.
int RunGame(const std::string& folder, const std::string& out) {
    const std::vector<ZipFileToWrite> files = AssetFiles(folder);
    // The refusals are printed together, so one run shows them all; nothing is written when there
    // is one.
    const std::vector<std::string> refused = RefusedAssets(folder, files);
    for (const std::string& line : refused) {
        PrintToolError("murvo-pack", line);
    }
    if (!refused.empty()) {
        return kExitBadInput;
    }
    std::string zip;
    std::string error;
    GameFileContents check;
    // The order matters: the zip is read back once it has been made, and whichever step fails
    // leaves its reason in `error`.
    if (!WriteZipBytes(files, zip, error) ||
        !ReadGameFile(reinterpret_cast<const uint8_t*>(zip.data()), zip.size(), check, error)) {
        throw ToolInputError{Quoted(folder) + ": " + error};
    }
    if (!WriteOutputFile(out, zip, error)) {
        throw ToolInputError{Quoted(out) + ": " + error};
    }
    return 0;
}

// ---- web

// The game's files of FOLDER or of a game file, checked as `game` checks them.
std::vector<ZipFileToWrite> GameFiles(const std::string& source) {
    std::error_code code;
    if (std::filesystem::is_directory(source, code)) {
        std::vector<ZipFileToWrite> files = AssetFiles(source);
        const std::vector<std::string> refused = RefusedAssets(source, files);
        if (!refused.empty()) {
            // The last line travels in the exception and the others are printed first: of three
            // refusals, 0 and 1 go out here and 2 is thrown. Writing `i + 1 < size` also avoids an
            // unsigned wrap.
            for (size_t i = 0; i + 1 < refused.size(); ++i) {
                PrintToolError("murvo-pack", refused[i]);
            }
            throw ToolInputError{refused.back()};
        }
        return files;
    }
    std::string bytes;
    std::string error;
    GameFileContents game;
    if (!ReadInputFile(source, kMaxGameFileBytes, bytes, error) ||
        !ReadGameFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), game, error)) {
        throw ToolInputError{Quoted(source) + ": " + error};
    }
    std::vector<ZipFileToWrite> files;
    for (GameFileEntry& entry : game.entries) {
        files.push_back(ZipFileToWrite{entry.name, std::string(entry.bytes.begin(), entry.bytes.end())});
    }
    const std::vector<std::string> refused = RefusedAssets(source, files);
    if (!refused.empty()) {
        throw ToolInputError{refused.front()};
    }
    return files;
}

// One HTML file, or for a .zip output a zip for game sites that holds it as index.html.
int RunWeb(const std::string& source, const std::string& out, const std::string& page) {
    const std::vector<ZipFileToWrite> files = GameFiles(source);
    std::string html;
    std::string error;
    if (!BuildOneFilePage(page.empty() ? FindGamePageFolder() : page, files, html, error)) {
        throw ToolInputError{error};
    }
    // `bytes` starts as the page and is replaced for a .zip, in any letter case; `html` stays
    // apart because it is still the input while `bytes` is the output.
    std::string bytes = html;
    if (LowerCaseExtension(out) == ".zip" && !WriteZipBytes({{"index.html", html}}, bytes, error)) {
        throw ToolInputError{Quoted(out) + ": " + error};
    }
    if (!WriteOutputFile(out, bytes, error)) {
        throw ToolInputError{Quoted(out) + ": " + error};
    }
    return 0;
}

// ---- check-sounds

// One line per WAVE or Ogg Vorbis file in the folder: what the game makes of it. Exit 1 when one
// is refused.
int RunCheckSounds(const std::string& folder) {
    std::error_code failure;
    std::vector<std::filesystem::path> files;
    // Looks at the folder itself and not at its subfolders. If it cannot be opened, the iterator
    // is at its end at once and the test below reports it.
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
        const std::string ending = LowerCaseExtension(entry.path().string());
        if (ending == ".wav" || ending == ".ogg") {
            files.push_back(entry.path());
        }
    }
    if (failure) {
        throw ToolInputError{Quoted(folder) + ": cannot read the folder"};
    }
    std::sort(files.begin(), files.end());
    bool refused = false;
    std::vector<int16_t> clip(static_cast<size_t>(kMusicCapacity));
    for (const std::filesystem::path& file : files) {
        // The game finds its files whatever the letter case of their names.
        std::string name = file.stem().string();
        for (char& c : name) {
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        const std::string shown = Quoted(file.string());
        if (!IsGameSoundName(name)) {
            std::printf("%s: not a sound the game plays; it is left alone\n", shown.c_str());
            continue;
        }
        std::string bytes;
        std::string error;
        // An unreadable file counts as refused, but the loop goes on so the rest still get their
        // lines.
        if (!ReadInputFile(file.string(), kMaxSoundFileBytes, bytes, error)) {
            refused = true;
            std::fprintf(stderr, "murvo-pack: %s: %s; the game plays its generated sound\n",
                         shown.c_str(), error.c_str());
            continue;
        }
        const SoundVerdict verdict =
            JudgeSound(shown, name, LowerCaseExtension(file.string()) == ".ogg", bytes, clip);
        refused = refused || verdict.refused;
        if (verdict.refused) {
            std::fprintf(stderr, "murvo-pack: %s\n", verdict.line.c_str());
        } else {
            std::printf("%s\n", verdict.line.c_str());
        }
    }
    return refused ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"murvo-pack: builds texture packs from PNGs, extracts them, checks them, draws "
                 "contact sheets and makes game files",
                 "murvo-pack"};
    ConfigureToolApp(app);
    app.require_subcommand(1);

    // The parser writes through references into these locals and the ones below, so they must stay
    // alive until RunTool returns.
    BuildOptions build;
    CLI::App* buildCommand = app.add_subcommand(
        "build", "Packs 128 x 128 PNGs into slots 0, 1, 2 ... in order; '-' keeps a slot's "
                 "generated texture");
    buildCommand->add_option("PNG", build.inputs, "SLOT0.png [SLOT1.png ...], at most 16; '-' for a generated slot")
        ->required()
        ->type_name("FILE");
    buildCommand->add_option("-o,--output", build.out, "the pack to write, e.g. assets/textures/texturepack.bin")->required();
    buildCommand
        ->add_option("--alpha-threshold", build.alphaThreshold,
                     "alpha below this becomes the colour key (0: nothing is transparent)")
        ->check(CLI::Range(0, 255))
        ->capture_default_str();

    ExtractOptions extract;
    CLI::App* extractCommand = app.add_subcommand(
        "extract", "Writes one PNG per slot, slot00.png ..., the colour key as transparent");
    extractCommand->add_flag("--generated", extract.source.generated,
                             "the engine's 16 generated textures instead of a pack");
    extractCommand->add_option("PATHS", extract.paths, "PACK DIR, or DIR with --generated")
        ->required();

    std::string checkPath;
    CLI::App* checkCommand =
        app.add_subcommand("check", "Says what the game does with a pack: slots replaced, or why not");
    checkCommand->add_option("PACK", checkPath, "the pack to check")->required();

    std::string soundFolder;
    CLI::App* checkSoundsCommand = app.add_subcommand(
        "check-sounds", "Says what the game does with each sound file of a folder (assets/sounds)");
    checkSoundsCommand->add_option("FOLDER", soundFolder, "the folder of sound files")->required();

    SheetOptions sheet;
    CLI::App* sheetCommand =
        app.add_subcommand("sheet", "Draws all 16 slots with their numbers into one PNG");
    sheetCommand->add_flag("--generated", sheet.source.generated, "the generated textures alone");
    sheetCommand->add_option("PACK", sheet.packs, "the pack whose slots to show")->expected(0, 1);
    sheetCommand->add_option("-o,--output", sheet.out, "the PNG to write")->required();

    std::string gameFolder;
    std::string gameOut;
    CLI::App* gameCommand = app.add_subcommand(
        "game", "Makes one game file (a zip) of FOLDER's assets, each file checked as the game "
                "loads it");
    gameCommand->add_option("FOLDER", gameFolder, "the folder whose assets folder to pack")
        ->required();
    gameCommand->add_option("-o,--output", gameOut, "the game file to write, e.g. GAME.zip")
        ->required();

    std::string webSource;
    std::string webOut;
    std::string webPage;
    CLI::App* webCommand = app.add_subcommand(
        "web", "Makes one HTML file that plays the game opened straight from disk, or with -o "
               "SITE.zip a zip for game sites that holds it as index.html");
    webCommand->add_option("GAME", webSource, "the game: FOLDER with its assets, or GAME.zip")
        ->required();
    webCommand->add_option("-o,--output", webOut, "GAME.html, or SITE.zip")->required();
    webCommand->add_option("--page", webPage,
                           "the folder of the game's page and engine (default: web/ beside "
                           "murvo-pack, or the installed share/murvo3d/web/)");

    // For the rules the parser is not given, such as a count that depends on a flag. It returns
    // the exit code, so a branch can report and leave at once.
    const auto badArguments = [](const char* message) {
        PrintToolError("murvo-pack", std::string(message) + " (see murvo-pack --help)");
        return kExitBadArguments;
    };
    // The commands run inside this callback, after parsing. None of them catches ToolInputError,
    // so it leaves through here to RunTool.
    return RunTool(app, argc, argv, [&]() {
        if (buildCommand->parsed()) {
            // RunBuild relies on this limit: for a placeholder it reads the generated slot at the
            // same index, and a 17th would lie past the bank.
            if (build.inputs.size() > static_cast<size_t>(kTextureSlots)) {
                return badArguments("build takes at most 16 pictures, one per slot");
            }
            RunBuild(build);
        } else if (extractCommand->parsed()) {
            if (extract.paths.size() != (extract.source.generated ? 1u : 2u)) {
                return badArguments("extract takes PACK DIR, or --generated DIR");
            }
            if (!extract.source.generated) {
                extract.source.pack = extract.paths.front();
            }
            RunExtract(extract);
        } else if (webCommand->parsed()) {
            return RunWeb(webSource, webOut, webPage);
        } else if (gameCommand->parsed()) {
            return RunGame(gameFolder, gameOut);
        } else if (checkCommand->parsed()) {
            return RunCheck(checkPath);
        } else if (checkSoundsCommand->parsed()) {
            return RunCheckSounds(soundFolder);
        } else if (sheetCommand->parsed()) {
            // PACK is optional to the parser, so its absence without --generated is caught here.
            if (sheet.packs.size() != (sheet.source.generated ? 0u : 1u)) {
                return badArguments("sheet takes PACK, or --generated");
            }
            if (!sheet.source.generated) {
                sheet.source.pack = sheet.packs.front();
            }
            RunSheet(sheet);
        }
        // build, extract and sheet report failure by throwing, so getting here is success.
        return 0;
    });
}
