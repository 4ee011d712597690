// png_structure.h -- checks a PNG's chunks and pixel stream before a codec decodes it
#pragma once

#include <string>
#include <string_view>

// Checks everything in `bytes` that the two codecs could read differently or that could make
// either read memory it never wrote: the signature, every chunk's length and CRC, the order and
// the rules of IHDR, PLTE, tRNS, IDAT and IEND, and the compressed pixels, which are inflated no
// further than the header's size implies and must fill it exactly, with valid row filters and
// palette indices inside PLTE. On success `checked` holds the file with only the chunks that
// define its texels (IHDR, PLTE of a palette picture, tRNS, the IDATs that hold data, IEND),
// ready for either codec; on failure `error` says why ("not a PNG file", "broken PNG: ...").
bool CheckPngStructure(std::string_view bytes, std::string& checked, std::string& error);
