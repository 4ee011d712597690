// game_file.cpp -- finds a game file's entries by their asset paths; keeps the mounted one
#include "world/game_file.h"

namespace {

// Looks up entries by folded path in a linear scan, and keeps a borrowed pointer to the mounted
// contents, which are neither copied nor freed here.
const GameFileContents* Mounted = nullptr;

// Only ASCII letters fold: Maps\A.dat matches maps/a.dat, while any other byte has to be
// identical.
char Folded(char c) {
    if (c == '\\') {
        return '/';
    }
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool IsSameAssetPath(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Folded(a[i]) != Folded(b[i])) {
            return false;
        }
    }
    return true;
}

const GameFileEntry* FindGameFileEntry(const GameFileContents& contents, const char* path) {
    const std::string wanted = path;
    // The first match wins when two names differ only in case or separator.
    for (const GameFileEntry& entry : contents.entries) {
        if (IsSameAssetPath(entry.name, wanted)) {
            return &entry;
        }
    }
    return nullptr;
}

void MountGameFile(const GameFileContents* contents) {
    Mounted = contents;
}

const GameFileContents* MountedGameFile() {
    return Mounted;
}
