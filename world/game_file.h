// game_file.h -- a game file's files in memory, found by their asset paths, and the one the game plays
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One file of a game file: its path inside ('/' between folders) and its bytes.
struct GameFileEntry {
    std::string name;
    std::vector<uint8_t> bytes;
};

struct GameFileContents {
    std::vector<GameFileEntry> entries;
};

// Whether two paths name the same file: '/' and '\' alike, letters in any case, as the game
// finds its assets in a folder.
bool IsSameAssetPath(const std::string& a, const std::string& b);

// The entry named `path`, either separator and any case of letters; null when there is none.
const GameFileEntry* FindGameFileEntry(const GameFileContents& contents, const char* path);

// From now on the assets are read from `contents` instead of the working directory's assets
// folder; null goes back to the folder. The contents must outlive the run.
void MountGameFile(const GameFileContents* contents);

// The game file the assets come from, or null while they come from the working directory.
const GameFileContents* MountedGameFile();
