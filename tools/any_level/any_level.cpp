// any_level.cpp -- Tiled maps beside text levels and level files, the reader picked by the name
#include "tools/any_level/any_level.h"

#include "tools/tiled/tiled_import.h"

bool ReadTiledLevel(const std::string& path, LevelImage& level, LevelNotes& notes) {
    std::string error;
    TiledImportNotes tiled;
    const bool imported = ImportTiledFile(path, level, error, &tiled);
    notes.sourcesRead = tiled.sourcesRead;
    if (!imported) {
        notes.refusal = error;
        return false;
    }
    for (const std::string& warning : tiled.warnings) {
        notes.warnings.push_back(path + ": warning: " + warning);
    }
    return true;
}

bool ReadLevelAs(LevelSource source, const std::string& path, LevelImage& level, LevelNotes& notes) {
    switch (source) {
        case LevelSource::kTiled:
            return ReadTiledLevel(path, level, notes);
        case LevelSource::kText:
            return ReadTextLevel(path, level, notes);
        case LevelSource::kGameFile:
            break;
    }
    return ReadGameLevel(path, level, notes);
}

bool ReadAnyLevel(const std::string& path, LevelImage& level, LevelNotes& notes) {
    return ReadLevelAs(LevelSourceOf(path), path, level, notes);
}
