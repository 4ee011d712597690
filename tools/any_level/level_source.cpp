// level_source.cpp -- text levels and level files read by their name, refusals worded once
#include "tools/any_level/level_source.h"

#include "tools/common/tool_files.h"
#include "tools/level/level_check.h"
#include "tools/level/level_text.h"

namespace {

// Sorts a file by its extension and reads it into a LevelImage, as a text level or in the game's
// own format. ReadTextLevel and ReadGameLevel both load the whole file through ReadBytes, then
// hand the bytes to their parser. A failure at either stage passes through Refuse, which stores
// one line in the caller's notes and gives false, so a caller that gets false finds the reason in
// notes.refusal.
bool Refuse(LevelNotes& notes, const std::string& line) {
    notes.refusal = line;
    return false;
}

bool ReadBytes(const std::string& path, std::string& bytes, LevelNotes& notes) {
    std::string error;
    // Refuse runs only when the read fails, and its false then becomes the result.
    return ReadInputFile(path, kMaxInputBytes, bytes, error) || Refuse(notes, path + ": " + error);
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

bool ReadTextOrGameLevel(const std::string& path, LevelImage& level, LevelNotes& notes) {
    return LevelSourceOf(path) == LevelSource::kText ? ReadTextLevel(path, level, notes)
                                                     : ReadGameLevel(path, level, notes);
}
