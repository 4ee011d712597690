// map_file.cpp -- loads the level file once at start-up, falling back to the built-in level
#include "world/map_file.h"

#include <cstddef>
#include <cstring>

#include "core/fixed_math.h"
#include "world/asset_file.h"
#include "world/map_grid.h"

SpriteRecord SpriteList[kMaxSprites];

namespace {

// Reads the file sequentially; `offset` is how many bytes the reads have delivered so far.
class FileSource {
public:
    explicit FileSource(HANDLE file) : file_(file) {}

    bool Read(void* destination, uint32_t byteCount) {
        DWORD bytesRead = 0;
        const bool whole = ReadFile(file_, destination, byteCount, &bytesRead, nullptr) != 0 &&
                           bytesRead == byteCount;
        offset += bytesRead;
        return whole;
    }

    uint32_t offset = 0;

private:
    HANDLE file_;
};

// The same reads over bytes in memory: a read delivers what is left, up to the count asked for.
class MemorySource {
public:
    MemorySource(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    bool Read(void* destination, uint32_t byteCount) {
        const size_t left = size_ - offset;
        const size_t delivered = left < byteCount ? left : byteCount;
        if (delivered > 0) {
            std::memcpy(destination, bytes_ + offset, delivered);
        }
        offset += static_cast<uint32_t>(delivered);
        return delivered == byteCount;
    }

    uint32_t offset = 0;

private:
    const uint8_t* bytes_;
    size_t size_;
};

constexpr MapLoadReport kLoaded = {MapFileFailure::kNone, 0};

const MapFileFailureRow& RowOf(MapFileFailure failure) {
    return kMapFileFailureRows[static_cast<size_t>(failure)];
}

// A failure of a header field: the row knows the field's offset.
MapLoadReport FailedField(MapFileFailure failure) {
    return {failure, RowOf(failure).fieldOffset};
}

// A failure where the reads ran out: the offset is how far they got.
template <typename Source>
MapLoadReport FailedAtEnd(MapFileFailure failure, const Source& source) {
    return {failure, source.offset};
}

// The header's tests in file order.
MapLoadReport TestHeader(const MapFileHeader& header) {
    if (std::memcmp(header.magic, kMapFileMagic, sizeof kMapFileMagic) != 0) {
        return FailedField(MapFileFailure::kWrongMagic);
    }
    if (header.version != kMapFileVersionFixed && header.version != kMapFileVersionWhole) {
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
MapLoadReport TestStart(const MapFileHeader& header) {
    if (header.startCellX >= kMapSize) {
        return FailedField(MapFileFailure::kStartColumnOutsideGrid);
    }
    if (header.startCellY >= kMapSize) {
        return FailedField(MapFileFailure::kStartRowOutsideGrid);
    }
    if (IsSolidCell(GetCell(header.startCellX, header.startCellY)) != 0) {
        return {MapFileFailure::kStartInSolidCell,
                kMapGridOffset + header.startCellX + header.startCellY * uint32_t{kMapSize}};
    }
    return kLoaded;
}

// Everything the header sets takes effect before the grid is read; a later failure keeps the colours.
void ApplyHeader(const MapFileHeader& header) {
    PlayerState.x = int32_t{header.startCellX} * kCellSize + kCellSize / 2;
    PlayerState.y = int32_t{header.startCellY} * kCellSize + kCellSize / 2;
    PlayerState.angle = header.startAngle & kAngleMask;
    if (header.ceilingColor != 0) {
        SceneColors.ceilingColor = header.ceilingColor;
    }
    if (header.floorColor != 0) {
        SceneColors.floorColor = header.floorColor;
    }
}

template <typename Source>
MapLoadReport ReadLevel(Source& source) {
    MapFileHeader header;
    if (!source.Read(&header, sizeof header)) {
        return FailedAtEnd(MapFileFailure::kHeaderCut, source);
    }
    const MapLoadReport headerReport = TestHeader(header);
    if (headerReport.failure != MapFileFailure::kNone) {
        return headerReport;
    }
    ApplyHeader(header);
    if (!source.Read(MapGrid, kMapGridBytes)) {
        return FailedAtEnd(MapFileFailure::kGridCut, source);
    }
    const MapLoadReport startReport = TestStart(header);
    if (startReport.failure != MapFileFailure::kNone) {
        return startReport;
    }
    const int32_t count = header.spriteCount > kMaxSprites ? kMaxSprites : header.spriteCount;
    spriteCount = count;
    if (count == 0) {
        return kLoaded;
    }
    if (!source.Read(SpriteList, static_cast<uint32_t>(count) * sizeof(SpriteRecord))) {
        return FailedAtEnd(MapFileFailure::kSpritesCut, source);
    }
    if (header.version == kMapFileVersionFixed) {
        for (int32_t i = 0; i < count; ++i) {
            SpriteList[i].x >>= kFixedShift;
            SpriteList[i].y >>= kFixedShift;
        }
    }
    return kLoaded;
}

MapLoadReport FallBackOnFailure(MapLoadReport report) {
    if (report.failure != MapFileFailure::kNone) {
        LoadDefaultMap();
    }
    return report;
}

}  // namespace

MapLoadReport LoadMapFromBytes(const uint8_t* bytes, size_t size) {
    MemorySource source(bytes, size);
    return FallBackOnFailure(ReadLevel(source));
}

int32_t LoadMapFile() {
    HANDLE file = OpenAssetFile(mapPath);
    if (file == INVALID_HANDLE_VALUE) {
        LoadDefaultMap();
        return 0;
    }
    FileSource source(file);
    const MapLoadReport report = ReadLevel(source);
    CloseHandle(file);
    return FallBackOnFailure(report).failure == MapFileFailure::kNone ? 1 : 0;
}
