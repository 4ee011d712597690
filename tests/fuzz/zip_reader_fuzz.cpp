// zip_reader_fuzz.cpp -- feeds arbitrary bytes to the game file's zip reader, which must refuse them
// whole or give files within its bounds under plain names
#include <cstddef>
#include <cstdint>
#include <string>

#include "world/game_file.h"
#include "world/zip_reader.h"

// Runs the reader once per input and turns each broken promise into a trap, which the fuzzer
// records as a crash; a refusal is checked on its own and returns early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameFileContents contents;
    std::string error;
    const bool read = ReadGameFile(data, size, contents, error);
    if (!read) {
        // A refusal must leave no entries behind and give a reason that fits on one line.
        if (error.empty() || !contents.entries.empty() || error.find('\n') != std::string::npos) {
            __builtin_trap();
        }
        return 0;
    }
    uint64_t total = 0;
    for (size_t i = 0; i < contents.entries.size(); ++i) {
        const GameFileEntry& entry = contents.entries[i];
        total += entry.bytes.size();
        // The empty test comes first because back() needs at least one character.
        if (entry.name.empty() || entry.name[0] == '/' || entry.name.back() == '/' ||
            entry.name.find('\\') != std::string::npos || entry.name.find("..") == 0 ||
            entry.name.find("/../") != std::string::npos || entry.bytes.size() > kMaxGameEntryBytes) {
            __builtin_trap();
        }
        // Comparing only with earlier entries meets each pair once: for three entries, 1-0, 2-0
        // and 2-1.
        for (size_t j = 0; j < i; ++j) {
            if (IsSameAssetPath(contents.entries[j].name, entry.name)) {
                __builtin_trap();
            }
        }
    }
    if (total > kMaxGameContentBytes || contents.entries.size() > kMaxGameFileEntries) {
        __builtin_trap();
    }
    return 0;
}
