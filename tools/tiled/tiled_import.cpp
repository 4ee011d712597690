// tiled_import.cpp -- picks the reader by the file's extension and reads the tilesets, templates
// and project types beside the map
#include "tools/tiled/tiled_import.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "tools/tiled/tiled_map.h"
#include "tools/tiled/tiled_tmj.h"
#include "tools/tiled/tiled_tmx.h"
#include "tools/tiled/tiled_types.h"
#include "tools/common/tool_files.h"

namespace {

namespace fs = std::filesystem;

// Imports a map by reading its text, resolving the files it refers to and handing the completed
// map to ConvertTiledMap. The map reader calls back into ReadTileset for tilesets; templates and
// then project types are applied to the finished map. One SideFiles object serves all these reads,
// so it holds the shared byte total and the list of sources. Failures travel as TiledError, gain
// the name of the file concerned on the way up, and become a false return with a message in
// ImportTiledFile.
constexpr char kProjectExtension[] = ".tiled-project";
// Tiled's templates of one map: far more than a level's 32 sprites and a start need.
constexpr size_t kMaxTemplates = 256;

std::string ReadOrThrow(const std::string& path) {
    std::string bytes;
    std::string error;
    if (!ReadInputFile(path, kMaxInputBytes, bytes, error)) {
        throw TiledError(error);
    }
    return bytes;
}

// Every file read besides the map counts against one input's size, however often it is named.
class SideFiles {
public:
    // `notes` may be null, in which case no sources are recorded; otherwise it must outlive this
    // object.
    SideFiles(fs::path folder, TiledImportNotes* notes) : folder_(std::move(folder)), notes_(notes) {}

    // The text of `source`, relative to the map's folder, and its path.
    std::string Read(const std::string& source, fs::path& path) {
        // The path is set before anything can fail, so the callers' catch blocks can name the
        // file. An absolute `source` replaces the folder.
        path = folder_ / source;
        // Recorded before the read, so a file that cannot be opened is listed too.
        if (notes_ != nullptr) {
            notes_->sourcesRead.push_back(path.string());
        }
        std::string text = ReadOrThrow(path.string());
        // The total runs across calls, and a file read twice counts twice. The map itself goes
        // through ReadOrThrow directly and is not counted.
        bytes_ += text.size();
        if (bytes_ > kMaxInputBytes) {
            throw TiledError("the map's tilesets together are larger than " +
                             std::to_string(kMaxInputBytes) + " bytes (templates and project included)");
        }
        return text;
    }

    const fs::path& folder() const { return folder_; }

private:
    fs::path folder_;
    TiledImportNotes* notes_;
    size_t bytes_ = 0;
};

TiledTileset ReadTileset(SideFiles& files, const std::string& source) {
    fs::path path;
    try {
        const std::string text = files.Read(source, path);
        const std::string extension = LowerCaseExtension(path.string());
        TiledTileset tileset;
        if (extension == ".tsx") {
            tileset = ReadTsxTileset(text);
        } else if (extension == ".tsj" || extension == ".json") {
            tileset = ReadTsjTileset(text);
        } else {
            throw TiledError("not a Tiled tileset (.tsx, .tsj or .json)");
        }
        // MapGidOfTemplate compares this path as text, so both sides need the same normal form:
        // "maps/../tiles/a.tsx" becomes "tiles/a.tsx".
        tileset.path = path.lexically_normal().string();
        return tileset;
    } catch (const TiledError& failure) {
        throw TiledError("tileset " + path.string() + ": " + failure.what());
    }
}

TiledTemplate ReadTemplate(SideFiles& files, const std::string& source, fs::path& path) {
    try {
        const std::string text = files.Read(source, path);
        const std::string extension = LowerCaseExtension(path.string());
        if (extension == ".tx") {
            return ReadTxTemplate(text);
        }
        if (extension == ".tj" || extension == ".json") {
            return ReadTjTemplate(text);
        }
        throw TiledError("not a Tiled object template (.tx, .tj or .json)");
    } catch (const TiledError& failure) {
        throw TiledError("template " + path.string() + ": " + failure.what());
    }
}

// A template's tile counts in the template's own tileset: the same tile in the map's copy of it.
uint32_t MapGidOfTemplate(const TiledMap& map, const TiledTemplate& pattern,
                          const fs::path& templatePath) {
    const uint32_t gid = pattern.object.gid;
    if (gid == 0 || pattern.tilesetSource.empty()) {
        return gid;
    }
    // The source is relative to the template's folder, which may differ from the map's.
    const std::string tileset =
        (templatePath.parent_path() / pattern.tilesetSource).lexically_normal().string();
    for (const TiledTileset& candidate : map.tilesets) {
        if (candidate.path == tileset && gid >= pattern.tilesetFirstGid) {
            // Tile 5 of a template whose tileset starts at 1 is the fifth tile there; if the map's
            // copy starts at 101, the result is 5 - 1 + 101 = 105.
            return gid - pattern.tilesetFirstGid + candidate.firstGid;
        }
    }
    throw TiledError("template " + templatePath.string() + ": its tileset " + tileset +
                     " is not one of the map's");
}

// Each template is read once, however many objects it makes.
void ApplyTemplates(TiledMap& map, SideFiles& files) {
    // Keyed by the source as written in the map. The element addresses of a std::map survive later
    // insertions, so the object pointers handed out below stay valid while this map lives.
    std::map<std::string, std::pair<TiledTemplate, uint32_t>> read;
    ApplyTiledTemplates(map, [&](const std::string& source) {
        auto found = read.find(source);
        if (found == read.end()) {
            // Tested only for a source not yet read, so the 256 templates already held can still
            // be reused.
            if (read.size() == kMaxTemplates) {
                throw TiledError("map: more than 256 object templates");
            }
            fs::path path;
            TiledTemplate pattern = ReadTemplate(files, source, path);
            // The gid must be worked out before `pattern` is moved into the map on the next line.
            const uint32_t gid = MapGidOfTemplate(map, pattern, path);
            found = read.emplace(source, std::make_pair(std::move(pattern), gid)).first;
        }
        return TiledTemplateUse{&found->second.first.object, found->second.second};
    });
}

// The first project file in the map's folder, by name.
void ApplyProjectTypes(TiledMap& map, SideFiles& files) {
    std::vector<std::string> projects;
    std::error_code error;
    // A map named without a folder has an empty parent path, which a directory iterator cannot
    // open.
    const fs::path folder = files.folder().empty() ? fs::path(".") : files.folder();
    // With the error code, an unreadable folder ends the loop instead of throwing, and the import
    // goes on with the names found so far.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (LowerCaseExtension(entry->path().string()) == kProjectExtension) {
            projects.push_back(entry->path().filename().string());
        }
    }
    if (projects.empty()) {
        return;
    }
    // Directory order is unspecified, so taking the smallest name makes the choice repeatable. The
    // comparison is by bytes: "B.tiled-project" comes before "a.tiled-project".
    const std::string name = *std::min_element(projects.begin(), projects.end());
    fs::path path;
    try {
        ApplyTiledPropertyTypes(map, ReadTiledProject(files.Read(name, path)));
    } catch (const TiledError& failure) {
        throw TiledError("project " + path.string() + ": " + failure.what());
    }
}

}  // namespace

bool ImportTiledFile(const std::string& path, LevelImage& level, std::string& error,
                     TiledImportNotes* notes) {
    SideFiles files(fs::path(path).parent_path(), notes);
    const TilesetReader readTileset = [&files](const std::string& source) {
        return ReadTileset(files, source);
    };
    try {
        const std::string extension = LowerCaseExtension(path);
        const bool xml = extension == ".tmx";
        if (!xml && extension != ".tmj" && extension != ".json") {
            throw TiledError("not a Tiled map (.tmx, .tmj or .json)");
        }
        const std::string text = ReadOrThrow(path);
        TiledMap map = xml ? ReadTmxMap(text, readTileset) : ReadTmjMap(text, readTileset);
        // Templates come after the map reader because their gids are translated through the map's
        // tilesets, and both steps must finish before the conversion reads the objects.
        ApplyTemplates(map, files);
        ApplyProjectTypes(map, files);
        // Assigned only once the conversion has succeeded, so a TiledError leaves the caller's
        // level as it was. The warnings are likewise copied only on success, while sourcesRead is
        // filled as files are tried.
        level = ConvertTiledMap(map);
        if (notes != nullptr) {
            notes->warnings = map.warnings;
        }
    } catch (const TiledError& failure) {
        error = path + ": " + failure.what();
        return false;
    }
    return true;
}
