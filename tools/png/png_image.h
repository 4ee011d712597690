// png_image.h -- PNG files and bytes of 0x00RRGGBB / 0xAARRGGBB pixel arrays, for the tools and tests
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Two codecs stand behind DecodePng and EncodePng, one linked per program: libpng natively,
// stb where libpng is not at hand (the Windows build). A picture reaches a codec only after
// CheckPngStructure has accepted it, so both give the same texels or refuse it alike.

struct RgbImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row-major, top row first
};

struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, row-major, top row first; alpha 255 is opaque
};

// The largest width or height that DecodePng accepts: bounds the memory a hostile header can ask for.
inline constexpr int32_t kMaxPngSide = 4096;

// Decodes a PNG with 1, 2, 4, 8 or 16 bits per channel: grey, grey with alpha, RGB, RGBA or
// palette, interlaced or not, a tRNS chunk giving alpha. Colours are taken exactly as stored (no
// gamma or colour-space conversion); pictures without alpha come out opaque. A channel of 16 bits
// keeps its high byte (the value divided by 256, rounded down: 0x12FF is 0x12), the rule both
// codecs share; a tRNS colour is matched at the full 16 bits before that. On failure `error` says
// why and `image` is unspecified.
bool DecodePng(std::string_view bytes, RgbaImage& image, std::string& error);

// A codec's decoder of pictures that passed CheckPngStructure: false when it cannot decode one.
using PngDecoder = bool (*)(std::string_view checked, RgbaImage& image);

// The refusal of a picture that passed the structure check but that the codec could not decode,
// the same for both codecs: a codec's own words never reach a user.
inline constexpr std::string_view kUndecodablePng = "broken PNG: the pixels cannot be decoded";

// DecodePng through `decoder`: the structure is checked first, and the codec sees only the
// chunks that define the texels.
bool DecodePngWith(PngDecoder decoder, std::string_view bytes, RgbaImage& image, std::string& error);

// Encodes 8-bit RGBA, or RGB (the alpha bytes dropped) when `withAlpha` is false.
bool EncodePng(const RgbaImage& image, bool withAlpha, std::string& bytes);

// For the codecs: the pixels of RGBA bytes, four to a pixel (R, G, B, A), `image`'s width and
// height already set.
void PixelsFromRgbaBytes(const uint8_t* rgba, RgbaImage& image);

// For the codecs: the pixels as R, G, B (and A when `withAlpha`) bytes, row after row; false when
// the image has no pixels or its pixel count is not width x height.
bool RgbaBytesFromPixels(const RgbaImage& image, bool withAlpha, std::vector<uint8_t>& raw);

// The PNG of the pixels enlarged `scale` times in each direction, as RGB: bits 24-31 are dropped.
bool EncodeScaledPng(const uint32_t* pixels, int32_t width, int32_t height, int32_t scale,
                     std::string& bytes);

// Writes EncodeScaledPng's picture as every tool writes an output (tool_output.h); false, and no
// file left behind, when it cannot be written.
bool WritePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
              int32_t scale);

// Reads a PNG as DecodePng does, alpha dropped; false when the file is missing or not a PNG.
bool ReadPng(const std::string& path, RgbImage& image);
