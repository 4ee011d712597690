// any_level.cpp -- picks the level reader by the file's name and words its refusals once
#include "tools/any_level/any_level.h"

#include "tools/common/tool_files.h"
#include "tools/level/level_check.h"
#include "tools/level/level_text.h"
#include "tools/tiled/tiled_import.h"

namespace {

bool Refuse(LevelNotes& notes, const std::string& line) {
    notes.refusal = line;
    return false;
}

bool ReadBytes(const std::string& path, std::string& bytes, LevelNotes& notes) {
    std::string error;
    return ReadInputFile(path, kMaxInputBytes, bytes, error) || Refuse(notes, path + ": " + error);
}

bool ReadTextLevel(const std::string& path, LevelImage& level, LevelNotes& notes) {
    std::string text;
    if (!ReadBytes(path, text, notes)) {
        return false;
    }
    TextError textError;
    if (!ParseLevelText(text, level, textError)) {
        return Refuse(notes, path + ":" + std::to_string(textError.line) + ":" +
                                 std::to_string(textError.column) + ": " + textError.message);
    }
    return true;
}

// What the map holds that the level leaves out is told, one line each, and not refused.
bool ReadTiledLevel(const std::string& path, LevelImage& level, LevelNotes& notes) {
    std::string error;
    TiledImportNotes tiled;
    const bool imported = ImportTiledFile(path, level, error, &tiled);
    notes.sourcesRead = tiled.sourcesRead;
    if (!imported) {
        return Refuse(notes, error);
    }
    for (const std::string& warning : tiled.warnings) {
        notes.warnings.push_back(path + ": warning: " + warning);
    }
    return true;
}

bool ReadGameLevel(const std::string& path, LevelImage& level, LevelNotes& notes) {
    std::string bytes;
    if (!ReadBytes(path, bytes, notes)) {
        return false;
    }
    const MapLoadReport report = ReadLevelFile(bytes, level);
    if (report.failure != MapFileFailure::kNone) {
        return Refuse(notes, path + ": offset " + std::to_string(report.offset) +
                                 ": rejected by the game: " + DescribeRejection(report, bytes));
    }
    return true;
}

}  // namespace

LevelSource LevelSourceOf(const std::string& path) {
    const std::string extension = LowerCaseExtension(path);
    if (extension == ".txt") {
        return LevelSource::kText;
    }
    if (extension == ".tmx" || extension == ".tmj" || extension == ".json") {
        return LevelSource::kTiled;
    }
    return LevelSource::kGameFile;
}

bool ReadLevelAs(LevelSource source, const std::string& path, LevelImage& level, LevelNotes& notes) {
    switch (source) {
        case LevelSource::kText:
            return ReadTextLevel(path, level, notes);
        case LevelSource::kTiled:
            return ReadTiledLevel(path, level, notes);
        case LevelSource::kGameFile:
            break;
    }
    return ReadGameLevel(path, level, notes);
}

bool ReadAnyLevel(const std::string& path, LevelImage& level, LevelNotes& notes) {
    return ReadLevelAs(LevelSourceOf(path), path, level, notes);
}
