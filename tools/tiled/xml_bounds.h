// xml_bounds.h -- refuses an XML text that is deeper or larger than any Tiled file, before it is parsed
#pragma once

#include <string_view>

// Scans the elements and attributes of `text` (comments, CDATA and processing instructions
// skipped) and throws TiledError when they nest too deep or are too many for any map or
// tileset; a parser then never spends memory or stack on such a file. Does not check that
// the text is well-formed: that is the parser's work.
void CheckXmlBounds(std::string_view text);
