// xml_bounds.h -- finds where an XML text goes deeper or larger than any Tiled file, before it is parsed
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Scans the elements and attributes of `text` (comments, CDATA, declarations and quoted values
// stepped over) and returns the offset where they first nest too deep or grow too many for any
// map or tileset, with `beyond` saying which; npos when the text stays within. The parser
// recurses once per element level and spends memory per element and attribute, so a hostile file
// is refused before it runs. Whether the text is well-formed is the parser's to say.
size_t XmlBeyondBounds(std::string_view text, std::string& beyond);
