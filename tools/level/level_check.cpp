// level_check.cpp -- the loader's verdict on a level file, its summary and its likely mistakes
#include "tools/level/level_check.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "render/shading.h"
#include "sound/sound_bank.h"
#include "tools/level/level_numbers.h"
#include "tools/level/level_words.h"
#include "world/level_goals.h"
#include "world/map_grid.h"
#include "tools/common/tool_files.h"
#include "tools/common/tool_text.h"

namespace {

// Turns the bytes of a level file into a verdict, a summary and a list of warnings. CheckLevelFile
// lets ReadLevelFile decide first, and only an accepted level goes on to Summary and
// LevelWarnings, whose helpers index arrays by values taken from the level. A refused one is put
// into words by DescribeRejection, which needs the same bytes again. Reachability is worked out by
// flood fills over the grid, stored row by row as x + y * kMapSize. ChainWarnings is a separate
// step that follows the next-level names from file to file and checks each one with
// CheckLevelFile.
std::string CellText(int32_t x, int32_t y) {
    std::string text = "(";
    text += std::to_string(x) + ", " + std::to_string(y) + ")";
    return text;
}

bool IsDoor(int32_t code) {
    return code == kCellDoorClosed || code == kCellDoorOpen;
}

// The sprite pass draws a sprite kWallScale / depth pixels tall and wide, times its scale, and at
// least one pixel. Even at the nearest depth it draws (just past kSpriteNearLimit) a scale of 0
// or less, or one too small to reach a second pixel, leaves a single pixel; from this far away a
// scale that still fills the whole screen hides everything nearer than that.
constexpr int32_t kCoverDistanceCells = 4;

// An empty result means there is nothing to say, and the caller tests for that. Drawn size shrinks
// with depth, so two depths settle the matter: the nearest one gives the largest size the sprite
// ever has, and kCoverDistanceCells away gives the smallest size it has within that distance.
std::string ScaleWarning(const SpriteRecord& sprite) {
    if (sprite.scale == 0) {
        return "";
    }
    const std::string scale = "scale " + FormatScaledDecimal(sprite.scale, kFixedShift);
    // kSpriteNearLimit + 1 is the first whole depth past the limit, so if the size here is at most
    // one pixel, it is no larger at any other depth.
    const int32_t nearestSize = FixedMul(kWallScale / (kSpriteNearLimit + 1), sprite.scale);
    if (nearestSize <= 1) {
        return scale + " draws it as a single pixel even right in front of the player";
    }
    const int32_t farSize = FixedMul(kWallScale / (kCoverDistanceCells * kCellSize), sprite.scale);
    if (farSize >= kScreenWidth) {
        return scale + " makes it cover the whole screen from " + std::to_string(kCoverDistanceCells) +
               " cells away and nearer";
    }
    return "";
}

// The checks are independent, so one sprite can bring several warnings, for example for standing
// on the start cell and for its scale. Sprites are numbered from 1 in the messages, while the
// index into the level starts at 0.
void WarnAboutSprites(const LevelImage& level, std::vector<std::string>& warnings) {
    for (size_t i = 0; i < level.sprites.size(); ++i) {
        const auto [x, y] = SpriteWorldPosition(level.sprites[i], level.header.version);
        // The shift rounds down where a division would round towards zero: x = -1 gives cell -1,
        // which is outside the grid, and not cell 0.
        const int32_t cellX = x >> kCellShift;
        const int32_t cellY = y >> kCellShift;
        const std::string name = "sprite " + std::to_string(i + 1) + " at world (" +
                                 std::to_string(x) + ", " + std::to_string(y) + ")";
        // The grid test comes first so that CellAt is asked only about cells inside the grid.
        if (!IsInsideGrid(cellX, cellY)) {
            warnings.push_back(name + " is outside the grid, inside the wall around it");
        } else if (IsSolidCell(CellAt(level, cellX, cellY)) != 0) {
            warnings.push_back(name + " is inside a wall: cell " + CellText(cellX, cellY) +
                               " holds code " + std::to_string(CellAt(level, cellX, cellY)));
        }
        if (cellX == level.header.startCellX && cellY == level.header.startCellY) {
            warnings.push_back(name + " is on the start cell " + CellText(cellX, cellY));
        }
        const std::string scale = ScaleWarning(level.sprites[i]);
        if (!scale.empty()) {
            warnings.push_back(name + ": " + scale);
        }
    }
}

void WarnAboutDoors(const LevelImage& level, std::vector<std::string>& warnings) {
    for (int32_t y = 0; y < kMapSize; ++y) {
        for (int32_t x = 0; x < kMapSize; ++x) {
            if (!IsDoor(CellAt(level, x, y))) {
                continue;
            }
            // A door needs both neighbours open along one axis; one open cell to the left and one
            // above do not count. For a door on the edge of the grid this asks about x = -1 or x =
            // kMapSize, so IsPassable has to take coordinates outside the grid.
            const bool acrossX = IsPassable(level, x - 1, y) && IsPassable(level, x + 1, y);
            const bool acrossY = IsPassable(level, x, y - 1) && IsPassable(level, x, y + 1);
            if (!acrossX && !acrossY) {
                warnings.push_back("door at " + CellText(x, y) +
                                   " has no open cell on either side (left and right, or above "
                                   "and below)");
            }
        }
    }
}

// Marks with `id` every passable cell that a walk from (startX, startY) reaches, doors opened on
// the way; returns how many there are.
size_t FillRegion(const LevelImage& level, std::vector<int32_t>& region, int32_t startX,
                  int32_t startY, int32_t id) {
    // The stack is explicit, so a large open level does not deepen the call stack. The start cell
    // is marked and counted without asking whether it is passable, and it must lie inside the grid
    // because it is used as an index at once.
    size_t count = 0;
    std::vector<std::pair<int32_t, int32_t>> stack{{startX, startY}};
    // Cells are marked when they are pushed, not when they are popped. Each cell therefore enters
    // the stack once at most, and counting the pops gives the number of cells.
    region[static_cast<size_t>(startX + startY * kMapSize)] = id;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        ++count;
        constexpr int32_t kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : kSteps) {
            const int32_t nx = x + step[0];
            const int32_t ny = y + step[1];
            // IsPassable must stay in front of the lookup: a step to x = -1 in row 1 would
            // otherwise index the last cell of row 0.
            if (IsPassable(level, nx, ny) && region[static_cast<size_t>(nx + ny * kMapSize)] < 0) {
                region[static_cast<size_t>(nx + ny * kMapSize)] = id;
                stack.push_back({nx, ny});
            }
        }
    }
    return count;
}

// Regions of open cells that no walk from the start reaches, doors opened on the way.
void WarnAboutUnreachableRegions(const LevelImage& level, std::vector<std::string>& warnings) {
    // -1 stands for a cell no fill has touched, 0 for the start's region, and 1 upwards for the
    // regions found by the scan. Locks are ignored here, so a room behind a locked door counts as
    // reachable; WarnAboutGoalsOutOfReach deals with keys.
    std::vector<int32_t> region(kMapGridBytes, -1);
    FillRegion(level, region, level.header.startCellX, level.header.startCellY, 0);
    int32_t id = 1;
    for (int32_t y = 0; y < kMapSize; ++y) {
        for (int32_t x = 0; x < kMapSize; ++x) {
            if (IsPassable(level, x, y) && region[static_cast<size_t>(x + y * kMapSize)] < 0) {
                // The fill marks the whole region before the scan moves on, so a region is
                // reported once, at its first cell in row order. With three cells cut off at (5,
                // 2), (6, 2) and (5, 3), the single warning names 3 open cells around (5, 2).
                const size_t count = FillRegion(level, region, x, y, id++);
                warnings.push_back("the player cannot reach the " + std::to_string(count) +
                                   (count == 1 ? " open cell" : " open cells") + " around " +
                                   CellText(x, y));
            }
        }
    }
}

// The cells a walk from the start reaches when a locked door opens only for a key in `keys`.
std::vector<bool> WalkWithKeys(const LevelImage& level, uint8_t keys) {
    std::vector<bool> reached(kMapGridBytes, false);
    // A lock is an extra condition on top of IsPassable, and a cell whose mark gives no key bit is
    // open to everyone. With `keys` at 0 every locked cell stops the walk; with the gold bit set,
    // gold locks open and silver ones still stop it.
    const auto passable = [&](int32_t x, int32_t y) {
        if (!IsPassable(level, x, y)) {
            return false;
        }
        const uint8_t lock = KeyBitForLock(level.goals.cellMarks[static_cast<size_t>(x + y * kMapSize)]);
        return lock == 0 || (keys & lock) != 0;
    };
    std::vector<std::pair<int32_t, int32_t>> stack{{level.header.startCellX, level.header.startCellY}};
    reached[static_cast<size_t>(level.header.startCellX + level.header.startCellY * kMapSize)] = true;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        constexpr int32_t kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : kSteps) {
            const int32_t nx = x + step[0];
            const int32_t ny = y + step[1];
            if (passable(nx, ny) && !reached[static_cast<size_t>(nx + ny * kMapSize)]) {
                reached[static_cast<size_t>(nx + ny * kMapSize)] = true;
                stack.push_back({nx, ny});
            }
        }
    }
    return reached;
}

// The cell of sprite i, or -1 outside the grid.
int32_t SpriteCell(const LevelImage& level, size_t i) {
    const auto [x, y] = SpriteWorldPosition(level.sprites[i], level.header.version);
    const int32_t cellX = x >> kCellShift;
    const int32_t cellY = y >> kCellShift;
    return IsInsideGrid(cellX, cellY) ? cellX + cellY * kMapSize : -1;
}

// Kinds that are not keys give 0, so the caller can OR the result in for every sprite without
// looking at its kind.
uint8_t KeyBitOfKind(uint8_t kind) {
    if (kind == kSpriteGoldKey) {
        return kGoldKeyBit;
    }
    return kind == kSpriteSilverKey ? kSilverKeyBit : uint8_t{0};
}

// A walk from the start picks up every key it reaches, which may open more locked doors, until
// no new key comes; what it still does not reach is out of the player's reach.
void WarnAboutGoalsOutOfReach(const LevelImage& level, std::vector<std::string>& warnings) {
    uint8_t keys = 0;
    std::vector<bool> reached = WalkWithKeys(level, keys);
    // Suppose the gold key lies open, the silver key behind a gold lock and the exit behind a
    // silver lock. The walk without keys finds gold, the second walk finds silver, the third
    // reaches the exit, and the next pass finds nothing new and ends the loop. Bits are only added
    // to `keys`, so the loop has to end.
    for (bool more = true; more;) {
        uint8_t found = keys;
        for (size_t i = 0; i < level.sprites.size(); ++i) {
            const int32_t cell = SpriteCell(level, i);
            if (cell >= 0 && reached[static_cast<size_t>(cell)]) {
                found = static_cast<uint8_t>(found | KeyBitOfKind(level.goals.spriteKinds[i]));
            }
        }
        // The comparison must come before `keys` is overwritten. The walk is repeated whenever the
        // keys change, so `reached` matches the final set of keys when the loop ends.
        more = found != keys;
        keys = found;
        if (more) {
            reached = WalkWithKeys(level, keys);
        }
    }
    for (int32_t cell = 0; cell < kMapSize * kMapSize; ++cell) {
        if (level.goals.cellMarks[cell] == kMarkExit && !reached[static_cast<size_t>(cell)]) {
            warnings.push_back("the exit at " + CellText(cell % kMapSize, cell / kMapSize) +
                               " cannot be reached from the start");
        }
    }
    for (size_t i = 0; i < level.sprites.size(); ++i) {
        const uint8_t kind = level.goals.spriteKinds[i];
        const int32_t cell = SpriteCell(level, i);
        // Scenery is never a goal, so it may stand anywhere. An item or key outside the grid has
        // cell -1 and is reported as out of reach.
        if (kind == kSpriteScenery || (cell >= 0 && reached[static_cast<size_t>(cell)])) {
            continue;
        }
        const auto [x, y] = SpriteWorldPosition(level.sprites[i], level.header.version);
        // Scenery has already been skipped, so a kind that is neither an item nor the gold key is
        // named as the silver key.
        const char* what = kind == kSpriteItem     ? "an item"
                           : kind == kSpriteGoldKey ? "the gold key"
                                                    : "the silver key";
        warnings.push_back("sprite " + std::to_string(i + 1) + " at world (" + std::to_string(x) +
                           ", " + std::to_string(y) + "), " + what +
                           ", cannot be reached from the start");
    }
}

std::string FacingText(int32_t angle) {
    const std::string_view word = CompassWord(angle);
    if (!word.empty()) {
        return std::string(word) + " (angle " + std::to_string(angle) + ")";
    }
    return "angle " + std::to_string(angle);
}

void AddGoalsSummary(const LevelImage& level, std::vector<std::string>& lines) {
    const MapGoalsSection& goals = level.goals;
    // The name and next fields may fill their arrays without a terminating zero, so strnlen bounds
    // the read by the size of the array.
    const std::string name(goals.name, strnlen(goals.name, sizeof goals.name));
    const std::string next(goals.next, strnlen(goals.next, sizeof goals.next));
    std::string par = "none";
    // A par of 0 seconds means that none is set. Otherwise it is written as minutes and two-digit
    // seconds: 125 becomes 2:05 and 75 becomes 1:15.
    if (goals.parSeconds != 0) {
        const uint32_t seconds = goals.parSeconds % 60;
        par = std::to_string(goals.parSeconds / 60) + (seconds < 10 ? ":0" : ":") +
              std::to_string(seconds);
    }
    lines.push_back("name: " + (name.empty() ? std::string("none") : "\"" + name + "\"") +
                    ", par: " + par + ", next: " + (next.empty() ? std::string("none, the last level") : next));
    // Kinds and marks are used as indexes without a range check, here and in the loop below. The
    // level must hold no kind above kLastSpriteKind and no mark above kLastCellMark, or the
    // counting writes past the arrays.
    int kinds[kLastSpriteKind + 1] = {};
    for (size_t i = 0; i < level.sprites.size(); ++i) {
        ++kinds[level.goals.spriteKinds[i]];
    }
    int marks[kLastCellMark + 1] = {};
    for (uint8_t mark : goals.cellMarks) {
        ++marks[mark];
    }
    // Keys are included in the item total: three plain items, one gold key and one silver key
    // print as items: 5.
    lines.push_back("exits: " + std::to_string(marks[kMarkExit]) + ", items: " +
                    std::to_string(kinds[kSpriteItem] + kinds[kSpriteGoldKey] + kinds[kSpriteSilverKey]) +
                    " (gold keys: " + std::to_string(kinds[kSpriteGoldKey]) + ", silver keys: " +
                    std::to_string(kinds[kSpriteSilverKey]) + "), locks: " +
                    std::to_string(marks[kMarkGoldLock]) + " gold, " +
                    std::to_string(marks[kMarkSilverLock]) + " silver");
}

std::vector<std::string> Summary(const LevelImage& level) {
    const MapFileHeader& header = level.header;
    std::vector<std::string> lines;
    const bool goals = header.version == kMapFileVersionGoals;
    lines.push_back("version " + std::to_string(header.version) +
                    (header.version == kMapFileVersionFixed ? " (sprite positions in Fixed16)"
                     : goals                                ? " (sprite positions in world units, goals)"
                                                            : " (sprite positions in world units)"));
    lines.push_back("start: cell " + CellText(header.startCellX, header.startCellY) + ", facing " +
                    FacingText(header.startAngle & kAngleMask));
    // 0 means the game's own colour, and the whole value is tested before the top byte is masked
    // off. 0xFF000000 therefore counts as a chosen black.
    lines.push_back("ceiling: " + (header.ceilingColor != 0 ? HexColor(header.ceilingColor & 0x00FFFFFFu)
                                                             : std::string("the game's own")) +
                    ", floor: " + (header.floorColor != 0 ? HexColor(header.floorColor & 0x00FFFFFFu)
                                                           : std::string("the game's own")));
    lines.push_back("sprites: " + std::to_string(level.sprites.size()));
    int closed = 0;
    int open = 0;
    for (uint8_t code : level.grid) {
        closed += code == kCellDoorClosed ? 1 : 0;
        open += code == kCellDoorOpen ? 1 : 0;
    }
    lines.push_back("doors: " + std::to_string(closed) + " closed, " + std::to_string(open) + " open");
    if (goals) {
        AddGoalsSummary(level, lines);
    }
    // Slots without a name are passed over, and the line is left out altogether when the level
    // sets no sound of its own.
    std::string sounds;
    for (int32_t slot = 0; slot < kLevelSoundSlots; ++slot) {
        const char* name = LevelSoundSlotName(slot);
        if (name != nullptr && IsLevelSoundSet(level.sounds.slots[slot])) {
            sounds += (sounds.empty() ? "" : ", ") + std::string(name);
        }
    }
    if (!sounds.empty()) {
        lines.push_back("own sounds: " + sounds);
    }
    return lines;
}

// memcpy is used because a field may sit at any offset, where reading through a cast pointer could
// be misaligned. The value is taken in the machine's own byte order, and the caller must make sure
// that sizeof(T) bytes remain at `offset`.
template <typename T>
T FieldAt(std::string_view bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

}  // namespace

// One flag per cell in row order. Doors count as open and locks are ignored, as in
// WarnAboutUnreachableRegions. A start outside the grid gives all false, since FillRegion would
// index with it.
std::vector<bool> ReachableCells(const LevelImage& level) {
    std::vector<int32_t> region(kMapGridBytes, -1);
    std::vector<bool> reachable(kMapGridBytes, false);
    if (!IsInsideGrid(level.header.startCellX, level.header.startCellY)) {
        return reachable;
    }
    FillRegion(level, region, level.header.startCellX, level.header.startCellY, 0);
    for (size_t i = 0; i < region.size(); ++i) {
        reachable[i] = region[i] == 0;
    }
    return reachable;
}

std::vector<std::string> LevelWarnings(const LevelImage& level, size_t fileSize) {
    std::vector<std::string> warnings;
    WarnAboutSprites(level, warnings);
    WarnAboutDoors(level, warnings);
    WarnAboutUnreachableRegions(level, warnings);
    WarnAboutGoalsOutOfReach(level, warnings);
    // Sounds alone are enough to count a goals section too, whatever version the header gives.
    const bool section = level.header.version == kMapFileVersionGoals || UsesGoals(level) ||
                         UsesSounds(level);
    const size_t goals = section ? sizeof(MapGoalsSection) : 0;
    const bool soundsRead =
        std::memcmp(level.sounds.magic, kMapSoundsMagic, sizeof kMapSoundsMagic) == 0;
    const size_t sounds = soundsRead || UsesSounds(level) ? sizeof(MapSoundsSection) : 0;
    // The end of the last part the game reads: everything before the grid, the grid, the sprite
    // records, then the optional goals and sounds sections. A file of `used` + 4 bytes gets the
    // warning about 4 bytes, one of exactly `used` gets none.
    const size_t used = kMapGridOffset + kMapGridBytes +
                        level.sprites.size() * sizeof(SpriteRecord) + goals + sounds;
    // Both sizes are unsigned, so the subtraction is made only when the file is the larger.
    if (fileSize > used) {
        const size_t extra = fileSize - used;
        warnings.push_back(std::to_string(extra) + (extra == 1 ? " byte" : " bytes") +
                           " after the last one the game reads (offset " + std::to_string(used) +
                           ") are ignored");
    }
    return warnings;
}

std::string DescribeRejection(const MapLoadReport& report, std::string_view bytes) {
    // The failure's number is the row's index, so the table must keep the order of the enum.
    // `bytes` must be the very bytes the report was made from, because its offset is used to index
    // them.
    const MapFileFailureRow& row = kMapFileFailureRows[static_cast<size_t>(report.failure)];
    std::string text = row.description;
    switch (row.place) {
    case MapFailurePlace::kField:
    case MapFailurePlace::kSoundsField:
        if (report.failure == MapFileFailure::kWrongMagic) {
            // The magic is shown as text, and substr shortens the piece by itself when fewer bytes
            // remain.
            text += " (it is \"" + EscapedBytes(bytes.substr(report.offset, sizeof kMapFileMagic)) + "\")";
        } else {
            text += " (it is " + std::to_string(FieldAt<uint16_t>(bytes, report.offset)) + ")";
        }
        break;
    case MapFailurePlace::kStartCellByte:
        // The offset is turned back into a cell: kMapGridOffset + kMapSize + 2 is cell (2, 1).
        text += " (cell " +
                CellText(static_cast<int32_t>((report.offset - kMapGridOffset) % kMapSize),
                         static_cast<int32_t>((report.offset - kMapGridOffset) / kMapSize)) +
                " holds code " + std::to_string(static_cast<uint8_t>(bytes[report.offset])) + ")";
        break;
    case MapFailurePlace::kEndOfFile:
        text += " (the file has " + std::to_string(bytes.size()) + " bytes)";
        break;
    case MapFailurePlace::kGoalsByte:
        // The cast keeps bytes above 127 positive where char is signed: 0xC8 is shown as 200, not
        // -56.
        text += " (the byte holds " + std::to_string(static_cast<uint8_t>(bytes[report.offset])) + ")";
        break;
    case MapFailurePlace::kNowhere:
        break;
    }
    return text;
}

LevelCheck CheckLevelFile(std::string_view bytes) {
    LevelCheck check;
    check.report = ReadLevelFile(bytes, check.level);
    if (check.report.failure == MapFileFailure::kNone) {
        check.summary = Summary(check.level);
        check.warnings = LevelWarnings(check.level, bytes.size());
    }
    return check;
}

std::vector<std::string> ChainWarnings(const std::string& path, const LevelImage& level) {
    // Each next name is looked up in the folder of the first file, however far along the chain it
    // comes. Only the file name goes into the chain, so that it can be compared with the names the
    // levels give.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return ChainWarnings(std::filesystem::path(path).filename().string(), level,
                         [&folder](const std::string& next, std::string& bytes, std::string& error) {
                             return ReadInputFile((folder / next).string(), kMaxInputBytes, bytes,
                                                  error);
                         });
}

std::vector<std::string> ChainWarnings(const std::string& name, const LevelImage& level,
                                       const NextLevelReader& readNext) {
    // Names are compared without regard to case, so MAP2.dat and map2.dat count as the same level.
    // The parameter is an unsigned char because tolower is undefined for negative values other
    // than EOF.
    const auto lower = [](std::string name) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return name;
    };
    std::vector<std::string> chain{name};
    LevelImage current = level;
    // Each round that goes on adds a name the chain did not hold yet, so a loop of levels cannot
    // keep this running. The result is one warning at most.
    while (current.goals.next[0] != '\0') {
        const std::string next(current.goals.next, strnlen(current.goals.next, kNextFileBytes));
        // This and the search below must come before `next` is added; afterwards the chain would
        // never have size 1 and `next` would always find itself.
        const bool first = chain.size() == 1;
        const bool seen = std::any_of(chain.begin(), chain.end(), [&](const std::string& name) {
            return lower(name) == lower(next);
        });
        chain.push_back(next);
        // The loop may close on any earlier level, not only the first. For a.dat, b.dat, then
        // A.dat, the message lists all three, with the repeated name last.
        if (seen) {
            std::string names;
            for (const std::string& name : chain) {
                names += (names.empty() ? "" : ", ") + name;
            }
            return {"the levels chain into a loop with no end (allowed): " + names};
        }
        std::string bytes;
        std::string error;
        // A failure is reported only for the level directly after the given one. Further along it
        // ends the walk without a warning, and the level that names the bad file gets that warning
        // when it is checked itself.
        if (!readNext(next, bytes, error)) {
            return first ? std::vector<std::string>{"the next level " + Quoted(next) +
                                                    " cannot be read: " + error}
                         : std::vector<std::string>{};
        }
        const LevelCheck check = CheckLevelFile(bytes);
        if (check.report.failure != MapFileFailure::kNone) {
            return first ? std::vector<std::string>{"the next level " + Quoted(next) +
                                                    " is refused by the game: " +
                                                    DescribeRejection(check.report, bytes)}
                         : std::vector<std::string>{};
        }
        current = check.level;
    }
    return {};
}
