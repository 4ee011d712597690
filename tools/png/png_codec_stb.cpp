// png_codec_stb.cpp -- DecodePng and EncodePng through stb_image and stb_image_write
#include <cstring>

#include "tools/png/png_image.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS kMaxPngSide
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t BigEndian32(const uint8_t* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// Copies the file without its empty IDAT chunks, which stb copies to a null buffer (undefined
// behaviour, though harmless in practice) and which hold no image data anyway. False when a
// chunk runs past the end of the file: stb would allocate a chunk's length before it reads it.
bool CopyChunksForStb(std::string_view bytes, std::string& kept) {
    constexpr size_t kChunkOverhead = 12;  // length, type, CRC
    kept.assign(bytes.substr(0, sizeof kPngSignature));
    size_t at = sizeof kPngSignature;
    while (bytes.size() - at >= kChunkOverhead) {
        const auto* chunk = reinterpret_cast<const uint8_t*>(bytes.data() + at);
        const uint32_t length = BigEndian32(chunk);
        if (length > bytes.size() - at - kChunkOverhead) {
            return false;
        }
        if (length != 0 || std::memcmp(chunk + 4, "IDAT", 4) != 0) {
            kept.append(bytes.substr(at, kChunkOverhead + length));
        }
        at += kChunkOverhead + length;
    }
    return at == bytes.size();
}

void AppendToString(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
}

}  // namespace

bool DecodePng(std::string_view bytes, RgbaImage& image, std::string& error) {
    if (bytes.size() < sizeof kPngSignature ||
        std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
        error = "not a PNG file";
        return false;
    }
    std::string file;
    if (!CopyChunksForStb(bytes, file)) {
        error = "broken PNG: a chunk runs past the end of the file";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(file.data());
    if (file.size() > static_cast<size_t>(INT32_MAX)) {
        error = "too large";
        return false;
    }
    const int length = static_cast<int>(file.size());
    if (stbi_is_16_bit_from_memory(data, length) != 0) {
        error = "16 bits per channel; save the picture with 8 bits per channel";
        return false;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (rgba == nullptr) {
        // stb gives no reason for some broken streams.
        const char* reason = stbi_failure_reason();
        error = std::string("broken PNG: ") + (reason != nullptr ? reason : "cannot be decoded");
        return false;
    }
    image.width = width;
    image.height = height;
    PixelsFromRgbaBytes(rgba, image);
    stbi_image_free(rgba);
    return true;
}

bool EncodePng(const RgbaImage& image, bool withAlpha, std::string& bytes) {
    std::vector<uint8_t> raw;
    if (!RgbaBytesFromPixels(image, withAlpha, raw)) {
        return false;
    }
    const int channels = withAlpha ? 4 : 3;
    bytes.clear();
    return stbi_write_png_to_func(AppendToString, &bytes, image.width, image.height, channels,
                                  raw.data(), image.width * channels) != 0;
}
