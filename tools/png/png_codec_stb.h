// png_codec_stb.h -- the stb codec: decodes PNGs that passed CheckPngStructure, encodes RGB(A)
#pragma once

#include <string>
#include <string_view>

#include "tools/png/png_image.h"

// False when stb cannot decode it; its own text is not kept.
bool DecodeCheckedPngWithStb(std::string_view checked, RgbaImage& image);
bool EncodePngWithStb(const RgbaImage& image, bool withAlpha, std::string& bytes);
