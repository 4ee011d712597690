// tiled_module.cpp -- murvo-level's Tiled import for the editor page, as a WebAssembly module of
// its own that the page loads only when a Tiled map is opened
#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "tools/any_level/any_level.h"
#include "tools/editor/level_answers.h"

extern "C" {

// Reads the Tiled map at `path` in the module's file system, with the tilesets, templates and
// project file beside it, as `murvo-level import` does; the import's warnings are its notes.
EMSCRIPTEN_KEEPALIVE const char* MurvoImportTiled(const char* pathText) {
    LevelImage level;
    LevelNotes notes;
    if (!ReadTiledLevel(pathText, level, notes)) {
        return Refusal(notes.refusal);
    }
    std::vector<std::string> warnings;
    for (const std::string& warning : notes.warnings) {
        warnings.push_back(ToolLine(warning));
    }
    return Opened(level, warnings);
}

}  // extern "C"
