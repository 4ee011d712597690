// png_codec_libpng.cpp -- decoding checked PNGs and encoding them through libpng
#include "tools/png/png_codec_libpng.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

// Converts between PNG bytes in memory and RgbaImage. Decoding goes through libpng's row reader:
// DecodeCheckedPngWithLibpng owns the structs and buffers, RunDecode makes the calls that can
// fail, and ReadFromMemory feeds them from this cursor. An error in any of those calls jumps back
// into RunDecode, which returns false. Encoding uses libpng's simplified interface, once to learn
// the size and once to write.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Comparing with what is left avoids a sum that could overflow; position never passes size.
    // png_error does not return, so the copy below is not reached.
    if (count > reader->size - reader->position) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
}

// libpng's words never reach a user (DecodePngWith gives the refusal): the read is abandoned by
// its longjmp.
void OnError(png_structp png, png_const_charp) {
    // libpng requires that an error handler does not return; the 1 is what setjmp then yields in
    // RunDecode.
    png_longjmp(png, 1);
}

// Warnings are dropped, and decoding goes on.
void OnWarning(png_structp, png_const_charp) {}

// Everything that outlives a longjmp belongs to the caller, so the jump skips no destructor and
// reads no local changed after setjmp.
struct DecodeTarget {
    MemoryReader reader;
    std::vector<uint8_t> rgba;
    // These point into rgba, which must not be resized once they are set.
    std::vector<png_bytep> rows;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
};

bool RunDecode(png_structp png, png_infop info, DecodeTarget& target) {
    // Has to come before the calls that can fail. It gives 0 when first passed and 1 when OnError
    // jumps back.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, &target.reader, ReadFromMemory);
    // Set before the header is read, so an image with a longer side fails there, before memory is
    // taken for its pixels.
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_read_info(png, info);
    target.width = png_get_image_width(png, info);
    target.height = png_get_image_height(png, info);
    // 16 bits per channel keep their high byte, as stb reduces them (see DecodePng).
    png_set_strip_16(png);
    const png_byte colorType = png_get_color_type(png, info);
    png_set_expand(png);  // palette to RGB, low bit depths to 8, tRNS to alpha
    png_set_gray_to_rgb(png);
    // Images with alpha or a tRNS chunk already get a fourth byte; the others get an opaque one,
    // so 10 20 30 becomes 10 20 30 255.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    // Applies the conversions chosen above to info; before this call the row size would still be
    // that of the file.
    png_read_update_info(png, info);
    // The rows are spaced four bytes per pixel, 400 for a width of 100. A longer row would run
    // over the next one, and past the buffer at the last.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(target.width) * 4) {
        png_error(png, "unexpected row layout");
    }
    target.rgba.resize(static_cast<size_t>(target.width) * target.height * 4);
    target.rows.resize(target.height);
    for (png_uint_32 y = 0; y < target.height; ++y) {
        target.rows[y] = target.rgba.data() + static_cast<size_t>(y) * target.width * 4;
    }
    png_read_image(png, target.rows.data());
    // Reads on to the end chunk, so a file that breaks off after its pixels is refused too.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool DecodeCheckedPngWithLibpng(std::string_view bytes, RgbaImage& image) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    DecodeTarget target;
    target.reader = {data, bytes.size(), 0};
    const bool decoded = info != nullptr && RunDecode(png, info, target);
    // Runs after success and failure alike, and copes with an info that could not be created.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) {
        return false;
    }
    // The image is filled only from here on, so a failed decode leaves it as it was.
    image.width = static_cast<int32_t>(target.width);
    image.height = static_cast<int32_t>(target.height);
    PixelsFromRgbaBytes(target.rgba.data(), image);
    return true;
}

bool EncodePngWithLibpng(const RgbaImage& image, bool withAlpha, std::string& bytes) {
    std::vector<uint8_t> raw;
    if (!RgbaBytesFromPixels(image, withAlpha, raw)) {
        return false;
    }
    png_image header;
    std::memset(&header, 0, sizeof header);
    header.version = PNG_IMAGE_VERSION;
    header.width = static_cast<png_uint_32>(image.width);
    header.height = static_cast<png_uint_32>(image.height);
    // Must agree with the layout of raw: four bytes per pixel with alpha, three without.
    header.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no buffer, libpng only works out the size needed. The stride of 0 means that the rows
    // lie packed one after another.
    if (png_image_write_to_memory(&header, nullptr, &size, 0, raw.data(), 0, nullptr) == 0) {
        png_image_free(&header);
        return false;
    }
    bytes.resize(size);
    const int ok = png_image_write_to_memory(&header, bytes.data(), &size, 0, raw.data(), 0, nullptr);
    png_image_free(&header);
    // The second call sets size to the bytes really written, and the string is cut to that.
    bytes.resize(size);
    return ok != 0;
}
