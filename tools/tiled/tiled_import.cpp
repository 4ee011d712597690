// tiled_import.cpp -- picks the reader by the file's extension and reads tilesets beside the map
#include "tools/tiled/tiled_import.h"

#include <filesystem>

#include "tools/tiled/tiled_map.h"
#include "tools/tiled/tiled_tmj.h"
#include "tools/tiled/tiled_tmx.h"
#include "tools/common/tool_files.h"

namespace {

std::string ReadOrThrow(const std::string& path) {
    std::string bytes;
    std::string error;
    if (!ReadInputFile(path, kMaxInputBytes, bytes, error)) {
        throw TiledError(error);
    }
    return bytes;
}

}  // namespace

bool ImportTiledFile(const std::string& path, LevelImage& level, std::string& error,
                     std::vector<std::string>* sourcesRead) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // All tilesets together are read within one input's size, however often a map names them.
    size_t tilesetBytes = 0;
    const TilesetReader readTileset = [&folder, &tilesetBytes,
                                       sourcesRead](const std::string& source) {
        const std::filesystem::path tilesetPath = folder / source;
        if (sourcesRead != nullptr) {
            sourcesRead->push_back(tilesetPath.string());
        }
        try {
            const std::string text = ReadOrThrow(tilesetPath.string());
            tilesetBytes += text.size();
            if (tilesetBytes > kMaxInputBytes) {
                throw TiledError("the map's tilesets together are larger than " +
                                 std::to_string(kMaxInputBytes) + " bytes");
            }
            const std::string extension = LowerCaseExtension(tilesetPath.string());
            if (extension == ".tsx") {
                return ReadTsxTileset(text);
            }
            if (extension == ".tsj" || extension == ".json") {
                return ReadTsjTileset(text);
            }
            throw TiledError("not a Tiled tileset (.tsx, .tsj or .json)");
        } catch (const TiledError& failure) {
            throw TiledError("tileset " + tilesetPath.string() + ": " + failure.what());
        }
    };
    try {
        const std::string extension = LowerCaseExtension(path);
        const bool xml = extension == ".tmx";
        if (!xml && extension != ".tmj" && extension != ".json") {
            throw TiledError("not a Tiled map (.tmx, .tmj or .json)");
        }
        const std::string text = ReadOrThrow(path);
        level = ConvertTiledMap(xml ? ReadTmxMap(text, readTileset) : ReadTmjMap(text, readTileset));
    } catch (const TiledError& failure) {
        error = path + ": " + failure.what();
        return false;
    }
    return true;
}
