// tiled_map_fuzz.cpp -- feeds arbitrary maps to the Tiled readers, with an object template for
// every object that names one and a project's property types; an external tileset reads as a
// fixed small one. What imports must load in the game.
//
// The input: a selector byte, then the map, the template and the project, each ended by a NUL
// byte (the last may run to the end; an empty one is left out). Selector bit 0 clear: a TMX map,
// set: JSON; bit 1 clear: an XML template (.tx), set: JSON (.tj). The project is JSON.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/level/level_image.h"
#include "tools/tiled/tiled_map.h"
#include "tools/tiled/tiled_tmj.h"
#include "tools/tiled/tiled_tmx.h"
#include "tools/tiled/tiled_types.h"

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

// The text up to the next NUL byte, which `rest` then starts after.
std::string_view NextPart(std::string_view& rest) {
    const size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool xmlMap = (data[0] & 1) == 0;
    const bool xmlTemplate = (data[0] & 2) == 0;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string_view mapText = NextPart(rest);
    const std::string_view templateText = NextPart(rest);
    const std::string_view projectText = NextPart(rest);
    try {
        TiledMap map = xmlMap ? ReadTmxMap(mapText, FixedTileset) : ReadTmjMap(mapText, FixedTileset);
        if (!templateText.empty()) {
            const TiledTemplate pattern =
                xmlTemplate ? ReadTxTemplate(templateText) : ReadTjTemplate(templateText);
            ApplyTiledTemplates(map, [&pattern](const std::string&) {
                return TiledTemplateUse{&pattern.object, pattern.object.gid};
            });
        }
        if (!projectText.empty()) {
            ApplyTiledPropertyTypes(map, ReadTiledProject(projectText));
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
