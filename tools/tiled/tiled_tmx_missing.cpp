// tiled_tmx_missing.cpp -- the builds without an XML library (Windows): TMX and TSX are refused
#include "tools/tiled/tiled_tmx.h"

namespace {

[[noreturn]] void Refuse() {
    throw TiledError("this build of murvo-level cannot read Tiled's XML files (no XML library for "
                     "Windows); save the map and its tilesets as JSON (.tmj, .tsj), or import it "
                     "with the Linux build");
}

}  // namespace

TiledMap ReadTmxMap(std::string_view, const TilesetReader&) {
    Refuse();
}

TiledTileset ReadTsxTileset(std::string_view) {
    Refuse();
}
