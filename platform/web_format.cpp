// web_format.cpp -- snprintf for the game's browser module: text and integers, never floating point
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

// The game prints text and integers only. The C library's snprintf carries its floating-point
// formatting into the download whether it is used or not; its integer-only twin does not.
extern "C" int vsniprintf(char* text, size_t capacity, const char* format, va_list arguments);

namespace {

// Whether a conversion of `format` takes a floating-point argument.
bool FormatsFloatingPoint(const char* format) {
    for (const char* at = format; *at != '\0'; ++at) {
        if (*at != '%') {
            continue;
        }
        ++at;
        // Flags, argument position, width, precision and length come before the conversion.
        while (*at != '\0' && std::strchr("-+ #'0123456789.*$hlLjztq", *at) != nullptr) {
            ++at;
        }
        if (*at == '\0') {
            return false;
        }
        if (std::strchr("aAeEfFgG", *at) != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace

// A floating-point conversion is refused as a failed format: an empty text and -1.
extern "C" int snprintf(char* text, size_t capacity, const char* format, ...) {
    if (FormatsFloatingPoint(format)) {
        if (capacity > 0) {
            text[0] = '\0';
        }
        return -1;
    }
    va_list arguments;
    va_start(arguments, format);
    const int written = vsniprintf(text, capacity, format, arguments);
    va_end(arguments);
    return written;
}
