// game_file_module.cpp -- the game's zip reader for the pages, as a WebAssembly module of its own
// that they load only when a game file is opened: the page writes its files where the engine's
// loaders find them
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/printable_text.h"
#include "world/game_file.h"
#include "world/zip_reader.h"

namespace {

// The game file last read, and the line that refused it.
GameFileContents OpenedGame;
std::string Refusal;

bool IsEntry(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < OpenedGame.entries.size();
}

}  // namespace

extern "C" {

// Reads the `size` bytes at `bytes` as a game file: null once its files are in place, otherwise
// the line that refuses it (naming the entry), and then it holds no file.
EMSCRIPTEN_KEEPALIVE const char* MurvoReadGameFile(const uint8_t* bytes, size_t size) {
    if (ReadGameFile(bytes, size, OpenedGame, Refusal)) {
        return nullptr;
    }
    Refusal = PrintableText(Refusal, kMaxMessageBytes);
    return Refusal.c_str();
}

// The files of the game file read: how many, and each one's path ('/' between folders), bytes
// and size.
EMSCRIPTEN_KEEPALIVE int32_t MurvoGameFileCount() {
    return static_cast<int32_t>(OpenedGame.entries.size());
}

EMSCRIPTEN_KEEPALIVE const char* MurvoGameFileName(int32_t index) {
    return IsEntry(index) ? OpenedGame.entries[index].name.c_str() : "";
}

EMSCRIPTEN_KEEPALIVE const uint8_t* MurvoGameFileBytes(int32_t index) {
    return IsEntry(index) ? OpenedGame.entries[index].bytes.data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE uint32_t MurvoGameFileSize(int32_t index) {
    return IsEntry(index) ? static_cast<uint32_t>(OpenedGame.entries[index].bytes.size()) : 0;
}

}  // extern "C"
