// tiled_map_fuzz.cpp -- feeds arbitrary maps to the Tiled readers: the first byte picks TMX or
// JSON; an external tileset reads as a fixed small one. With bit 1 set the same text is also read
// as an object template given to every object and as a project's property types. What imports
// must load in the game.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/level/level_image.h"
#include "tools/tiled/tiled_map.h"
#include "tools/tiled/tiled_tmj.h"
#include "tools/tiled/tiled_tmx.h"

namespace {

TiledTileset FixedTileset(const std::string& source) {
    if (source.empty()) {
        throw TiledError("no such file");
    }
    TiledTileset tileset;
    tileset.name = source;
    tileset.tiles[0] = {{"code", "int", "5"}};
    tileset.tiles[1] = {{"code", "int", source}};
    return tileset;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool xml = (data[0] & 1) == 0;
    const bool typed = (data[0] & 2) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        TiledMap map = xml ? ReadTmxMap(text, FixedTileset) : ReadTmjMap(text, FixedTileset);
        if (typed) {
            try {
                const TiledTemplate pattern = xml ? ReadTxTemplate(text) : ReadTjTemplate(text);
                ApplyTiledTemplates(map, [&pattern](const std::string&) {
                    return TiledTemplateUse{&pattern.object, pattern.object.gid};
                });
            } catch (const TiledError&) {
            }
            try {
                ApplyTiledPropertyTypes(map, ReadTiledProject(text));
            } catch (const TiledError&) {
            }
        }
        const std::string bytes = LevelFileBytes(ConvertTiledMap(map));
        LevelImage loaded;
        if (ReadLevelFile(bytes, loaded).failure != MapFileFailure::kNone) {
            __builtin_trap();
        }
    } catch (const TiledError&) {
    }
    return 0;
}
