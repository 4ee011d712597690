// page_module.cpp -- murvo-pack web's one-file game page for the editor page, as a WebAssembly
// module of its own that the page loads only when a game is exported
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/editor/level_answers.h"
#include "tools/pack/web_page.h"

namespace {

// The last page made, read by the page through its pointer.
std::string PublishedPage;

}  // namespace

extern "C" {

// The one-file page of a game of the `levelSize` bytes at `level` (its assets/map.dat) and the
// `packSize` bytes at `pack` (its texture pack; none when 0), made from the game page's files in
// the folder `pageFolder` of the module's file system as `murvo-pack web` makes it of a folder
// holding them: { ok: true } with the page at MurvoGamePageBytes, or { ok: false, error }.
EMSCRIPTEN_KEEPALIVE const char* MurvoMakeGamePage(const char* pageFolder, const uint8_t* level,
                                                   int32_t levelSize, const uint8_t* pack,
                                                   int32_t packSize) {
    std::vector<ZipFileToWrite> files{
        {"assets/map.dat", std::string(reinterpret_cast<const char*>(level), levelSize > 0 ? levelSize : 0)}};
    if (packSize > 0) {
        files.push_back({"assets/textures/texturepack.bin",
                         std::string(reinterpret_cast<const char*>(pack), packSize)});
    }
    std::string error;
    if (!BuildOneFilePage(pageFolder, files, PublishedPage, error)) {
        return Refusal(error);
    }
    return Reply([](AnswerWriter& writer) {
        writer.StartObject();
        writer.Key("ok");
        writer.Bool(true);
        writer.EndObject();
    });
}

EMSCRIPTEN_KEEPALIVE const uint8_t* MurvoGamePageBytes() {
    return reinterpret_cast<const uint8_t*>(PublishedPage.data());
}

EMSCRIPTEN_KEEPALIVE int32_t MurvoGamePageSize() {
    return static_cast<int32_t>(PublishedPage.size());
}

}  // extern "C"
