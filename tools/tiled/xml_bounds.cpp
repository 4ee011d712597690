// xml_bounds.cpp -- one pass over XML text counting elements, attributes and their depth
#include "tools/tiled/xml_bounds.h"

#include <string>

#include "tools/tiled/tiled_map.h"

namespace {

// Far beyond any map: 256 layers of 1024 <tile> elements, 4096 objects with their properties.
constexpr size_t kDeepestElement = 256;
constexpr size_t kMostElements = 1000000;
constexpr size_t kMostAttributes = 2000000;

// The index just past `end` searched from `from`, or the text's size when it is missing.
size_t After(std::string_view text, size_t from, std::string_view end) {
    const size_t found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
}

[[noreturn]] void Refuse(const std::string& what) {
    throw TiledError(what + ", far more than a 32 x 32 level can use");
}

}  // namespace

void CheckXmlBounds(std::string_view text) {
    size_t depth = 0;
    size_t elements = 0;
    size_t attributes = 0;
    size_t at = text.find('<');
    while (at < text.size()) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            at = After(text, at + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            at = After(text, at + 9, "]]>");
        } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
            at = After(text, at + 2, ">");
        } else if (rest.starts_with("</")) {
            depth -= depth > 0 ? 1 : 0;
            at = After(text, at + 2, ">");
        } else {
            // A start tag: its attributes' values may hold '>' and '/', so quotes are followed.
            char quote = '\0';
            size_t i = at + 1;
            for (; i < text.size() && (quote != '\0' || text[i] != '>'); ++i) {
                if (quote != '\0') {
                    quote = text[i] == quote ? '\0' : quote;
                } else if (text[i] == '"' || text[i] == '\'') {
                    quote = text[i];
                } else if (text[i] == '=' && ++attributes > kMostAttributes) {
                    Refuse("more than " + std::to_string(kMostAttributes) + " XML attributes");
                }
            }
            if (++elements > kMostElements) {
                Refuse("more than " + std::to_string(kMostElements) + " XML elements");
            }
            const bool empty = i < text.size() && text[i - 1] == '/';
            if (!empty && ++depth > kDeepestElement) {
                throw TiledError("XML elements nested more than " + std::to_string(kDeepestElement) +
                                 " deep");
            }
            at = i + 1;
        }
        at = text.find('<', at);
    }
}
