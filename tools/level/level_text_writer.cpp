// level_text_writer.cpp -- writes a level as text: header lines, a legend for other codes, the grid
#include "tools/level/level_text_writer.h"

#include <cstring>
#include <vector>

#include "sound/sound_bank.h"
#include "tools/level/level_numbers.h"
#include "tools/level/level_sound_words.h"
#include "tools/level/level_words.h"
#include "tools/level/text_lines.h"
#include "world/map_grid.h"

namespace {

// A position is written in cells when it falls on a quarter cell, else in world units.
constexpr int32_t kQuarterCell = kCellSize / 4;

// Whole quarter cells stay short and exact as decimals. With 64 world units a cell, 96 is
// divisible by 16 and is written as 1.5 cells, while 100 is not and becomes "100u".
std::string FormatPosition(int32_t worldUnits) {
    if (worldUnits % kQuarterCell == 0) {
        return FormatScaledDecimal(worldUnits, kCellFractionBits);
    }
    return std::to_string(worldUnits) + "u";
}

// Characters for the codes outside the default legend, in this order.
std::vector<char32_t> SpareCharacters() {
    std::vector<char32_t> spare;
    for (char32_t c = U'a'; c <= U'z'; ++c) {
        spare.push_back(c);
    }
    // Starts at G because A to F already stand for codes 10 to 15 in the default legend.
    for (char32_t c = U'G'; c <= U'Z'; ++c) {
        spare.push_back(c);
    }
    // This range adds 400 characters to the 46 letters above. The 446 in all outnumber the 256
    // possible cell codes, so the writer cannot run out of spares.
    constexpr char32_t kFirstLatin = 0xC0;
    constexpr char32_t kLastLatin = 0x24F;
    for (char32_t c = kFirstLatin; c <= kLastLatin; ++c) {
        spare.push_back(c);
    }
    return spare;
}

// What follows a sprite's texture and scale: nothing for scenery.
std::string SpriteKindWords(uint8_t kind) {
    switch (kind) {
    case kSpriteItem:
        return " item";
    case kSpriteGoldKey:
        return " key gold";
    case kSpriteSilverKey:
        return " key silver";
    default:
        return "";
    }
}

// Empty for an exit mark as well as for a lock without a colour, so the caller can append the
// result to either kind of line.
std::string LockColourWord(uint8_t mark) {
    if (mark == kMarkGoldLock) {
        return " gold";
    }
    return mark == kMarkSilverLock ? " silver" : "";
}

}  // namespace

// Header lines come first, then the legend, sprites, marks and grid. Optional fields that are zero
// or empty get no line at all, so a plain level stays short. The legend is settled before the grid
// is written, because the grid is drawn with the characters chosen there.
std::string FormatLevelText(const LevelImage& level) {
    const MapFileHeader& header = level.header;
    std::string text = std::string(kVersionKeyword) + " " + std::to_string(kLevelTextVersion) + "\n";
    if (header.version == kMapFileVersionFixed) {
        text += "file-version 1\n";
    }
    // The compass table holds only angles from 0 to 448, so the start angle is masked before the
    // lookup.
    const int32_t angle = header.startAngle & kAngleMask;
    // 128 is written as "south"; 100 has no compass word and is written as the number.
    const std::string facing =
        CompassWord(angle).empty() ? std::to_string(angle) : std::string(CompassWord(angle));
    text += "start " + std::to_string(header.startCellX) + " " + std::to_string(header.startCellY) +
            " " + facing + "\n";
    if (header.ceilingColor != 0) {
        text += "ceiling " + HexColor(header.ceilingColor) + "\n";
    }
    if (header.floorColor != 0) {
        text += "floor " + HexColor(header.floorColor) + "\n";
    }
    const MapGoalsSection& goals = level.goals;
    if (goals.name[0] != '\0') {
        // strnlen stops at the end of the array, so a name that fills it without a terminator is
        // still read within bounds.
        text += "name " + std::string(goals.name, strnlen(goals.name, sizeof goals.name)) + "\n";
    }
    if (goals.parSeconds != 0) {
        text += "par " + std::to_string(goals.parSeconds) + "\n";
    }
    if (goals.next[0] != '\0') {
        text += "next " + std::string(goals.next, strnlen(goals.next, sizeof goals.next)) + "\n";
    }
    for (int32_t slot = 0; slot < kLevelSoundSlots; ++slot) {
        const char* name = LevelSoundSlotName(slot);
        // A slot is written only if it has a name in the text form and the level sets it.
        if (name != nullptr && IsLevelSoundSet(level.sounds.slots[slot])) {
            text += "sound " + std::string(name) + " " + FormatSoundWords(level.sounds.slots[slot]) +
                    "\n";
        }
    }
    // Indexed by cell code, with one place for each value of a byte. Zero means that the code has
    // no character yet.
    char32_t characters[kMaxCellCode + 1] = {};
    for (const LegendEntry& entry : kDefaultLegend) {
        // The first entry for a code wins: '#' comes last in the table, when code 1 already has
        // '1'.
        if (characters[entry.code] == 0) {
            characters[entry.code] = entry.character;
        }
    }
    const std::vector<char32_t> spare = SpareCharacters();
    size_t nextSpare = 0;
    bool used[kMaxCellCode + 1] = {};
    for (uint8_t code : level.grid) {
        used[code] = true;
    }
    // Only codes that occur in the grid get a legend line, in ascending order, so equal grids give
    // equal legends. Codes 20 and 30 become "legend a 20" and "legend b 30". The counter is wider
    // than a byte because a byte would wrap from 255 to 0 and the loop would not end.
    for (uint32_t code = 0; code <= kMaxCellCode; ++code) {
        if (used[code] && characters[code] == 0) {
            characters[code] = spare[nextSpare++];
            text += "legend ";
            AppendUtf8(text, characters[code]);
            text += ' ';
            text += std::to_string(code);
            text += '\n';
        }
    }
    for (size_t i = 0; i < level.sprites.size(); ++i) {
        const SpriteRecord& sprite = level.sprites[i];
        // The header version is passed along because the way a sprite's position is read depends
        // on it.
        const auto [x, y] = SpriteWorldPosition(sprite, header.version);
        text += "sprite " + FormatPosition(x) + " " + FormatPosition(y) + " texture " +
                std::to_string(sprite.texture);
        if (sprite.scale != 0) {
            text += " scale " + FormatScaledDecimal(sprite.scale, kFixedFractionBits);
        }
        // Kinds are stored apart from the sprite records and matched by index, so sprites must be
        // written in their stored order.
        text += SpriteKindWords(goals.spriteKinds[i]);
        text += "\n";
    }
    for (int32_t cell = 0; cell < kMapSize * kMapSize; ++cell) {
        const uint8_t mark = goals.cellMarks[cell];
        if (mark != kMarkNone) {
            // The cell index runs row by row, so the remainder is x and the quotient is y. A mark
            // that is neither none nor exit is written as a lock, with a colour only for gold and
            // silver.
            text += (mark == kMarkExit ? "exit " : "lock ") + std::to_string(cell % kMapSize) + " " +
                    std::to_string(cell / kMapSize) + LockColourWord(mark) + "\n";
        }
    }
    text += "grid\n";
    for (int32_t y = 0; y < kMapSize; ++y) {
        for (int32_t x = 0; x < kMapSize; ++x) {
            // Each code in the grid has a character by now, from the default legend or from a
            // spare.
            AppendUtf8(text, characters[level.grid[static_cast<size_t>(x + y * kMapSize)]]);
        }
        text += "\n";
    }
    text += "end\n";
    return text;
}
