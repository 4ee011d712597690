// map_file.cpp -- loads the level file once at start-up, falling back to the built-in level
#include "world/map_file.h"

#include <cstddef>
#include <cstring>

#include "core/fixed_math.h"
#include "world/asset_file.h"
#include "world/byte_source.h"
#include "world/level_goals.h"
#include "world/map_grid.h"

SpriteRecord SpriteList[kMaxSprites];
MapSoundsSection LevelSounds;

namespace {

constexpr MapLoadReport kLoaded = {MapFileFailure::kNone, 0, 0};

const MapFileFailureRow& RowOf(MapFileFailure failure) {
    return kMapFileFailureRows[static_cast<size_t>(failure)];
}

// A failure of a header field: the row knows the field's offset.
MapLoadReport FailedField(MapFileFailure failure) {
    return {failure, RowOf(failure).fieldOffset, 0};
}

// A failure where the reads ran out: the offset is how far they got.
template <typename Source>
MapLoadReport FailedAtEnd(MapFileFailure failure, const Source& source) {
    return {failure, source.offset, 0};
}

// The header's tests in file order.
MapLoadReport TestHeader(const MapFileHeader& header) {
    if (std::memcmp(header.magic, kMapFileMagic, sizeof kMapFileMagic) != 0) {
        return FailedField(MapFileFailure::kWrongMagic);
    }
    if (header.version != kMapFileVersionFixed && header.version != kMapFileVersionWhole &&
        header.version != kMapFileVersionGoals) {
        return FailedField(MapFileFailure::kWrongVersion);
    }
    if (header.width != kMapSize) {
        return FailedField(MapFileFailure::kWrongWidth);
    }
    if (header.height != kMapSize) {
        return FailedField(MapFileFailure::kWrongHeight);
    }
    return kLoaded;
}

// A start the player could never leave is refused once the grid is known.
MapLoadReport TestStart(const MapFileHeader& header, const uint8_t* grid) {
    if (header.startCellX >= kMapSize) {
        return FailedField(MapFileFailure::kStartColumnOutsideGrid);
    }
    if (header.startCellY >= kMapSize) {
        return FailedField(MapFileFailure::kStartRowOutsideGrid);
    }
    const uint32_t startCell = header.startCellX + header.startCellY * uint32_t{kMapSize};
    if (IsSolidCell(grid[startCell]) != 0) {
        return {MapFileFailure::kStartInSolidCell, kMapGridOffset + startCell, 0};
    }
    return kLoaded;
}

// A failure at byte `index` of the goals section, which starts at `sectionOffset`.
MapLoadReport FailedGoalsByte(MapFileFailure failure, uint32_t sectionOffset, size_t index) {
    return {failure, sectionOffset + static_cast<uint32_t>(index), 0};
}

// Where a zero-padded text field first breaks its rule: the first byte that is neither allowed
// text before the first zero nor a zero after it, or the field's last byte when it holds no zero.
// `size` when the field keeps the rule.
template <typename Allowed>
size_t FirstBadTextByte(const char* field, size_t size, Allowed allowed) {
    size_t length = 0;
    while (length < size && field[length] != '\0') {
        if (!allowed(field[length], length)) {
            return length;
        }
        ++length;
    }
    if (length == size) {
        return size - 1;
    }
    for (size_t i = length; i < size; ++i) {
        if (field[i] != '\0') {
            return i;
        }
    }
    return size;
}

// The goals section's tests in the order of its bytes. A next level is a plain name in the
// assets folder: no folder separator, no drive, and no name of dots that could leave the folder.
MapLoadReport TestGoals(const MapGoalsSection& goals, const uint8_t* grid, int32_t count,
                        uint32_t sectionOffset) {
    const size_t badName = FirstBadTextByte(goals.name, sizeof goals.name,
                                            [](char c, size_t) { return IsLevelNameCharacter(c); });
    if (badName != sizeof goals.name) {
        return FailedGoalsByte(MapFileFailure::kNameNotText, sectionOffset, badName);
    }
    const size_t badNext = FirstBadTextByte(goals.next, sizeof goals.next, IsNextFileCharacter);
    if (badNext != sizeof goals.next) {
        return FailedGoalsByte(MapFileFailure::kNextNotFileName, sectionOffset,
                               offsetof(MapGoalsSection, next) + badNext);
    }
    for (int32_t i = 0; i < count; ++i) {
        if (goals.spriteKinds[i] > kLastSpriteKind) {
            return FailedGoalsByte(MapFileFailure::kUnknownSpriteKind, sectionOffset,
                                   offsetof(MapGoalsSection, spriteKinds) + static_cast<size_t>(i));
        }
    }
    for (size_t cell = 0; cell < kMapGridBytes; ++cell) {
        const uint8_t mark = goals.cellMarks[cell];
        const size_t at = offsetof(MapGoalsSection, cellMarks) + cell;
        if (mark > kLastCellMark) {
            return FailedGoalsByte(MapFileFailure::kUnknownCellMark, sectionOffset, at);
        }
        if (mark == kMarkExit && grid[cell] != kCellEmpty) {
            return FailedGoalsByte(MapFileFailure::kExitOffFloor, sectionOffset, at);
        }
        const bool door = grid[cell] == kCellDoorClosed || grid[cell] == kCellDoorOpen;
        if ((mark == kMarkGoldLock || mark == kMarkSilverLock) && !door) {
            return FailedGoalsByte(MapFileFailure::kLockOffDoor, sectionOffset, at);
        }
    }
    return kLoaded;
}

// The sounds section after the goals, when the bytes there begin with its magic; any other bytes
// there are no part of the level, and the source is left as if they had not been read.
template <typename Source>
MapLoadReport ReadSounds(Source& source, MapSoundsSection& sounds) {
    const uint32_t sectionOffset = source.offset;
    const uint32_t crc = source.crc;
    if (!source.Read(sounds.magic, sizeof sounds.magic) ||
        std::memcmp(sounds.magic, kMapSoundsMagic, sizeof kMapSoundsMagic) != 0) {
        source.offset = sectionOffset;
        source.crc = crc;
        std::memset(&sounds, 0, sizeof sounds);
        return kLoaded;
    }
    if (!source.Read(sounds.slots, sizeof sounds.slots)) {
        return FailedAtEnd(MapFileFailure::kSoundsCut, source);
    }
    for (int32_t slot = 0; slot < kLevelSoundSlots; ++slot) {
        const size_t bad = FirstBadSoundField(sounds.slots[slot]);
        if (bad != sizeof(LevelSoundRecipe)) {
            return {MapFileFailure::kBadSoundRecipe,
                    sectionOffset + static_cast<uint32_t>(offsetof(MapSoundsSection, slots) +
                                                          slot * sizeof(LevelSoundRecipe) + bad),
                    0};
        }
    }
    return kLoaded;
}

template <typename Source>
MapLoadReport ReadLevel(Source& source, const MapLoadTarget& target) {
    MapFileHeader& header = *target.header;
    if (!source.Read(&header, sizeof header)) {
        return FailedAtEnd(MapFileFailure::kHeaderCut, source);
    }
    const MapLoadReport headerReport = TestHeader(header);
    if (headerReport.failure != MapFileFailure::kNone) {
        return headerReport;
    }
    if (!source.Read(target.grid, kMapGridBytes)) {
        return FailedAtEnd(MapFileFailure::kGridCut, source);
    }
    const MapLoadReport startReport = TestStart(header, target.grid);
    if (startReport.failure != MapFileFailure::kNone) {
        return startReport;
    }
    const int32_t count = header.spriteCount > kMaxSprites ? kMaxSprites : header.spriteCount;
    if (count > 0 &&
        !source.Read(target.sprites, static_cast<uint32_t>(count) * sizeof(SpriteRecord))) {
        return FailedAtEnd(MapFileFailure::kSpritesCut, source);
    }
    MapGoalsSection ownGoals;
    MapGoalsSection& goals = target.goals != nullptr ? *target.goals : ownGoals;
    std::memset(&goals, 0, sizeof goals);
    MapSoundsSection ownSounds;
    MapSoundsSection& sounds = target.sounds != nullptr ? *target.sounds : ownSounds;
    std::memset(&sounds, 0, sizeof sounds);
    if (header.version == kMapFileVersionGoals) {
        const uint32_t sectionOffset = source.offset;
        if (!source.Read(&goals, sizeof goals)) {
            return FailedAtEnd(MapFileFailure::kGoalsCut, source);
        }
        const MapLoadReport goalsReport = TestGoals(goals, target.grid, count, sectionOffset);
        if (goalsReport.failure != MapFileFailure::kNone) {
            return goalsReport;
        }
        const MapLoadReport soundsReport = ReadSounds(source, sounds);
        if (soundsReport.failure != MapFileFailure::kNone) {
            return soundsReport;
        }
    }
    return {MapFileFailure::kNone, 0, count};
}

// The failures met after the header was accepted; the header's colours stay through them.
bool HeaderAccepted(MapFileFailure failure) {
    return failure == MapFileFailure::kNone || failure >= MapFileFailure::kGridCut;
}

// What the header sets, once the load read into the game's own grid and sprite list: an
// accepted header's colours stay even when a later step fails; everything else takes effect
// only for a loaded level, and a failure puts the built-in level in place.
MapLoadReport InstallLevel(const MapLoadReport& report, const MapFileHeader& header) {
    if (HeaderAccepted(report.failure)) {
        if (header.ceilingColor != 0) {
            SceneColors.ceilingColor = header.ceilingColor;
        }
        if (header.floorColor != 0) {
            SceneColors.floorColor = header.floorColor;
        }
    }
    if (report.failure != MapFileFailure::kNone) {
        LoadDefaultMap();
        std::memset(&LevelGoals, 0, sizeof LevelGoals);
        std::memset(&LevelSounds, 0, sizeof LevelSounds);
        StartLevelProgress();
        return report;
    }
    PlayerState.x = int32_t{header.startCellX} * kCellSize + kCellSize / 2;
    PlayerState.y = int32_t{header.startCellY} * kCellSize + kCellSize / 2;
    PlayerState.angle = header.startAngle & kAngleMask;
    spriteCount = report.spriteCount;
    for (int32_t i = 0; i < report.spriteCount; ++i) {
        const SpritePosition position = SpriteWorldPosition(SpriteList[i], header.version);
        SpriteList[i].x = position.x;
        SpriteList[i].y = position.y;
    }
    StartLevelProgress();
    return report;
}

// The loaded level's identity: the bytes read for it, or the built-in level after a failure.
void NoteLevelIdentity(const MapLoadReport& report, uint32_t crc) {
    const bool fromFile = report.failure == MapFileFailure::kNone;
    AssetIdentity.levelFromFile = fromFile ? 1 : 0;
    AssetIdentity.levelCrc = fromFile ? crc : 0;
}

}  // namespace

SpritePosition SpriteWorldPosition(const SpriteRecord& stored, uint16_t version) {
    const int32_t shift = version == kMapFileVersionFixed ? kFixedShift : 0;
    return {stored.x >> shift, stored.y >> shift};
}

bool IsLevelNameCharacter(char c) {
    return c >= ' ' && c <= '~';
}

bool IsNextFileCharacter(char c, size_t at) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    return plain && (at > 0 || c != '.');
}

bool IsLevelSoundSet(const LevelSoundRecipe& recipe) {
    const LevelSoundRecipe none{};
    return std::memcmp(&recipe, &none, sizeof recipe) != 0;
}

size_t FirstBadSoundField(const LevelSoundRecipe& recipe) {
    if (!IsLevelSoundSet(recipe)) {
        return sizeof recipe;
    }
    const auto within = [](uint16_t value, uint16_t low, uint16_t high) {
        return value >= low && value <= high;
    };
    if (recipe.wave >= kLevelSoundWaves) {
        return offsetof(LevelSoundRecipe, wave);
    }
    if (!within(recipe.startHz, 1, kLevelSoundMaxHz)) {
        return offsetof(LevelSoundRecipe, startHz);
    }
    if (!within(recipe.endHz, 1, kLevelSoundMaxHz)) {
        return offsetof(LevelSoundRecipe, endHz);
    }
    if (!within(recipe.lengthMs, 1, kLevelSoundMaxMs)) {
        return offsetof(LevelSoundRecipe, lengthMs);
    }
    if (recipe.attackMs > recipe.lengthMs) {
        return offsetof(LevelSoundRecipe, attackMs);
    }
    if (recipe.volume > kLevelSoundMaxVolume) {
        return offsetof(LevelSoundRecipe, volume);
    }
    return sizeof recipe;
}

MapLoadReport ReadMapFromBytes(const uint8_t* bytes, size_t size, const MapLoadTarget& target) {
    MemorySource source(bytes, size);
    return ReadLevel(source, target);
}

MapLoadReport LoadMapFromBytes(const uint8_t* bytes, size_t size) {
    MapFileHeader header;
    MemorySource source(bytes, size);
    const MapLoadReport report =
        InstallLevel(ReadLevel(source, {&header, MapGrid, SpriteList, &LevelGoals, &LevelSounds}),
                     header);
    NoteLevelIdentity(report, source.crc);
    return report;
}

int32_t LoadMapFile() {
    AssetSource source(mapPath);
    if (!source.IsOpen()) {
        InstallLevel({MapFileFailure::kCannotOpen, 0, 0}, MapFileHeader{});
        NoteLevelIdentity({MapFileFailure::kCannotOpen, 0, 0}, 0);
        return 0;
    }
    MapFileHeader header;
    const MapLoadReport report =
        ReadLevel(source, {&header, MapGrid, SpriteList, &LevelGoals, &LevelSounds});
    NoteLevelIdentity(report, source.crc);
    return InstallLevel(report, header).failure == MapFileFailure::kNone ? 1 : 0;
}
