// xml_bounds.cpp -- one pass over XML text counting elements, attributes and their depth
#include "tools/tiled/xml_bounds.h"

namespace {

// Far beyond any map, whose deepest have 64 nested groups, 256 layers of 1024 <tile> elements
// and 4096 objects with their properties.
constexpr size_t kDeepestElement = 256;
constexpr size_t kMostElements = 500000;
constexpr size_t kMostAttributes = 1000000;

// The index just past `end` searched from `from`, or the text's size when it is missing.
size_t After(std::string_view text, size_t from, std::string_view end) {
    const size_t found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
}

std::string TooMany(size_t limit, const char* what) {
    return "more than " + std::to_string(limit) + " " + what + ", far more than a 32 x 32 level can use";
}

}  // namespace

size_t XmlBeyondBounds(std::string_view text, std::string& beyond) {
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
                    beyond = TooMany(kMostAttributes, "attributes");
                    return i;
                }
            }
            if (++elements > kMostElements) {
                beyond = TooMany(kMostElements, "elements");
                return at;
            }
            const bool empty = i < text.size() && text[i - 1] == '/';
            if (!empty && i < text.size() && ++depth > kDeepestElement) {
                beyond = "elements nested more than " + std::to_string(kDeepestElement) + " deep";
                return at;
            }
            at = i + 1;
        }
        at = text.find('<', at);
    }
    return std::string_view::npos;
}
