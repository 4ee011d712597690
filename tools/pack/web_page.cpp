// web_page.cpp -- inlines the game page's modules, the engine and a game's files into one HTML file
#include "tools/pack/web_page.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "core/printable_text.h"
#include "tools/common/tool_files.h"

namespace {

constexpr size_t kPageFileLimit = 32u << 20;

bool ReadPageFile(const std::string& webDir, const std::string& name, std::string& text,
                  std::string& error) {
    const std::string path = (std::filesystem::path(webDir) / name).string();
    if (!ReadInputFile(path, kPageFileLimit, text, error)) {
        error = Quoted(path) + ": " + error;
        return false;
    }
    return true;
}

// A script's text made safe inside <script>: it may not close the element early.
std::string InScript(std::string text) {
    for (size_t at = text.find("</script"); at != std::string::npos; at = text.find("</script", at)) {
        text.replace(at, 2, "<\\/");
    }
    return text;
}

std::string ModuleVariable(const std::string& file) {
    std::string name = "murvoModule_";
    for (const char c : file) {
        name += (c == '.' || c == '-') ? '_' : c;
    }
    return name;
}

// The page's modules, inlined: each module's imports become reads of the modules inlined before
// it, its exports the object its scope returns.
class ModuleInliner {
public:
    explicit ModuleInliner(std::string webDir) : webDir_(std::move(webDir)) {}

    // `source` with its imports resolved; the modules it needs are added to the output first.
    bool Resolve(const std::string& source, std::string& resolved, std::string& error) {
        static const std::regex kImport(R"(import\s*\{([^}]*)\}\s*from\s*'\./([\w.-]+\.js)';)");
        resolved.clear();
        auto at = source.cbegin();
        for (std::sregex_iterator i(source.begin(), source.end(), kImport), end; i != end; ++i) {
            const std::smatch& match = *i;
            const std::string file = match[2].str();
            if (!Inline(file, error)) {
                return false;
            }
            resolved.append(at, match[0].first);
            resolved += "const {" + std::regex_replace(match[1].str(), std::regex(R"(\bas\b)"), ":") +
                        "} = " + ModuleVariable(file) + ";";
            at = match[0].second;
        }
        resolved.append(at, source.cend());
        if (std::regex_search(resolved, std::regex(R"((^|\n)\s*import[\s{*'"])"))) {
            error = "an import of a form the one-file page does not inline";
            return false;
        }
        return true;
    }

    const std::string& Output() const { return output_; }

private:
    bool Inline(const std::string& file, std::string& error) {
        if (done_.count(file) != 0) {
            return true;
        }
        if (!started_.insert(file).second) {
            error = "the page's modules import each other in a circle at " + Quoted(file);
            return false;
        }
        std::string text;
        std::string body;
        if (!ReadPageFile(webDir_, file, text, error) || !Resolve(text, body, error)) {
            return false;
        }
        static const std::regex kExport(
            R"((^|\n)export\s+((?:async\s+)?function\*?|const|let|class)\s+([A-Za-z_$][\w$]*))");
        std::string names;
        for (std::sregex_iterator i(body.begin(), body.end(), kExport), end; i != end; ++i) {
            names += (names.empty() ? "" : ", ") + (*i)[3].str();
        }
        body = std::regex_replace(body, kExport, "$1$2 $3");
        if (std::regex_search(body, std::regex(R"((^|\n)\s*export\b)"))) {
            error = Quoted(file) + ": an export of a form the one-file page does not inline";
            return false;
        }
        output_ += "const " + ModuleVariable(file) + " = (() => {\n" + body + "\nreturn { " + names +
                   " };\n})();\n";
        done_.insert(file);
        return true;
    }

    std::string webDir_;
    std::set<std::string> started_;
    std::set<std::string> done_;
    std::string output_;
};

// `text` as a JavaScript string literal in single quotes: quotes, backslashes, '<' (no "</script"
// can close the element) and every control or non-ASCII byte escaped, so a file's name is only
// ever its text.
std::string JsString(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\' || c == '<' || byte < 0x20 || byte >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "'";
}

// Serves the engine's code and the game's files to the page: every engine is made from the
// inline code with the game's files in its file system, and what the page fetches of them (the
// engine's code, the example's files under demo/) is answered from the page itself.
std::string GameScript(const std::string& wasm, const std::vector<ZipFileToWrite>& files) {
    std::string script = "(() => {\nconst bytesOf = text => Uint8Array.from(atob(text), c => c.charCodeAt(0));\n";
    script += "const wasm = bytesOf('" + Base64(wasm) + "');\nconst files = new Map([\n";
    for (const ZipFileToWrite& file : files) {
        script += "  [" + JsString(file.name) + ", bytesOf('" + Base64(file.bytes) + "')],\n";
    }
    script += R"(]);
const create = createMurvoEngine;
createMurvoEngine = (options = {}) => create({
  ...options,
  wasmBinary: wasm,
  preRun: [...(options.preRun || []), module => {
    for (const [path, bytes] of files) {
      module.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      module.FS.writeFile(path, bytes);
    }
  }],
});
const pageFetch = window.fetch.bind(window);
window.fetch = (resource, init) => {
  const url = String(resource);
  if (url === 'murvo3d.wasm') {
    return Promise.resolve(new Response(wasm, { headers: { 'Content-Type': 'application/wasm' } }));
  }
  if (url.startsWith('demo/')) {
    const bytes = files.get(url.slice('demo/'.length));
    return Promise.resolve(bytes ? new Response(bytes) : new Response(null, { status: 404 }));
  }
  return pageFetch(resource, init);
};
})();
)";
    return script;
}

}  // namespace

std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        const uint32_t group = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16 |
                               (left > 1 ? static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8 : 0) |
                               (left > 2 ? static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 2])) : 0);
        out += kDigits[group >> 18];
        out += kDigits[(group >> 12) & 63];
        out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
        out += left > 2 ? kDigits[group & 63] : '=';
    }
    return out;
}

bool BuildOneFilePage(const std::string& webDir, const std::vector<ZipFileToWrite>& files,
                      std::string& html, std::string& error) {
    std::string page;
    std::string glue;
    std::string wasm;
    std::string icon;
    if (!ReadPageFile(webDir, "index.html", page, error) ||
        !ReadPageFile(webDir, "murvo3d.js", glue, error) ||
        !ReadPageFile(webDir, "murvo3d.wasm", wasm, error) ||
        !ReadPageFile(webDir, "favicon.svg", icon, error)) {
        return false;
    }
    // What the page would fetch beside it is inline, so its preloads go.
    page = std::regex_replace(page, std::regex(R"re(<link rel="(?:preload|modulepreload)"[^>]*>\n?)re"), "");
    page = std::regex_replace(page, std::regex(R"(href="favicon\.svg")"),
                              "href=\"data:image/svg+xml;base64," + Base64(icon) + "\"");
    const std::string glueTag = "<script src=\"murvo3d.js\"></script>";
    const std::string moduleTag = "<script type=\"module\">";
    const size_t glueAt = page.find(glueTag);
    const size_t moduleAt = page.find(moduleTag);
    const size_t moduleEnd = moduleAt == std::string::npos ? moduleAt : page.find("</script>", moduleAt);
    if (glueAt == std::string::npos || moduleEnd == std::string::npos) {
        error = Quoted((std::filesystem::path(webDir) / "index.html").string()) +
                ": not the game's page (no engine script and page module)";
        return false;
    }
    ModuleInliner inliner(webDir);
    const size_t bodyAt = moduleAt + moduleTag.size();
    std::string main;
    if (!inliner.Resolve(page.substr(bodyAt, moduleEnd - bodyAt), main, error)) {
        return false;
    }
    html = page.substr(0, glueAt) + "<script>\n" + InScript(glue) + "\n</script>\n<script>\n" +
           InScript(GameScript(wasm, files)) + "</script>\n" +
           page.substr(glueAt + glueTag.size(), moduleAt - glueAt - glueTag.size()) + moduleTag + "\n" +
           InScript(inliner.Output() + main) + page.substr(moduleEnd);
    return true;
}
