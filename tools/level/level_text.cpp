// level_text.cpp -- parses the text form of a level into a level record
#include "tools/level/level_text.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "tools/level/level_numbers.h"
#include "tools/level/level_sound_words.h"
#include "tools/level/level_words.h"
#include "tools/level/text_lines.h"
#include "world/map_grid.h"
#include "tools/common/tool_text.h"

namespace {

// Reads the text once from top to bottom and stops at the first fault. Values that stand alone go
// straight into the level record, while sprites, exits, locks and grid characters wait in lists,
// because they depend on the grid, the legend or the file version. Finish settles those lists at
// the end, which is why keyword lines may come in any order after the version line. A fault
// anywhere is thrown as a ParseFailure with its place, and ParseLevelText turns it into an error
// and a false result.
constexpr char kCommentMark = '#';
// Version 1 stores positions as Fixed16 world units, so whole units must fit 16 signed bits.
constexpr int64_t kFixedPositionLimit = 32768;

// Line and column in the text. It is stored beside values that are checked only after their line
// has been left, so that a late message can still point at them.
struct Place {
    int line = 0;
    int column = 0;
};

// A sprite as written, held until Finish. Positions stay in 64-bit world units because a
// file-version line may still follow, and it decides both the stored form and the range. The x and
// y places let a range fault point at the number itself and not at the keyword.
struct SpriteText {
    Place place;
    Place xPlace;
    Place yPlace;
    int64_t x = 0;  // world units
    int64_t y = 0;
    uint32_t texture = 0;
    int64_t scale = 0;  // Fixed16
    uint8_t kind = kSpriteScenery;
};

// An exit or a lock, tested against the grid once it is known.
struct CellGoalText {
    Place place;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t mark = kMarkNone;
};

// A grid character not yet turned into a cell code, as the legend is looked up only in Finish. Its
// place serves the message for a character without an entry.
struct GridCell {
    char32_t character;
    Place place;
};

// Thrown to the top of the parser: the first fault ends the parse.
struct ParseFailure {
    ParseFailure(Place where, std::string what) : place(where), message(std::move(what)) {}
    Place place;
    std::string message;
};

// The token's offset counts from the start of the line's text, so the token must belong to that
// same line.
Place PlaceOf(const TextLine& line, const TextToken& token) {
    return {line.number, ColumnOf(line.text, token.at)};
}

// Serves one text only: the seen flags and the lists are not reset between calls to Parse. The
// level is held by reference and must outlive the parser.
class Parser {
public:
    explicit Parser(LevelImage& level) : level_(level) {}

    void Parse(std::string_view text) {
        TextBeyondBounds beyond;
        lines_ = SplitTextLines(text, beyond);
        if (!beyond.message.empty()) {
            throw ParseFailure({beyond.line, beyond.column}, beyond.message);
        }
        size_t i = 0;
        // Blank lines and comments may stand before the version line, but the first line with
        // content must be that one.
        for (; i < lines_.size(); ++i) {
            if (!IsBlankOrComment(lines_[i])) {
                break;
            }
        }
        if (i == lines_.size()) {
            throw ParseFailure({1, 1}, "empty level: the first line must be '" +
                                           std::string(kVersionKeyword) + " " +
                                           std::to_string(kLevelTextVersion) + "'");
        }
        ParseVersion(lines_[i]);
        versionLine_ = lines_[i].number;
        for (++i; i < lines_.size(); ++i) {
            const TextLine& line = lines_[i];
            if (IsBlankOrComment(line)) {
                continue;
            }
            if (line.tokens[0].text == "grid") {
                // ParseGrid returns the index of the 'end' line, and the loop's own step then
                // moves past it.
                i = ParseGrid(i);
            } else {
                ParseKeywordLine(line);
            }
        }
        Finish();
    }

private:
    // A comment starts only where a token starts. This is asked only where a line may end or where
    // optional words may follow; Value does not ask, so the '#' of 'ceiling #203040' is read as
    // part of the colour.
    static bool IsComment(const TextToken& token) { return token.text[0] == kCommentMark; }

    static bool IsBlankOrComment(const TextLine& line) {
        return line.tokens.empty() || IsComment(line.tokens[0]);
    }

    // The rest of the line from token `index` on must be empty or a comment.
    static void ExpectEnd(const TextLine& line, size_t index) {
        if (index < line.tokens.size() && !IsComment(line.tokens[index])) {
            throw ParseFailure(PlaceOf(line, line.tokens[index]),
                               "unexpected " + Quoted(line.tokens[index].text));
        }
    }

    // Returns a required token. When the line is too short, the fault is placed just past its last
    // character, where the word should have been.
    static const TextToken& Value(const TextLine& line, size_t index, std::string_view what) {
        if (index >= line.tokens.size()) {
            throw ParseFailure({line.number, ColumnOf(line.text, line.text.size())},
                               "missing " + std::string(what));
        }
        return line.tokens[index];
    }

    void ParseVersion(const TextLine& line) {
        const TextToken& keyword = line.tokens[0];
        if (keyword.text != kVersionKeyword) {
            throw ParseFailure(PlaceOf(line, keyword),
                               "the first line must be '" + std::string(kVersionKeyword) + " " +
                                   std::to_string(kLevelTextVersion) + "'");
        }
        const TextToken& number = Value(line, 1, "format version");
        // The text is compared, not the number, so a spelling such as '01' is refused as well.
        if (number.text != std::to_string(kLevelTextVersion)) {
            throw ParseFailure(PlaceOf(line, number),
                               "format version " + Quoted(number.text) + " is not supported (this " +
                                   "murvo-level reads version " +
                                   std::to_string(kLevelTextVersion) + ")");
        }
        ExpectEnd(line, 2);
    }

    // For keywords allowed once per level; without it a later line would silently replace an
    // earlier one. Legend, sprite, exit, lock and sound lines may repeat, and those that can clash
    // look for duplicates in their own way.
    void Once(bool& seen, const TextLine& line) {
        if (seen) {
            throw ParseFailure(PlaceOf(line, line.tokens[0]),
                               Quoted(line.tokens[0].text) + " is given twice");
        }
        seen = true;
    }

    void ParseKeywordLine(const TextLine& line) {
        const std::string_view keyword = line.tokens[0].text;
        if (keyword == "start") {
            ParseStart(line);
        } else if (keyword == "ceiling") {
            Once(seenCeiling_, line);
            level_.header.ceilingColor = ParseColor(line);
        } else if (keyword == "floor") {
            Once(seenFloor_, line);
            level_.header.floorColor = ParseColor(line);
        } else if (keyword == "file-version") {
            Once(seenFileVersion_, line);
            const TextToken& value = Value(line, 1, "file version (1 or 2)");
            if (value.text != "1" && value.text != "2") {
                throw ParseFailure(PlaceOf(line, value),
                                   "file version " + Quoted(value.text) + " is not 1 or 2");
            }
            level_.header.version = value.text == "1" ? kMapFileVersionFixed : kMapFileVersionWhole;
            // The version takes effect only in Finish, so this line may follow the sprites and
            // goals it governs. Its place is kept for the complaint that version 1 cannot hold
            // them.
            fileVersionPlace_ = PlaceOf(line, line.tokens[0]);
            ExpectEnd(line, 2);
        } else if (keyword == "legend") {
            ParseLegend(line);
        } else if (keyword == "sprite") {
            ParseSprite(line);
        } else if (keyword == "exit" || keyword == "lock") {
            ParseCellGoal(line);
        } else if (keyword == "name") {
            ParseName(line);
        } else if (keyword == "next") {
            ParseNext(line);
        } else if (keyword == "par") {
            Once(seenPar_, line);
            const TextToken& value = Value(line, 1, "par time in seconds");
            int64_t seconds = 0;
            // The bounds make the narrowing to 16 bits below lossless, and a par time of 0 is
            // refused.
            if (ParseInteger(value.text, 1, UINT16_MAX, seconds) != NumberResult::kOk) {
                throw ParseFailure(PlaceOf(line, value),
                                   "par time " + Quoted(value.text) +
                                       " is not a whole number of seconds 1-65535");
            }
            level_.goals.parSeconds = static_cast<uint16_t>(seconds);
            ExpectEnd(line, 2);
        } else if (keyword == "sound") {
            ParseSound(line);
        } else if (keyword == "end") {
            throw ParseFailure(PlaceOf(line, line.tokens[0]), "'end' without 'grid'");
        } else {
            throw ParseFailure(PlaceOf(line, line.tokens[0]),
                               "unknown keyword " + Quoted(keyword) +
                                   " (expected start, ceiling, floor, file-version, legend, "
                                   "sprite, exit, lock, name, par, next, sound or grid)");
        }
    }

    // sound NAME WAVE START-HZ END-HZ LENGTH-MS ATTACK-MS VOLUME: one line per sound.
    void ParseSound(const TextLine& line) {
        const TextToken& name = Value(line, 1, "sound name (" + LevelSoundNameList() + ")");
        const int32_t slot = LevelSoundSlotOf(name.text);
        if (slot < 0) {
            throw ParseFailure(PlaceOf(line, name), "sound " + Quoted(name.text) + " is not " +
                                                        LevelSoundNameList());
        }
        // There is no seen flag per sound: a slot already set in the record means that an earlier
        // line gave it. This relies on the fresh image that ParseLevelText starts from.
        if (IsLevelSoundSet(level_.sounds.slots[slot])) {
            throw ParseFailure(PlaceOf(line, line.tokens[0]),
                               "sound " + Quoted(name.text) + " is given twice");
        }
        std::vector<std::string_view> words;
        for (size_t i = 2; i < line.tokens.size() && !IsComment(line.tokens[i]); ++i) {
            words.push_back(line.tokens[i].text);
        }
        SoundWordsError error;
        const std::optional<LevelSoundRecipe> recipe = ParseSoundWords(words, error);
        if (!recipe) {
            // The error counts from the first recipe word, which is token 2 of the line. In 'sound
            // music sine 440' the missing end pitch is word 2, so token 4, which does not exist,
            // and the fault goes to the end of the line. If a comment follows, it points at the
            // comment.
            if (error.word + 2 < line.tokens.size()) {
                throw ParseFailure(PlaceOf(line, line.tokens[error.word + 2]), error.message);
            }
            throw ParseFailure({line.number, ColumnOf(line.text, line.text.size())}, error.message);
        }
        level_.sounds.slots[slot] = *recipe;
        // Keyword, name and six recipe words fill tokens 0 to 7. ParseSoundWords ignores further
        // words, so a seventh is refused here.
        ExpectEnd(line, 8);
    }

    void ParseStart(const TextLine& line) {
        Once(seenStart_, line);
        // Whether the start cell can be stood on is known only once the grid is filled, so the
        // place is kept for Finish.
        startPlace_ = PlaceOf(line, line.tokens[0]);
        const TextToken& x = Value(line, 1, "start column");
        const TextToken& y = Value(line, 2, "start row");
        const TextToken& facing = Value(line, 3, "facing (a compass word or an angle 0-511)");
        int64_t column = 0;
        if (ParseInteger(x.text, 0, kMapSize - 1, column) != NumberResult::kOk) {
            throw ParseFailure(PlaceOf(line, x), "start column " + Quoted(x.text) +
                                                     " is not a whole number 0-31");
        }
        int64_t row = 0;
        if (ParseInteger(y.text, 0, kMapSize - 1, row) != NumberResult::kOk) {
            throw ParseFailure(PlaceOf(line, y),
                               "start row " + Quoted(y.text) + " is not a whole number 0-31");
        }
        level_.header.startCellX = static_cast<uint16_t>(column);
        level_.header.startCellY = static_cast<uint16_t>(row);
        level_.header.startAngle = static_cast<uint16_t>(ParseFacing(line, facing));
        ExpectEnd(line, 4);
    }

    // Reads a column or a row of an exit or a lock. The range matters beyond the message:
    // PlaceCellGoals computes a grid index from these numbers without checking again.
    static int32_t ParseCellNumber(const TextLine& line, size_t index, const char* what) {
        const TextToken& token = Value(line, index, what);
        int64_t value = 0;
        if (ParseInteger(token.text, 0, kMapSize - 1, value) != NumberResult::kOk) {
            throw ParseFailure(PlaceOf(line, token), std::string(what) + " " + Quoted(token.text) +
                                                         " is not a whole number 0-31");
        }
        return static_cast<int32_t>(value);
    }

    // True for "gold", false for "silver" at token `index`; any other word is an error.
    static bool GoldOrSilver(const TextLine& line, size_t index, const char* what) {
        const TextToken& token = Value(line, index, what);
        if (token.text != "gold" && token.text != "silver") {
            throw ParseFailure(PlaceOf(line, token),
                               std::string(what) + " " + Quoted(token.text) + " is not gold or silver");
        }
        return token.text == "gold";
    }

    // exit COL ROW, lock COL ROW gold|silver: one of them per cell.
    void ParseCellGoal(const TextLine& line) {
        const bool exit = line.tokens[0].text == "exit";
        CellGoalText goal;
        goal.place = PlaceOf(line, line.tokens[0]);
        goal.x = ParseCellNumber(line, 1, exit ? "exit column" : "lock column");
        goal.y = ParseCellNumber(line, 2, exit ? "exit row" : "lock row");
        if (exit) {
            goal.mark = kMarkExit;
            ExpectEnd(line, 3);
        } else {
            goal.mark = GoldOrSilver(line, 3, "lock colour") ? kMarkGoldLock : kMarkSilverLock;
            ExpectEnd(line, 4);
        }
        // Only the cell is compared, so an exit and a lock clash too. The record has one mark per
        // cell, and a second line would overwrite the first in PlaceCellGoals.
        for (const CellGoalText& other : cellGoals_) {
            if (other.x == goal.x && other.y == goal.y) {
                throw ParseFailure(goal.place, "cell (" + std::to_string(goal.x) + ", " +
                                                   std::to_string(goal.y) +
                                                   ") already has an exit or a lock (line " +
                                                   std::to_string(other.place.line) + ")");
            }
        }
        cellGoals_.push_back(goal);
    }

    // name TEXT: the rest of the line as it stands, printable ASCII.
    void ParseName(const TextLine& line) {
        Once(seenName_, line);
        const TextToken& first = Value(line, 1, "level name");
        // Taken from the raw line and not from the tokens, so inner runs of blanks survive and a
        // '#' belongs to the name: 'name Hall #2' gives 'Hall #2'. For the same reason there is no
        // check for words after it.
        std::string_view name = line.text.substr(first.at);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) {
            name.remove_suffix(1);
        }
        // Measured after the trailing blanks are gone. The copy below writes no terminator, and
        // this limit leaves at least one byte of the array after the text untouched.
        if (name.size() >= static_cast<size_t>(kLevelNameBytes)) {
            throw ParseFailure(PlaceOf(line, first),
                               "level name is longer than " + std::to_string(kLevelNameBytes - 1) +
                                   " characters");
        }
        for (size_t i = 0; i < name.size(); ++i) {
            if (!IsLevelNameCharacter(name[i])) {
                throw ParseFailure({line.number, ColumnOf(line.text, first.at + i)},
                                   "level name holds a character that is not printable ASCII");
            }
        }
        name.copy(level_.goals.name, name.size());
    }

    // next FILE: a file in the same assets folder.
    void ParseNext(const TextLine& line) {
        Once(seenNext_, line);
        const TextToken& file = Value(line, 1, "file name of the next level");
        bool plain = file.text.size() < static_cast<size_t>(kNextFileBytes);
        for (size_t i = 0; plain && i < file.text.size(); ++i) {
            // The position is passed along because the rule for the first character differs: a '.'
            // may not open the name.
            plain = IsNextFileCharacter(file.text[i], i);
        }
        if (!plain) {
            throw ParseFailure(PlaceOf(line, file),
                               "next level " + Quoted(file.text) +
                                   " is not a plain file name in the assets folder (letters, "
                                   "digits, '-', '_' and '.', not first, at most " +
                                   std::to_string(kNextFileBytes - 1) + " characters)");
        }
        file.text.copy(level_.goals.next, file.text.size());
        ExpectEnd(line, 2);
    }

    static int32_t ParseFacing(const TextLine& line, const TextToken& token) {
        // Compass words are tried first; a negative answer means that the token is not one, and it
        // must then be a number.
        const int32_t compassAngle = CompassAngle(token.text);
        if (compassAngle >= 0) {
            return compassAngle;
        }
        int64_t angle = 0;
        if (ParseInteger(token.text, 0, kAngleMask, angle) != NumberResult::kOk) {
            throw ParseFailure(PlaceOf(line, token),
                               "facing " + Quoted(token.text) +
                                   " is neither a compass word (east, southeast, south, ...) nor "
                                   "an angle 0-511");
        }
        return static_cast<int32_t>(angle);
    }

    static uint32_t ParseColor(const TextLine& line) {
        const TextToken& token = Value(line, 1, "colour (#RRGGBB)");
        const std::string_view text = token.text;
        // The '#' is followed by six digits, or by eight, which fill all 32 bits. Each digit moves
        // the colour up four bits, so '#102030' becomes 0x102030.
        bool hex = text.size() == 7 || text.size() == 9;
        uint32_t color = 0;
        for (size_t i = 1; hex && i < text.size(); ++i) {
            const char c = text[i];
            uint32_t digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<uint32_t>(c - 'A' + 10);
            } else {
                hex = false;
            }
            color = color << 4 | digit;
        }
        if (!hex || text[0] != '#') {
            throw ParseFailure(PlaceOf(line, token),
                               "colour " + Quoted(text) + " is not #RRGGBB");
        }
        if (color == 0) {
            throw ParseFailure(PlaceOf(line, token),
                               "colour #000000 cannot be stored (0 keeps the game's own colour); "
                               "use #000001 for black");
        }
        ExpectEnd(line, 2);
        return color;
    }

    void ParseLegend(const TextLine& line) {
        const TextToken& character = Value(line, 1, "legend character");
        std::vector<std::pair<char32_t, size_t>> decoded;
        // One code point is wanted, not one byte, so an accented letter outside ASCII will do. The
        // same letter typed as a base letter plus a combining mark decodes to two and is refused.
        if (!DecodeUtf8(character.text, decoded) || decoded.size() != 1) {
            throw ParseFailure(PlaceOf(line, character),
                               "legend character " + Quoted(character.text) +
                                   " must be one character");
        }
        const TextToken& code = Value(line, 2, "cell code (0-255)");
        int64_t value = 0;
        if (ParseInteger(code.text, 0, kMaxCellCode, value) != NumberResult::kOk) {
            throw ParseFailure(PlaceOf(line, code),
                               "cell code " + Quoted(code.text) + " is not a whole number 0-255");
        }
        // emplace leaves an existing entry alone and reports it, which is how a second definition
        // is noticed. Only this level's own entries are in the map, so redefining a default
        // character is allowed.
        if (!legend_.emplace(decoded[0].first, static_cast<uint8_t>(value)).second) {
            throw ParseFailure(PlaceOf(line, character),
                               "legend character " + Quoted(character.text) + " is defined twice");
        }
        ExpectEnd(line, 3);
    }

    // Gives a position in world units from either notation. A trailing 'u' means that the number
    // already is in units, so '352u' gives 352; without it the number is in cells and is scaled up
    // by kCellFractionBits.
    static int64_t ParsePosition(const TextLine& line, const TextToken& token, std::string_view axis) {
        std::string_view text = token.text;
        std::optional<int64_t> value;
        // A lone 'u' has no number before it, so it goes to the other branch and fails there as a
        // decimal.
        if (text.size() > 1 && text.back() == 'u') {
            text.remove_suffix(1);
            value = ParseScaledDecimal(text, 0);
            // Units must be whole, so any point is refused here, even when the digits after it are
            // zeros.
            if (value && text.find('.') != std::string_view::npos) {
                value.reset();
            }
        } else {
            value = ParseScaledDecimal(text, kCellFractionBits);
        }
        // The 32-bit range is what StoredPosition relies on when it narrows a whole-unit position
        // without a check of its own.
        if (!value || *value < INT32_MIN || *value > INT32_MAX) {
            throw ParseFailure(PlaceOf(line, token),
                               "sprite " + std::string(axis) + " " + Quoted(token.text) +
                                   " is not a position in cells (like 5.5) or whole world "
                                   "units (like 352u)");
        }
        return *value;
    }

    void ParseSprite(const TextLine& line) {
        // Finish uses the sprite's number as an index into goals.spriteKinds, so the count is
        // capped before anything is added.
        if (sprites_.size() == kMaxSprites) {
            throw ParseFailure(PlaceOf(line, line.tokens[0]),
                               "more than " + std::to_string(kMaxSprites) + " sprites");
        }
        SpriteText sprite;
        sprite.place = PlaceOf(line, line.tokens[0]);
        const TextToken& x = Value(line, 1, "sprite x");
        const TextToken& y = Value(line, 2, "sprite y");
        sprite.xPlace = PlaceOf(line, x);
        sprite.yPlace = PlaceOf(line, y);
        sprite.x = ParsePosition(line, x, "x");
        sprite.y = ParsePosition(line, y, "y");
        bool seenTexture = false;
        bool seenScale = false;
        size_t index = 3;
        // After x and y the options may come in any order, up to a comment or the end of the line.
        while (index < line.tokens.size() && !IsComment(line.tokens[index])) {
            const TextToken& keyword = line.tokens[index];
            const bool item = keyword.text == "item";
            // The scenery kind doubles as the mark for 'not given yet'. Once an item or key has
            // been read, a second one fails this test and reaches the refusal below.
            if ((item || keyword.text == "key") && sprite.kind == kSpriteScenery) {
                sprite.kind = item                                             ? kSpriteItem
                              : GoldOrSilver(line, index + 1, "key colour") ? kSpriteGoldKey
                                                                              : kSpriteSilverKey;
                // 'item' is one token and 'key gold' is two. The continue skips the step of two
                // that belongs to options with a value.
                index += item ? 1 : 2;
                continue;
            }
            if (item || keyword.text == "key") {
                throw ParseFailure(PlaceOf(line, keyword),
                                   "unexpected " + Quoted(keyword.text) +
                                       " (a sprite is an item or a key once)");
            }
            // The value is fetched before the keyword is recognised, so an unknown word at the end
            // of a line is reported as lacking its value and not as unexpected.
            const TextToken& value = Value(line, index + 1, "value of " + Quoted(keyword.text));
            // A repeated option fails the seen test and falls through to the final branch, which
            // also handles unknown words.
            if (keyword.text == "texture" && !seenTexture) {
                seenTexture = true;
                int64_t texture = 0;
                if (ParseInteger(value.text, 0, UINT32_MAX, texture) != NumberResult::kOk) {
                    throw ParseFailure(PlaceOf(line, value),
                                       "texture " + Quoted(value.text) +
                                           " is not a whole number (the slot is its low 4 bits)");
                }
                sprite.texture = static_cast<uint32_t>(texture);
            } else if (keyword.text == "scale" && !seenScale) {
                seenScale = true;
                const std::optional<int64_t> scale = ParseScaledDecimal(value.text, kFixedFractionBits);
                // The scale is fixed point with 16 fraction bits, so '1.5' becomes 98304. The
                // limits keep the later cast to 32 bits exact.
                if (!scale || *scale < INT32_MIN || *scale > INT32_MAX) {
                    throw ParseFailure(PlaceOf(line, value),
                                       "scale " + Quoted(value.text) +
                                           " is not a number from -32768 to 32767.99");
                }
                sprite.scale = *scale;
            } else {
                throw ParseFailure(PlaceOf(line, keyword),
                                   "unexpected " + Quoted(keyword.text) +
                                       " (a sprite takes 'texture N' and 'scale S', once each, "
                                       "and 'item' or 'key gold|silver')");
            }
            index += 2;
        }
        // The texture is required, while a sprite without a scale keeps 0.
        if (!seenTexture) {
            throw ParseFailure(sprite.place, "sprite has no 'texture N'");
        }
        sprites_.push_back(sprite);
    }

    // Reads the rows after the 'grid' line up to 'end'; returns the index of the 'end' line.
    size_t ParseGrid(size_t index) {
        const TextLine& gridLine = lines_[index];
        Once(seenGrid_, gridLine);
        ExpectEnd(gridLine, 1);
        gridPlace_ = PlaceOf(gridLine, gridLine.tokens[0]);
        for (++index; index < lines_.size(); ++index) {
            const TextLine& line = lines_[index];
            // Each line is one row, so a blank one is refused instead of being skipped, which
            // would move all rows below it up by one.
            if (line.tokens.empty()) {
                throw ParseFailure({line.number, 1},
                                   "blank line inside the grid (the grid ends with 'end')");
            }
            // Tested before the line is taken as a row, so a row cannot consist of just these
            // three letters.
            if (line.tokens[0].text == "end") {
                ExpectEnd(line, 1);
                return index;
            }
            // A row is a single token without blanks. A '#' that opens it is a grid character and
            // not a comment; a comment may only follow after a blank.
            ExpectEnd(line, 1);
            ParseRow(line);
        }
        throw ParseFailure(gridPlace_, "the grid has no 'end' line");
    }

    void ParseRow(const TextLine& line) {
        const TextToken& row = line.tokens[0];
        // Together with the width check below, this keeps the index that Finish computes inside
        // the grid. Fewer rows and shorter rows are accepted, and the cells they leave out keep
        // the value of the new level image.
        if (rows_.size() == static_cast<size_t>(kMapSize)) {
            throw ParseFailure(PlaceOf(line, row), "more than 32 grid rows");
        }
        std::vector<std::pair<char32_t, size_t>> decoded;
        if (!DecodeUtf8(row.text, decoded)) {
            throw ParseFailure(PlaceOf(line, row), "grid row is not valid UTF-8");
        }
        if (decoded.size() > static_cast<size_t>(kMapSize)) {
            throw ParseFailure({line.number, kMapSize + 1},
                               "grid row has " + std::to_string(decoded.size()) +
                                   " cells; the grid is 32 wide");
        }
        std::vector<GridCell> cells;
        for (const auto& [character, at] : decoded) {
            // The decoded offset counts from the start of the row's token, so the token's own
            // offset is added to get one within the line.
            cells.push_back({character, {line.number, ColumnOf(line.text, row.at + at)}});
        }
        rows_.push_back(std::move(cells));
    }

    // The level's own legend is asked first, so its entries override the defaults. Nothing is
    // returned for a character found in neither, and the caller reports it.
    std::optional<uint8_t> CodeOf(char32_t character) const {
        const auto defined = legend_.find(character);
        if (defined != legend_.end()) {
            return defined->second;
        }
        for (const LegendEntry& entry : kDefaultLegend) {
            if (entry.character == character) {
                return entry.code;
            }
        }
        return std::nullopt;
    }

    // Settles what had to wait for the whole text. The order matters: the grid is filled first
    // because the start, exit and lock checks read its codes, and the version 1 checks come last
    // because they look at the finished goals and sounds in the record.
    void Finish() {
        const Place versionPlace{versionLine_, 1};
        if (!seenStart_) {
            throw ParseFailure(versionPlace, "the level has no 'start X Y FACING' line");
        }
        if (!seenGrid_) {
            throw ParseFailure(versionPlace, "the level has no 'grid' ... 'end' block");
        }
        for (size_t y = 0; y < rows_.size(); ++y) {
            for (size_t x = 0; x < rows_[y].size(); ++x) {
                const GridCell& cell = rows_[y][x];
                const std::optional<uint8_t> code = CodeOf(cell.character);
                if (!code) {
                    std::string shown;
                    AppendUtf8(shown, cell.character);
                    throw ParseFailure(cell.place, "grid character " + Quoted(shown) +
                                                       " has no legend entry; a line 'legend " +
                                                       PrintableText(shown) +
                                                       " CODE' before the grid defines it");
                }
                // The grid is stored row by row: with 32 columns, column 3 of row 2 is cell 3 + 2
                // * 32 = 67.
                level_.grid[x + y * kMapSize] = *code;
            }
        }
        const int32_t startX = level_.header.startCellX;
        const int32_t startY = level_.header.startCellY;
        const int32_t startCode = level_.grid[static_cast<size_t>(startX + startY * kMapSize)];
        if (IsSolidCell(startCode) != 0) {
            throw ParseFailure(startPlace_, "the start cell (" + std::to_string(startX) + ", " +
                                                std::to_string(startY) + ") holds code " +
                                                std::to_string(startCode) +
                                                ", a wall or closed door: the game would refuse "
                                                "the level");
        }
        const bool fixed = level_.header.version == kMapFileVersionFixed;
        for (const SpriteText& sprite : sprites_) {
            // The kinds lie in an array beside the sprites, matched by index. The size before the
            // push is the new sprite's index, so this line must stay ahead of the push.
            level_.goals.spriteKinds[level_.sprites.size()] = sprite.kind;
            level_.sprites.push_back({StoredPosition(sprite.x, fixed, sprite.xPlace),
                                      StoredPosition(sprite.y, fixed, sprite.yPlace),
                                      sprite.texture, static_cast<int32_t>(sprite.scale), 0, 0});
        }
        PlaceCellGoals();
        // Asks the record and not the lines read, so it must follow the sprite loop and
        // PlaceCellGoals, which put the kinds and marks there.
        if (fixed && UsesGoals(level_)) {
            throw ParseFailure(fileVersionPlace_,
                               "file version 1 cannot hold exits, items, keys, locks, a name, a "
                               "par time or a next level (version 3 holds them)");
        }
        if (fixed && UsesSounds(level_)) {
            throw ParseFailure(fileVersionPlace_,
                               "file version 1 cannot hold sounds (version 3 holds them)");
        }
    }

    // An exit on floor, a lock on a door: what the game accepts.
    void PlaceCellGoals() {
        for (const CellGoalText& goal : cellGoals_) {
            const size_t cell = static_cast<size_t>(goal.x + goal.y * kMapSize);
            const int32_t code = level_.grid[cell];
            // An open door can carry a lock as well as a closed one.
            const bool door = code == kCellDoorClosed || code == kCellDoorOpen;
            std::string where = "(";
            where += std::to_string(goal.x) + ", " + std::to_string(goal.y) + ") holds code " +
                     std::to_string(code);
            if (goal.mark == kMarkExit && code != kCellEmpty) {
                throw ParseFailure(goal.place, "the exit cell " + where + "; an exit must be floor");
            }
            if (goal.mark != kMarkExit && !door) {
                throw ParseFailure(goal.place, "the lock cell " + where + "; a lock must be on a door");
            }
            // At most one goal reaches each cell, because ParseCellGoal has refused duplicates.
            level_.goals.cellMarks[cell] = goal.mark;
        }
    }

    // Turns world units into the number that the file version stores: the units themselves, or for
    // version 1 the units times kFixedOne, so 352 becomes 23068672.
    static int32_t StoredPosition(int64_t worldUnits, bool fixed, Place place) {
        if (!fixed) {
            return static_cast<int32_t>(worldUnits);
        }
        // Checked before multiplying, as the product must fit 32 bits: -32768 just fits, while
        // 32768 would give 2^31, one too many.
        if (worldUnits < -kFixedPositionLimit || worldUnits >= kFixedPositionLimit) {
            throw ParseFailure(place, "file version 1 holds positions from -32768u to 32767u");
        }
        return static_cast<int32_t>(worldUnits * kFixedOne);
    }

    // Filled while lines are read, so after a fault it holds whatever came before the fault.
    LevelImage& level_;
    std::vector<TextLine> lines_;
    int versionLine_ = 1;
    // The start and grid flags do double duty: they refuse a second one, and Finish uses them to
    // find that one is absent.
    bool seenStart_ = false;
    bool seenCeiling_ = false;
    bool seenFloor_ = false;
    bool seenFileVersion_ = false;
    bool seenGrid_ = false;
    bool seenName_ = false;
    bool seenPar_ = false;
    bool seenNext_ = false;
    Place startPlace_;
    Place fileVersionPlace_;
    std::vector<CellGoalText> cellGoals_;
    Place gridPlace_;
    std::map<char32_t, uint8_t> legend_;
    std::vector<SpriteText> sprites_;
    std::vector<std::vector<GridCell>> rows_;
};

}  // namespace

// Returns true with the level filled, or false with the first fault in the error. After false the
// level may be partly filled and should not be used; after true the error is as the caller left
// it.
bool ParseLevelText(std::string_view text, LevelImage& level, TextError& error) {
    // Starts from a new image so that nothing the caller had in the level survives, since the
    // parser writes only what the text mentions.
    level = NewLevelImage();
    try {
        Parser(level).Parse(text);
    } catch (const ParseFailure& failure) {
        error = {failure.place.line, failure.place.column, failure.message};
        return false;
    }
    return true;
}
