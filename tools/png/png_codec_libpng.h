// png_codec_libpng.h -- the libpng codec: decodes PNGs that passed CheckPngStructure, encodes RGB(A)
#pragma once

#include <string>
#include <string_view>

#include "tools/png/png_image.h"

// False when libpng cannot decode it; its own text is not kept.
bool DecodeCheckedPngWithLibpng(std::string_view checked, RgbaImage& image);
bool EncodePngWithLibpng(const RgbaImage& image, bool withAlpha, std::string& bytes);
