// tiled_map.cpp -- turns a Tiled map into a level: tile codes, the start object, sprites, colours
#include "tools/tiled/tiled_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "core/fixed_math.h"
#include "tools/level/level_sound_words.h"
#include "tools/level/level_words.h"
#include "world/map_grid.h"
#include "tools/common/tool_text.h"

namespace {

// Tiled keeps flips and rotations in the top four bits of a gid.
constexpr uint32_t kGidFlags = 0xF0000000u;
// The code of a tile without a 'code' property: a plain, unannotated tileset draws walls.
constexpr uint32_t kWallCode = 1;
// A cell of the grid is stored as one byte, so a larger code would be cut off.
constexpr uint32_t kMaxCode = 255;
// The level's side, in the map readers' unsigned sizes.
constexpr uint32_t kLargestSide = kMapSize;

// The first property of that name wins. The pointer refers into `properties` and is valid only
// while that list is unchanged; null means the property is absent, which most callers treat as a
// default.
const TiledProperty* FindProperty(const TiledProperties& properties, const std::string& name) {
    for (const TiledProperty& property : properties) {
        if (property.name == name) {
            return &property;
        }
    }
    return nullptr;
}

std::string ObjectPlace(const TiledObject& object) {
    std::string place = TiledLayerPlace(object.layer != nullptr ? *object.layer : std::string()) +
                        ", object " + std::to_string(object.id);
    if (!object.name.empty()) {
        place += " (" + Quoted(object.name) + ")";
    }
    return place;
}

// The whole text must be a number: "1.5x" stops at the x and is refused. The finite test is needed
// because strtod also accepts "inf" and "nan". `value` may have been written even when the result
// is false.
bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value);
}

// The tileset a gid (flip bits dropped, not 0) counts in, or null; `id` is its tile there.
const TiledTileset* TilesetOf(const TiledMap& map, uint32_t tile, uint32_t& id) {
    const TiledTileset* owner = nullptr;
    for (const TiledTileset& tileset : map.tilesets) {
        // The owner is the tileset with the highest first gid not above the tile, whatever order
        // the tilesets come in. With first gids 1 and 101, tile 100 is id 99 of the first and tile
        // 105 is id 4 of the second. Tile counts are not consulted, so the last range is
        // open-ended.
        if (tileset.firstGid <= tile && (owner == nullptr || tileset.firstGid > owner->firstGid)) {
            owner = &tileset;
        }
    }
    id = owner != nullptr ? tile - owner->firstGid : 0;
    return owner;
}

// The tile's property `code` as a number 0..`high` (`what` says which); false when the tile has
// none.
bool TileCode(const TiledTileset& tileset, uint32_t id, int64_t high, const char* what,
              int64_t& value) {
    const auto found = tileset.tiles.find(id);
    const TiledProperty* code =
        found == tileset.tiles.end() ? nullptr : FindProperty(found->second, "code");
    // `value` is left untouched here, so a caller can put its default in it beforehand, as
    // CodeOfTile does with the wall code.
    if (code == nullptr) {
        return false;
    }
    if (ParseInteger(code->value, 0, high, value) != NumberResult::kOk) {
        throw TiledError(TiledTilesetPlace(tileset.name) + ", tile " + std::to_string(id) +
                         ", property 'code': " + Quoted(code->value) + " is not " + what);
    }
    return true;
}

uint32_t CodeOfTile(const TiledMap& map, uint32_t gid, const std::string& layer, int64_t x,
                    int64_t y) {
    // A flipped or rotated tile stands for the same cell as the upright one: 0x80000005 is tile 5.
    const uint32_t tile = gid & ~kGidFlags;
    if (tile == 0) {
        return 0;
    }
    uint32_t id = 0;
    const TiledTileset* owner = TilesetOf(map, tile, id);
    if (owner == nullptr) {
        throw TiledError(TiledLayerPlace(layer) + ", tile at (" + std::to_string(x) + ", " +
                         std::to_string(y) + "): gid " + std::to_string(tile) +
                         " belongs to no tileset");
    }
    int64_t value = kWallCode;
    TileCode(*owner, id, kMaxCode, "a cell code 0-255", value);
    return static_cast<uint32_t>(value);
}

// The tileset and tile of a tile object, or null for any other object.
const TiledTileset* TileOfObject(const TiledMap& map, const TiledObject& object, uint32_t& id) {
    // `id` is not written when the gid is 0, so callers start it at 0. A tile gid below every
    // tileset's first gid also gives null.
    const uint32_t tile = object.gid & ~kGidFlags;
    return tile == 0 ? nullptr : TilesetOf(map, tile, id);
}

// A rectangle in tiles, with x and y its top-left corner on the map. The fields are signed because
// the chunks of an infinite map can lie at negative positions.
struct Box {
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;
};

// A finite map has its declared size with the origin at (0, 0). An infinite map gets the smallest
// box around its chunks in all tile layers, and chunks holding only empty tiles count too. Two 16
// x 16 chunks at (-16, 0) and (0, 0) give x = -16, y = 0, width 32 and height 16.
Box MapBox(const TiledMap& map) {
    if (!map.infinite) {
        return {0, 0, map.width, map.height};
    }
    bool any = false;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    for (const TiledTileLayer& layer : map.tileLayers) {
        for (const TiledChunk& chunk : layer.chunks) {
            // The first chunk sets the edges outright; starting from zeros would pull the map's
            // origin into the box even when no chunk is near it. Right and bottom are one past the
            // last tile.
            if (!any) {
                left = chunk.x;
                top = chunk.y;
                right = chunk.x + chunk.width;
                bottom = chunk.y + chunk.height;
                any = true;
            }
            left = std::min(left, chunk.x);
            top = std::min(top, chunk.y);
            right = std::max(right, chunk.x + static_cast<int64_t>(chunk.width));
            bottom = std::max(bottom, chunk.y + static_cast<int64_t>(chunk.height));
        }
    }
    if (!any) {
        throw TiledError("map: the infinite map has no tile chunks");
    }
    return {left, top, right - left, bottom - top};
}

// A position of the map in pixels as a position of the level in world units (64 a cell).
int64_t WorldUnits(double pixels, uint32_t tileSize, int64_t originTiles) {
    // The origin is subtracted in tiles before scaling, and rounding comes last, so the position
    // inside the cell survives. With 16-pixel tiles, 40 pixels is 2.5 tiles, or 160 units; with
    // the origin at -1 it is 3.5 tiles, or 224 units.
    return std::llround((pixels / tileSize - static_cast<double>(originTiles)) * kCellSize);
}

// Where an object stands: a point, the middle of a rectangle, the middle of a tile's image (whose
// position is its bottom-left corner).
void ObjectCentre(const TiledObject& object, double& x, double& y) {
    x = object.x + (object.point ? 0 : object.width / 2);
    // Subtracting half the height for a tile object moves up from its bottom edge: at y = 48 with
    // height 16 the centre is 40. A rectangle with the same numbers has its centre at 56.
    y = object.y + (object.point ? 0 : (object.gid != 0 ? -object.height : object.height) / 2);
}

int32_t FacingOf(const TiledObject& object) {
    const TiledProperty* facing = FindProperty(object.properties, "facing");
    if (facing == nullptr) {
        return 0;
    }
    // A negative result means the text is no compass word, and it is then tried as a number.
    const int32_t compassAngle = CompassAngle(facing->value);
    if (compassAngle >= 0) {
        return compassAngle;
    }
    int64_t angle = 0;
    if (ParseInteger(facing->value, 0, kAngleMask, angle) != NumberResult::kOk) {
        throw TiledError(ObjectPlace(object) + ", property 'facing': " + Quoted(facing->value) +
                         " is neither a compass word (east, southeast, south, ...) nor an angle "
                         "0-511");
    }
    return static_cast<int32_t>(angle);
}

uint32_t ColorOf(const TiledMap& map, const std::string& name) {
    const TiledProperty* property = FindProperty(map.properties, name);
    if (property == nullptr) {
        return 0;
    }
    const std::string& text = property->value;
    // The shape test guards the steps after it: strtoul is called only for "#" plus six or eight
    // characters, and `end` stays null otherwise, so the condition below must test `shape` before
    // it reads through `end`.
    const bool shape = (text.size() == 7 || text.size() == 9) && text[0] == '#';
    char* end = nullptr;
    const unsigned long value = shape ? std::strtoul(text.c_str() + 1, &end, 16) : 0;
    // strtoul takes a sign itself, so "#-00001" would pass as a number without the last two tests.
    if (!shape || *end != '\0' || text[1] == '-' || text[1] == '+') {
        throw TiledError("map property " + Quoted(name) + ": " + Quoted(text) +
                         " is not a colour #AARRGGBB or #RRGGBB");
    }
    // Tiled writes #AARRGGBB: the alpha byte is not a colour the game can show.
    const uint32_t color = static_cast<uint32_t>(value) & 0x00FFFFFFu;
    // Tested after the alpha byte is dropped, so "#FF000000" is refused just like "#000000", while
    // "#FF336699" is stored as 0x336699.
    if (color == 0) {
        throw TiledError("map property " + Quoted(name) +
                         ": black (0) cannot be stored, since 0 keeps the game's own colour; use "
                         "#000001");
    }
    return color;
}

// A 'lock' property's colour as a cell mark; `place` names where it was given.
uint8_t LockMarkOf(const TiledProperty& lock, const std::string& place) {
    if (lock.value != "gold" && lock.value != "silver") {
        throw TiledError(place + ", property 'lock': " + Quoted(lock.value) + " is not gold or silver");
    }
    return lock.value == "gold" ? kMarkGoldLock : kMarkSilverLock;
}

// The map properties 'name', 'par' and 'next', under the game's rules for them.
void ReadGoalProperties(const TiledMap& map, LevelImage& level) {
    if (const TiledProperty* name = FindProperty(map.properties, "name")) {
        // Strictly less than the field's size, because string::copy adds no terminating zero: at
        // least one byte must remain after the text. An empty name passes and copies nothing.
        bool text = name->value.size() < static_cast<size_t>(kLevelNameBytes);
        for (size_t i = 0; text && i < name->value.size(); ++i) {
            text = IsLevelNameCharacter(name->value[i]);
        }
        if (!text) {
            throw TiledError("map property 'name': " + Quoted(name->value) +
                             " is not up to 31 printable ASCII characters");
        }
        name->value.copy(level.goals.name, name->value.size());
    }
    if (const TiledProperty* par = FindProperty(map.properties, "par")) {
        int64_t seconds = 0;
        // Zero is refused, and the upper limit is what the 16-bit field can hold.
        if (ParseInteger(par->value, 1, UINT16_MAX, seconds) != NumberResult::kOk) {
            throw TiledError("map property 'par': " + Quoted(par->value) +
                             " is not a whole number of seconds 1-65535");
        }
        level.goals.parSeconds = static_cast<uint16_t>(seconds);
    }
    if (const TiledProperty* next = FindProperty(map.properties, "next")) {
        bool plain = next->value.size() < static_cast<size_t>(kNextFileBytes);
        for (size_t i = 0; plain && i < next->value.size(); ++i) {
            // The position is passed along with the character, since the rule may depend on where
            // in the name it stands.
            plain = IsNextFileCharacter(next->value[i], i);
        }
        if (!plain) {
            throw TiledError("map property 'next': " + Quoted(next->value) +
                             " is not a plain file name in the assets folder");
        }
        next->value.copy(level.goals.next, next->value.size());
    }
}

// The map properties 'sound NAME' = "WAVE START-HZ END-HZ LENGTH-MS ATTACK-MS VOLUME", as the
// text level's sound lines.
void ReadSoundProperties(const TiledMap& map, LevelImage& level) {
    constexpr std::string_view kPrefix = "sound ";
    for (const TiledProperty& property : map.properties) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. Other map properties are skipped without complaint.
        if (property.name.rfind(kPrefix, 0) != 0) {
            continue;
        }
        const std::string place = "map property " + Quoted(property.name);
        const int32_t slot = LevelSoundSlotOf(std::string_view(property.name).substr(kPrefix.size()));
        if (slot < 0) {
            throw TiledError(place + ": a sound is " + LevelSoundNameList());
        }
        std::string reason;
        const std::optional<LevelSoundRecipe> recipe = SoundOfWords(property.value, reason);
        if (!recipe) {
            throw TiledError(place + ": " + reason);
        }
        // A later property for the same slot replaces the earlier recipe.
        level.sounds.slots[slot] = *recipe;
    }
}

// The map's tiles as the level's cells, the box's top-left at cell (0, 0); cells inside the box
// that no tile covers are floor.
void FillGrid(const TiledMap& map, const Box& box, LevelImage& level) {
    for (int64_t y = 0; y < box.height; ++y) {
        for (int64_t x = 0; x < box.width; ++x) {
            // Rows are kMapSize apart even when the box is narrower: cell (3, 2) is index 3 + 2 *
            // 32 = 67. Cells outside the box keep what NewLevelImage gave them. The box must
            // already be known to fit the level, as ConvertTiledMap checks.
            level.grid[static_cast<size_t>(x + y * kMapSize)] = 0;
        }
    }
    // Layers are drawn in list order, so a tile on a later layer replaces the code of an earlier
    // one, while an empty tile lets the earlier code stand.
    for (const TiledTileLayer& layer : map.tileLayers) {
        for (const TiledChunk& chunk : layer.chunks) {
            for (uint32_t row = 0; row < chunk.height; ++row) {
                for (uint32_t column = 0; column < chunk.width; ++column) {
                    const uint32_t gid = chunk.gids[column + static_cast<size_t>(row) * chunk.width];
                    const int64_t x = chunk.x + column;
                    const int64_t y = chunk.y + row;
                    // The bounds test keeps the cell index below inside the grid, even if a chunk
                    // reaches beyond the box.
                    if ((gid & ~kGidFlags) == 0 || x < box.x || y < box.y ||
                        x >= box.x + box.width || y >= box.y + box.height) {
                        continue;
                    }
                    // Subtracting the box's corner makes the index non-negative: with the box
                    // starting at x = -16, the tile at x = -16 lands in column 0.
                    const size_t cell = static_cast<size_t>((x - box.x) + (y - box.y) * kMapSize);
                    level.grid[cell] = static_cast<uint8_t>(CodeOfTile(map, gid, layer.name, x, y));
                    uint32_t id = 0;
                    // The owner cannot be null here, because CodeOfTile has just thrown for a gid
                    // without a tileset.
                    const TiledTileset* owner = TilesetOf(map, gid & ~kGidFlags, id);
                    const auto tile = owner->tiles.find(id);
                    if (tile != owner->tiles.end()) {
                        const TiledProperty* lock = FindProperty(tile->second, "lock");
                        const std::string place = TiledTilesetPlace(owner->name) + ", tile " + std::to_string(id);
                        const uint8_t code = level.grid[cell];
                        // The code just stored decides, so a lockable tile needs its own door
                        // 'code'; without one it would count as a wall and be refused.
                        if (lock != nullptr && code != kCellDoorClosed && code != kCellDoorOpen) {
                            throw TiledError(place + ", property 'lock': the tile's code " +
                                             std::to_string(code) + " is no door");
                        }
                        if (lock != nullptr) {
                            level.goals.cellMarks[cell] = LockMarkOf(*lock, place);
                        }
                    }
                }
            }
        }
    }
}

void CheckObjectInRange(const TiledObject& object) {
    // Far beyond any level, and small enough for whole numbers of world units.
    constexpr double kFarthest = 1e9;
    for (double value : {object.x, object.y, object.width, object.height}) {
        // Written as a negated "less than" so that NaN, which compares false with everything, is
        // refused too. This must run before positions are converted to integers.
        if (!(std::fabs(value) < kFarthest)) {
            throw TiledError(ObjectPlace(object) + ": the position or size is out of range");
        }
    }
}

// The level cell an object standing at (px, py) pixels is in; `what` names it in the error.
size_t ObjectCell(const TiledMap& map, const Box& box, const TiledObject& object, double px, double py,
                  const char* what) {
    // Floor, not a plain cast: -1 pixel with 16-pixel tiles is -0.0625, which a cast would turn
    // into cell 0 instead of -1. A position exactly on a tile border belongs to the cell to its
    // right or below.
    const int64_t cellX = static_cast<int64_t>(std::floor(px / map.tileWidth)) - box.x;
    const int64_t cellY = static_cast<int64_t>(std::floor(py / map.tileHeight)) - box.y;
    // The limit is the whole level, not the box, so an object beside a smaller map is still
    // accepted within the 32 x 32 cells.
    if (cellX < 0 || cellY < 0 || cellX >= kMapSize || cellY >= kMapSize) {
        throw TiledError(ObjectPlace(object) + ": the " + what + " is outside the 32 x 32 level");
    }
    return static_cast<size_t>(cellX + cellY * kMapSize);
}

// An exit on a floor cell, a lock on a door: what the game accepts.
void MarkCell(const TiledObject& object, size_t cell, uint8_t mark, LevelImage& level) {
    // Reads the code FillGrid stored, so the tiles must be in place before objects are handled.
    const uint8_t code = level.grid[cell];
    std::string where = "(";
    where += std::to_string(cell % kMapSize) + ", " + std::to_string(cell / kMapSize) +
             ") holds code " + std::to_string(code);
    if (mark == kMarkExit && code != kCellEmpty) {
        throw TiledError(ObjectPlace(object) + ": the exit cell " + where + "; an exit must be floor");
    }
    // Every mark other than the exit is treated as a lock here; a new kind of mark would need its
    // own rule.
    if (mark != kMarkExit && code != kCellDoorClosed && code != kCellDoorOpen) {
        throw TiledError(ObjectPlace(object) + ": the lock cell " + where + "; a lock must be on a door");
    }
    level.goals.cellMarks[cell] = mark;
}

// A sprite object's bool property 'item' or string property 'key' (gold or silver).
uint8_t SpriteKindOfObject(const TiledObject& object) {
    const TiledProperty* item = FindProperty(object.properties, "item");
    const TiledProperty* key = FindProperty(object.properties, "key");
    // A key takes precedence: an object with both properties becomes a key, and 'item' is then
    // ignored.
    if (key != nullptr) {
        if (key->value != "gold" && key->value != "silver") {
            throw TiledError(ObjectPlace(object) + ", property 'key': " + Quoted(key->value) +
                             " is not gold or silver");
        }
        return key->value == "gold" ? kSpriteGoldKey : kSpriteSilverKey;
    }
    return item != nullptr && item->value == "true" ? kSpriteItem : kSpriteScenery;
}

// The start cell and facing of the object of class 'start' standing at (px, py) pixels.
void PlaceStart(const TiledMap& map, const Box& box, const TiledObject& object, double px,
                double py, LevelImage& level) {
    const size_t cell = ObjectCell(map, box, object, px, py, "start");
    // Undoes ObjectCell's index: 67 is column 3, row 2.
    const size_t cellX = cell % kMapSize;
    const size_t cellY = cell / kMapSize;
    const uint8_t code = level.grid[cell];
    if (IsSolidCell(code) != 0) {
        throw TiledError(ObjectPlace(object) + ": the start cell (" + std::to_string(cellX) +
                         ", " + std::to_string(cellY) + ") holds code " +
                         std::to_string(code) + ", a wall or closed door");
    }
    level.header.startCellX = static_cast<uint16_t>(cellX);
    level.header.startCellY = static_cast<uint16_t>(cellY);
    level.header.startAngle = static_cast<uint16_t>(FacingOf(object));
}

// The scale property of a sprite object as Fixed16; 0 (the game's default size) when absent.
int32_t SpriteScaleOf(const TiledObject& object) {
    const TiledProperty* scale = FindProperty(object.properties, "scale");
    if (scale == nullptr) {
        return 0;
    }
    double factor = 0;
    const bool inRange =
        ParseNumber(scale->value, factor) && factor > -32769.0 && factor < 32769.0;
    // A factor of 1.5 becomes 98304. A written scale of 0 gives 0 as well, so it means the default
    // size, the same as no property.
    const int64_t fixed = inRange ? std::llround(factor * kFixedOne) : 0;
    if (!inRange || fixed < std::numeric_limits<int32_t>::min() ||
        fixed > std::numeric_limits<int32_t>::max()) {
        throw TiledError(ObjectPlace(object) + ", property 'scale': " + Quoted(scale->value) +
                         " is not a number from -32768 to 32767.99");
    }
    return static_cast<int32_t>(fixed);
}

// The sprite an object of class 'sprite' standing at (px, py) pixels describes.
SpriteRecord SpriteOf(const TiledMap& map, const Box& box, const TiledObject& object, double px,
                      double py) {
    SpriteRecord sprite{};
    const int64_t x = WorldUnits(px, map.tileWidth, box.x);
    const int64_t y = WorldUnits(py, map.tileHeight, box.y);
    // CheckObjectInRange still lets through positions that overflow 32 bits: 1e9 pixels of 1-pixel
    // tiles is 6.4e10 units. A sprite need not stand inside the level's cells to pass here.
    if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max() ||
        y < std::numeric_limits<int32_t>::min() || y > std::numeric_limits<int32_t>::max()) {
        throw TiledError(ObjectPlace(object) + ": the position is too far away");
    }
    sprite.x = static_cast<int32_t>(x);
    sprite.y = static_cast<int32_t>(y);
    const TiledProperty* texture = FindProperty(object.properties, "texture");
    int64_t slot = 0;
    uint32_t tileId = 0;
    const TiledTileset* tileset = TileOfObject(map, object, tileId);
    // The object's own 'texture' wins; the tile's 'code' is looked up only without it. Here that
    // code is a texture slot, not a cell code, so its range is the full 32 bits rather than 0-255.
    if (texture == nullptr && tileset != nullptr &&
        TileCode(*tileset, tileId, std::numeric_limits<uint32_t>::max(),
                 "a whole number (the texture of the sprite made of the tile)", slot)) {
        sprite.texture = static_cast<uint32_t>(slot);
        sprite.scale = SpriteScaleOf(object);
        return sprite;
    }
    if (texture == nullptr) {
        throw TiledError(ObjectPlace(object) + ", property 'texture': missing (the "
                         "texture slot 0-15 of the sprite, or the 'code' of its tile)");
    }
    if (ParseInteger(texture->value, 0, std::numeric_limits<uint32_t>::max(), slot) != NumberResult::kOk) {
        throw TiledError(ObjectPlace(object) + ", property 'texture': " +
                         Quoted(texture->value) + " is not a whole number");
    }
    sprite.texture = static_cast<uint32_t>(slot);
    sprite.scale = SpriteScaleOf(object);
    return sprite;
}

}  // namespace

std::string TiledClassOf(const TiledMap& map, const TiledObject& object) {
    uint32_t id = 0;
    const TiledTileset* tileset = TileOfObject(map, object, id);
    // A class written on the object itself takes precedence over the class of its tile. An object
    // with neither gets an empty string, which ConvertTiledMap can still treat as a lock by its
    // property.
    if (!object.className.empty() || tileset == nullptr) {
        return object.className;
    }
    const auto found = tileset->classes.find(id);
    return found == tileset->classes.end() ? std::string() : found->second;
}

std::string TiledImageLayerWarning(const std::string& layerPlace) {
    return layerPlace + ": an image layer, which a level cannot hold; it is left out";
}

void CheckTiledCount(size_t count, size_t limit, const char* what) {
    // Exactly `limit` items are still accepted.
    if (count > limit) {
        throw TiledError("map: more than " + std::to_string(limit) + " " + what +
                         ", far more than a 32 x 32 level can use");
    }
}

std::string TiledLayerPlace(const std::string& name) {
    return "layer " + Quoted(name);
}

std::string TiledTilesetPlace(const std::string& name) {
    return "tileset " + Quoted(name);
}

void CheckTiledMapSize(const TiledMap& map) {
    // An infinite map is passed over because its extent comes from its chunks; ConvertTiledMap
    // checks that box instead. A side of exactly 32 is accepted.
    if (!map.infinite && (map.width > kLargestSide || map.height > kLargestSide)) {
        throw TiledError("map: " + std::to_string(map.width) + " x " + std::to_string(map.height) +
                         " tiles is larger than the level's 32 x 32");
    }
}

std::string TiledChunkPlace(const std::string& layerPlace, const TiledChunk& chunk) {
    return layerPlace + ", chunk at (" + std::to_string(chunk.x) + ", " + std::to_string(chunk.y) + ")";
}

void CheckTiledChunkSize(const TiledChunk& chunk, const std::string& chunkPlace) {
    if (chunk.width > kLargestSide || chunk.height > kLargestSide) {
        throw TiledError(chunkPlace + ": " + std::to_string(chunk.width) + " x " +
                         std::to_string(chunk.height) + " tiles is larger than the level's 32 x 32");
    }
}

void CheckTiledLayerSize(const TiledChunk& layer, const TiledMap& map, const std::string& place) {
    // A fixed-size layer is held as one chunk and must cover the map exactly; both a smaller and a
    // larger one are refused.
    if (layer.width != map.width || layer.height != map.height) {
        throw TiledError(place + ": the layer is " + std::to_string(layer.width) + " x " +
                         std::to_string(layer.height) + " tiles, the map " + std::to_string(map.width) +
                         " x " + std::to_string(map.height));
    }
}

// Builds the level in a fixed order: checks that the later arithmetic relies on, then tiles, map
// properties and objects. The objects come last because the start, exits and locks are judged by
// the cell codes under them. Every failure is thrown as TiledError, so a returned level has passed
// all the checks made here.
LevelImage ConvertTiledMap(const TiledMap& map) {
    if (map.orientation != "orthogonal") {
        throw TiledError("map: orientation " + Quoted(map.orientation) +
                         " is not supported; only orthogonal maps can be imported");
    }
    // Object positions are divided by the tile size in ObjectCell and WorldUnits.
    if (map.tileWidth == 0 || map.tileHeight == 0) {
        throw TiledError("map: the tile size is 0");
    }
    const Box box = MapBox(map);
    // Must precede FillGrid, which uses the box's size to index the fixed-size grid.
    if (box.width > kMapSize || box.height > kMapSize) {
        throw TiledError("map: " + std::to_string(box.width) + " x " + std::to_string(box.height) +
                         " tiles is larger than the level's 32 x 32");
    }
    LevelImage level = NewLevelImage();
    FillGrid(map, box, level);
    level.header.ceilingColor = ColorOf(map, "ceiling");
    level.header.floorColor = ColorOf(map, "floor");
    ReadGoalProperties(map, level);
    ReadSoundProperties(map, level);

    const TiledObject* start = nullptr;
    for (const TiledObject& object : map.objects) {
        CheckObjectInRange(object);
        double px = 0;
        double py = 0;
        ObjectCentre(object, px, py);
        const std::string className = TiledClassOf(map, object);
        // The class is tested before the 'lock' property, so a 'lock' on a start, sprite or exit
        // object has no effect, and objects matching none of the branches are ignored.
        if (className == "start") {
            if (start != nullptr) {
                throw TiledError(ObjectPlace(object) + ": a second object of class 'start' (the "
                                 "first is " + ObjectPlace(*start) + ")");
            }
            // Kept to detect a second start and name the first one in its error; it points into
            // the map's own object list.
            start = &object;
            PlaceStart(map, box, object, px, py, level);
        } else if (className == "sprite") {
            // Tested before the list grows, which also keeps the index into spriteKinds below in
            // range.
            if (level.sprites.size() == kMaxSprites) {
                throw TiledError(ObjectPlace(object) + ": more than 32 sprites");
            }
            // The kind is stored at the index the sprite is about to take, so this line has to
            // stay before the push_back.
            level.goals.spriteKinds[level.sprites.size()] = SpriteKindOfObject(object);
            level.sprites.push_back(SpriteOf(map, box, object, px, py));
        } else if (className == "exit") {
            MarkCell(object, ObjectCell(map, box, object, px, py, "exit"), kMarkExit, level);
        } else if (const TiledProperty* lock = FindProperty(object.properties, "lock")) {
            MarkCell(object, ObjectCell(map, box, object, px, py, "lock"),
                     LockMarkOf(*lock, ObjectPlace(object)), level);
        }
    }
    if (start == nullptr) {
        throw TiledError("map: no object of class 'start' (a point on an object layer; property "
                         "'facing' sets the direction)");
    }
    return level;
}
