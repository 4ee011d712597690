// web_page.cpp -- writes the game page as one self-contained HTML document
#include "tools/pack/web_page.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <system_error>

#include <nlohmann/json.hpp>

#ifdef _WIN32
#include <windows.h>
#endif

#include "tools/common/tool_entry.h"
#include "tools/common/tool_files.h"
#include "tools/common/tool_text.h"

namespace {

// Packs a game page and its files into a single HTML text. ReadGamePage loads what the page names
// into a GamePage and checks the lines that publishing depends on; PublishGamePage then walks the
// HTML line by line, swapping links for data: URLs and putting the output of HeadParts in once.
// Module names tie the steps together: the same bare name must appear in the import map and in the
// rewritten imports. Refusals travel as ToolInputError, which BuildOneFilePage turns into false
// and a message.
constexpr char kPageName[] = "index.html";
constexpr char kLoaderName[] = "murvo3d.js";
constexpr char kCodeName[] = "murvo3d.wasm";
// PublishGamePage compares complete lines with this text, so in index.html it must stand alone on
// its line, without indentation.
constexpr char kLoaderLine[] = "<script src=\"murvo3d.js\"></script>";
// Bare names of the page's modules in the published page: a module read from a data: URL has no
// folder that "./devices.js" could be found in.
constexpr char kModulePrefix[] = "murvo-page/";

// The name can hold no slash, so a module is read from the page's folder itself. The attributes
// must come in this order.
const std::regex kModulePreload(R"re(<link rel="modulepreload" href="([A-Za-z0-9_]+\.js)">)re");
// Group 1 is the file to read, group 2 the media type that goes into its data: URL.
const std::regex kIcon(R"re(<link rel="icon" href="([A-Za-z0-9_.]+)" type="([a-z]+/[a-z0-9.+-]+)">)re");
// Group 1 keeps "from" and its spacing for the output, group 2 is the module's name. Imports have
// to be written with from and single quotes to be rewritten.
const std::regex kRelativeImport(R"re((\bfrom\s+)'\./([^']*)')re");

// Throws instead of returning a failure, so the callers can use the bytes at once; the hint ends
// the message.
std::string ReadPageFile(const std::filesystem::path& folder, const std::string& name,
                         const std::string& hint = "") {
    const std::string path = (folder / name).string();
    std::string bytes;
    std::string error;
    if (!ReadInputFile(path, kMaxInputBytes, bytes, error)) {
        throw ToolInputError{Quoted(path) + ": " + error + hint};
    }
    return bytes;
}

// Takes three bytes at a time as one 24-bit number and writes it as four digits of 6 bits. A last
// group of one or two bytes is filled with zero bits and ends in "=" signs; empty input gives
// empty text.
std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t count = std::min<size_t>(3, bytes.size() - at);
        uint32_t group = 0;
        for (size_t i = 0; i < 3; ++i) {
            // Without the cast to uint8_t, a byte of 0x80 or more could be a negative char and
            // spill ones over the rest of the group.
            const uint32_t byte = i < count ? static_cast<uint8_t>(bytes[at + i]) : 0u;
            group = group << 8 | byte;
        }
        for (size_t i = 0; i < 4; ++i) {
            // A group of count bytes has count + 1 real digits. The single byte "M" (0x4D) gives
            // the values 19 and 16, so "TQ==".
            text += i <= count ? kDigits[(group >> (18 - 6 * i)) & 0x3Fu] : '=';
        }
    }
    return text;
}

// Base64 has no quotes, ampersands or angle brackets, so the encoded part needs no escaping in an
// attribute or in JSON.
std::string DataUrl(const std::string& type, std::string_view bytes) {
    return "data:" + type + ";base64," + Base64(bytes);
}

// Escapes in one pass over the input, so the ampersands it writes are not escaped again: a&b
// becomes a&amp;b.
std::string AttributeText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '"': escaped += "&quot;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string PagePath(const GamePage& page, const std::string& name) {
    return Quoted((std::filesystem::path(page.folder) / name).string());
}

bool IsModule(const GamePage& page, const std::string& name) {
    return std::any_of(page.modules.begin(), page.modules.end(),
                       [&](const PageFile& module) { return module.name == name; });
}

// `text` with every `from './NAME'` importing the page's module NAME by its bare name; `where`
// names the text for a module the page does not carry.
std::string BareImports(const GamePage& page, const std::string& text, const std::string& where) {
    std::string out;
    // Marks the end of the text already copied; what lies between two matches is copied unchanged.
    auto last = text.cbegin();
    for (std::sregex_iterator match(text.begin(), text.end(), kRelativeImport), end; match != end;
         ++match) {
        const std::string name = (*match)[2].str();
        // A name outside the page's modules would have no entry in the import map, and the browser
        // could not resolve it. Stopping here names the culprit while the page is being built.
        if (!IsModule(page, name)) {
            throw ToolInputError{where + ": imports " + Quoted(name) +
                                 ", which index.html does not name in a modulepreload link"};
        }
        // For example, from './devices.js' becomes from 'murvo-page/devices.js'.
        out.append(last, (*match)[0].first);
        out += (*match)[1].str() + "'" + kModulePrefix + name + "'";
        last = (*match)[0].second;
    }
    out.append(last, text.cend());
    return out;
}

// The name is escaped since it stands in an attribute; the bytes are base64, so no "</script>"
// among them can close the element early.
std::string FileElement(const std::string& name, std::string_view bytes) {
    return "<script type=\"application/octet-stream\" data-path=\"" + AttributeText(name) + "\">" +
           Base64(bytes) + "</script>\n";
}

// What stands for the module preloads in the head: the modules' import map and the files, which
// the head's own scripts can then see.
std::string HeadParts(const GamePage& page, const std::vector<ZipFileToWrite>& gameFiles) {
    // The ordered kind keeps the modules in the page's order, which keeps the output the same from
    // run to run.
    nlohmann::ordered_json imports = nlohmann::ordered_json::object();
    for (const PageFile& module : page.modules) {
        // Imports are rewritten before encoding, because modules import each other too and base64
        // would hide the names from the pattern.
        imports[kModulePrefix + module.name] =
            DataUrl("text/javascript", BareImports(page, module.bytes, PagePath(page, module.name)));
    }
    std::string parts = "<script type=\"importmap\">" +
                        nlohmann::ordered_json{{"imports", imports}}.dump() + "</script>\n";
    parts += FileElement(kCodeName, page.engineCode);
    for (const ZipFileToWrite& file : gameFiles) {
        parts += FileElement(file.name, file.bytes);
    }
    return parts;
}

#ifdef _WIN32
// The length leaves out the closing zero. If the call fails it is 0, and the folder is an empty
// path.
std::filesystem::path ProgramFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::filesystem::path(std::string(path, length)).parent_path();
}
#else
// The link leads to the running program. With an error code given, a failed read yields an empty
// path instead of an exception.
std::filesystem::path ProgramFolder() {
    std::error_code code;
    return std::filesystem::read_symlink("/proc/self/exe", code).parent_path();
}
#endif

}  // namespace

GamePage ReadGamePage(const std::string& folder) {
    const std::filesystem::path from(folder);
    GamePage page;
    page.folder = folder;
    page.html = ReadPageFile(from, kPageName);
    // A native build's page has the engine only once a web build has made it.
    const std::string hint = " (the web build makes it: cmake --workflow --preset web)";
    page.engineLoader = ReadPageFile(from, kLoaderName, hint);
    page.engineCode = ReadPageFile(from, kCodeName, hint);
    const std::string where = PagePath(page, kPageName);
    // Checked here because PublishGamePage has no error for a page without this line: it would
    // simply leave the engine out.
    if (page.html.find(kLoaderLine) == std::string::npos) {
        throw ToolInputError{where + ": no line " + kLoaderLine + " to put the engine in"};
    }
    std::smatch icon;
    if (!std::regex_search(page.html, icon, kIcon)) {
        throw ToolInputError{where + ": no <link rel=\"icon\"> line"};
    }
    page.icon = ReadPageFile(from, icon[1].str());
    // The order of the links becomes the order of page.modules and so of the import map. A page
    // with no such links is accepted.
    for (std::sregex_iterator match(page.html.begin(), page.html.end(), kModulePreload), end;
         match != end; ++match) {
        const std::string name = (*match)[1].str();
        page.modules.push_back(PageFile{name, ReadPageFile(from, name)});
    }
    return page;
}

std::string PublishGamePage(const GamePage& page, const std::vector<ZipFileToWrite>& gameFiles) {
    std::string out;
    bool headParts = false;
    size_t at = 0;
    while (at < page.html.size()) {
        // The last line may have no newline: find then gives npos, and min turns that into the end
        // of the text.
        const size_t next = std::min(page.html.find('\n', at), page.html.size());
        // A page saved with CRLF line ends is written with LF alone.
        std::string line = page.html.substr(at, next - at);
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        at = next + 1;
        std::smatch icon;
        const bool modulePreload = std::regex_match(line, kModulePreload);
        // The parts go in at whichever comes first, a module preload or the loader's line. That
        // puts the files ahead of the engine's loader, and the flag keeps later preloads from
        // repeating them.
        if ((modulePreload || line == kLoaderLine) && !headParts) {
            out += HeadParts(page, gameFiles);
            headParts = true;
        }
        // Preloads would make the browser fetch files that the document now carries itself.
        if (line.starts_with("<link rel=\"preload\" ") || modulePreload) {
            continue;
        }
        if (line == kLoaderLine) {
            out += "<script src=\"" + DataUrl("text/javascript", page.engineLoader) + "\"></script>\n";
        } else if (std::regex_match(line, icon, kIcon)) {
            out += "<link rel=\"icon\" href=\"" + DataUrl(icon[2].str(), page.icon) + "\" type=\"" +
                   icon[2].str() + "\">\n";
        } else {
            // Scripts written in the page import modules as well, so its remaining lines need the
            // same bare names.
            out += BareImports(page, line, PagePath(page, kPageName)) + "\n";
        }
    }
    return out;
}

std::string FindGamePageFolder() {
    const std::filesystem::path program = ProgramFolder();
    const std::filesystem::path places[] = {program / "web",
                                            program.parent_path() / "share" / "murvo3d" / "web"};
    std::error_code code;
    for (const std::filesystem::path& place : places) {
        // The form with an error code returns false for a missing or unreadable place, so the
        // search moves on to the next.
        if (std::filesystem::is_regular_file(place / kPageName, code)) {
            return place.string();
        }
    }
    throw ToolInputError{"no game page beside the program: neither " + Quoted(places[0].string()) +
                         " nor " + Quoted(places[1].string()) +
                         " holds index.html (name its folder with --page)"};
}

bool BuildOneFilePage(const std::string& webDir, const std::vector<ZipFileToWrite>& files,
                      std::string& html, std::string& error) {
    try {
        // A refusal is thrown before the assignment, so html keeps its old value. Exceptions of
        // other types pass through to the caller.
        html = PublishGamePage(ReadGamePage(webDir), files);
    } catch (const ToolInputError& refusal) {
        error = refusal.message;
        return false;
    }
    return true;
}
