// printable_text.cpp -- escapes C0 and C1 controls and DEL, cuts long text at a character boundary
#include "core/printable_text.h"

#include <cstdint>
#include <cstring>

namespace {

// Copies user text into a buffer while replacing control characters with visible escapes. The text
// is first cut to the limit, then walked one character at a time: valid UTF-8 is decoded so that
// its bytes are not mistaken for C1 controls, and the cut mark and zero come last. The string
// versions wrap this same writer.
constexpr char kCutMark[] = "...";
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsC0OrDelete(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

bool IsC1(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F;
}

// A UTF-8 continuation byte: cutting before it would split a character.
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 character at `at` (2 to 4 bytes: no overlong form, no surrogate,
// nothing past U+10FFFF), or 0 when the bytes there are not one; `codePoint` is set to it.
size_t Utf8Length(std::string_view text, size_t at, uint32_t& codePoint) {
    // Leads 0xC0 and 0xC1 could only begin overlong forms, and those above 0xF4 only values past
    // U+10FFFF, so both fall through to 0.
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    uint32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise read past the end of text that stops inside a
    // character.
    if (text.size() - at < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(next)) {
            return 0;
        }
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The least value catches the remaining overlong forms: E0 80 80 decodes to 0, below 0x800.
    // codePoint is left set even then, so callers must test the length first.
    return codePoint < least || surrogate || codePoint > 0x10FFFF ? 0 : length;
}

// Writes four characters, the most a single input byte can become, and returns the next free
// position; PrintableCapacity counts on that.
size_t AppendHex(char* out, size_t at, unsigned char byte) {
    out[at++] = '\\';
    out[at++] = 'x';
    out[at++] = kHexDigits[byte >> 4];
    out[at++] = kHexDigits[byte & 0x0F];
    return at;
}

size_t AppendEscapedControl(char* out, size_t at, unsigned char byte) {
    const char* named = byte == '\n' ? "\\n" : byte == '\r' ? "\\r" : byte == '\t' ? "\\t" : nullptr;
    if (named == nullptr) {
        return AppendHex(out, at, byte);
    }
    out[at++] = named[0];
    out[at++] = named[1];
    return at;
}

}  // namespace

size_t WritePrintable(std::string_view text, size_t limit, char* out) {
    size_t kept = text.size();
    if (kept > limit) {
        kept = limit;
        // text[kept] is the first byte dropped, and is in range because kept is below the size
        // here. With a limit of 2, the bytes 61 C3 A9 are cut back to 61, as A9 continues C3.
        while (kept > 0 && IsContinuation(static_cast<unsigned char>(text[kept]))) {
            --kept;
        }
    }
    const std::string_view shown = text.substr(0, kept);
    size_t at = 0;
    size_t i = 0;
    while (i < shown.size()) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        if (IsC0OrDelete(byte)) {
            at = AppendEscapedControl(out, at, byte);
            ++i;
            continue;
        }
        uint32_t codePoint = 0;
        const size_t length = byte < 0x80 ? 1 : Utf8Length(shown, i, codePoint);
        // A stray byte is escaped only in the C1 range; one from 0xA0 up is copied as it is by the
        // next branch.
        if (length == 0 && IsC1(byte)) {
            at = AppendHex(out, at, byte);
            ++i;
        } else if (length == 0) {
            out[at++] = static_cast<char>(byte);
            ++i;
        } else if (length == 2 && codePoint <= 0x9F) {
            at = AppendHex(out, at, byte);
            at = AppendHex(out, at, static_cast<unsigned char>(shown[i + 1]));
            i += 2;
        } else {
            std::memcpy(out + at, shown.data() + i, length);
            at += length;
            i += length;
        }
    }
    // At most 4 * kept characters are written by now, so the mark's three and the zero just fill
    // the capacity.
    if (kept < text.size()) {
        std::memcpy(out + at, kCutMark, sizeof kCutMark - 1);
        at += sizeof kCutMark - 1;
    }
    out[at] = '\0';
    return at;
}

std::string PrintableText(std::string_view text, size_t limit) {
    const size_t kept = text.size() < limit ? text.size() : limit;
    // Sized from the smaller of text and limit, so a huge limit costs no memory; resize then trims
    // to the length written.
    std::string out(PrintableCapacity(kept), '\0');
    out.resize(WritePrintable(text, limit, out.data()));
    return out;
}

// The quotes come on top of the default limit, and a cut shows its mark inside them.
std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted += PrintableText(text);
    quoted += '\'';
    return quoted;
}
