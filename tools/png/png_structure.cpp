// png_structure.cpp -- the PNG rules both codecs are held to, and a bounded inflate of the pixel stream
#include "tools/png/png_structure.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/png/png_image.h"

namespace {

// Walks a PNG chunk by chunk, stops at the first broken rule, and copies into `checked` the chunks
// a codec needs. CheckPngStructure gathers views of the IDAT bodies on the way, so `bytes` must
// stay alive until it returns, and inflates them only after IEND has been reached.
// CheckPixelStream then passes the inflated bytes in pieces to PixelRows, which remembers its
// place in the row and pass between calls. The inflated picture is never held whole: one fixed
// buffer and at most two rows are enough.
constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
constexpr size_t kChunkOverhead = 12;  // length, type, CRC
constexpr uint32_t kLongestChunk = 0x7FFFFFFFu;
constexpr size_t kMostPaletteEntries = 256;

enum ColorType : uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t depth = 0;
    uint8_t colorType = 0;
    bool interlaced = false;
};

// The caller makes sure that four bytes exist at `at`. Reading through uint8_t keeps a signed char
// from smearing its sign over the higher bytes: 00 00 01 02 gives 258.
uint32_t BigEndian32(std::string_view bytes, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint32_t BigEndian16(std::string_view bytes, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    return (uint32_t{p[0]} << 8) | p[1];
}

// Grey and palette pictures fall to the default, one sample a pixel. An invalid colour type would
// land there too, so ValidDepth must have accepted the header first.
int Channels(uint8_t colorType) {
    switch (colorType) {
        case kRgb: return 3;
        case kGreyAlpha: return 2;
        case kRgba: return 4;
        default: return 1;
    }
}

bool ValidDepth(uint8_t colorType, uint8_t depth) {
    switch (colorType) {
        case kGrey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case kPalette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case kRgb:
        case kGreyAlpha:
        case kRgba: return depth == 8 || depth == 16;
        default: return false;
    }
}

// Returns false in every case, so that a check can set the text and refuse in one statement. It
// replaces `error`, while InChunk appends to it, so Fail has to come first.
bool Fail(std::string& error, const std::string& why) {
    error = "broken PNG: " + why;
    return false;
}

// A chunk's refusal names where the chunk starts, for finding it in a hex viewer.
bool InChunk(std::string& error, size_t start) {
    error += " (the chunk at byte " + std::to_string(start) + ")";
    return false;
}

bool FailInChunk(std::string& error, size_t start, const std::string& why) {
    // Fail returns false, so the || always goes on to InChunk, which adds the position to the text
    // just set.
    return Fail(error, why) || InChunk(error, start);
}

// The seven passes of Adam7 interlacing: first column and row, then the steps between them.
struct Pass {
    uint32_t x, y, dx, dy;
};
// The passes stand in the order in which the stream stores them, since PixelRows walks the table
// by index. The entry {4, 0, 8, 8} takes columns 4, 12, 20 and so on of rows 0, 8, 16 and so on.
constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
// A picture without interlacing is treated as a single pass over every pixel, so the row code
// needs no second path.
constexpr Pass kWhole[] = {{0, 0, 1, 1}};

// The rows of the inflated pixel stream, pass by pass: each row's filter byte must be one of
// the five filters and, when a palette is shorter than the indices its depth can hold, every
// index must lie inside it (which takes undoing the filters).
class PixelRows {
public:
    // A 2-bit picture can hold the indices 0 to 3: with three palette entries each index has to be
    // checked, with four or more none can fall outside. StartPass relies on checkIndices_ being
    // set already, to size the row buffers.
    PixelRows(const Header& header, size_t paletteEntries)
        : header_(header),
          paletteEntries_(paletteEntries),
          checkIndices_(header.colorType == kPalette && paletteEntries < (size_t{1} << header.depth)) {
        StartPass(0);
    }

    // The bytes the header implies: every row of every pass, each with its filter byte.
    size_t ExpectedBytes() const {
        size_t total = 0;
        for (size_t pass = 0; pass < PassCount(); ++pass) {
            // A pass without columns has no rows in the stream, hence no filter bytes either. A
            // plain picture of 3 x 2 pixels at 2 bits and one channel needs 2 x (1 + 1) = 4 bytes.
            // With both sides at most 4096 and at most 8 bytes a pixel, the sum stays below 135
            // million.
            total += PassHeight(pass) * (PassWidth(pass) == 0 ? 0 : 1 + RowBytes(PassWidth(pass)));
        }
        return total;
    }

    // Takes the next inflated bytes; false with `error` at the first bad filter or index.
    bool Take(const uint8_t* bytes, size_t count, std::string& error) {
        while (count > 0 && pass_ < PassCount()) {
            // filled_ is 0 only at the start of a row, where the next byte is the filter and not
            // pixel data.
            if (filled_ == 0) {
                filter_ = *bytes;
                if (filter_ > 4) {
                    return Fail(error, "a row has the unknown filter " + std::to_string(filter_));
                }
                ++filled_;
                ++bytes;
                --count;
                continue;
            }
            // The + 1 stands for the filter byte, which filled_ counts but current_ does not
            // store. That is also why the copy below starts at filled_ - 1.
            const size_t take = std::min(count, rowBytes_ + 1 - filled_);
            if (checkIndices_) {
                std::memcpy(current_.data() + filled_ - 1, bytes, take);
            }
            filled_ += take;
            bytes += take;
            count -= take;
            if (filled_ == rowBytes_ + 1) {
                if (checkIndices_ && !CheckIndices(error)) {
                    return false;
                }
                NextRow();
            }
        }
        return true;
    }

private:
    size_t PassCount() const { return header_.interlaced ? std::size(kAdam7) : std::size(kWhole); }
    const Pass& PassAt(size_t pass) const { return header_.interlaced ? kAdam7[pass] : kWhole[pass]; }
    size_t PassWidth(size_t pass) const {
        const Pass& p = PassAt(pass);
        // Rounds up, so that a last partial step still counts: a width of 13 in the pass with x 4
        // and dx 8 gives (13 - 4 + 7) / 8 = 2, the columns 4 and 12. The comparison first keeps
        // the unsigned subtraction from wrapping in narrow pictures.
        return header_.width > p.x ? (header_.width - p.x + p.dx - 1) / p.dx : 0;
    }
    size_t PassHeight(size_t pass) const {
        const Pass& p = PassAt(pass);
        return header_.height > p.y ? (header_.height - p.y + p.dy - 1) / p.dy : 0;
    }
    size_t RowBytes(size_t width) const {
        // Pixels are packed without gaps and only the row is rounded up to a whole byte: 5 pixels
        // of 2 bits are 10 bits, thus 2 bytes.
        return (width * static_cast<size_t>(Channels(header_.colorType)) * header_.depth + 7) / 8;
    }

    void StartPass(size_t pass) {
        pass_ = pass;
        // Small interlaced pictures leave passes empty: a 1 x 1 picture has a pixel only in the
        // first. Skipping them here means that Take never waits for a row that the stream does not
        // contain.
        while (pass_ < PassCount() && (PassWidth(pass_) == 0 || PassHeight(pass_) == 0)) {
            ++pass_;
        }
        row_ = 0;
        filled_ = 0;
        if (pass_ < PassCount()) {
            width_ = PassWidth(pass_);
            rowBytes_ = RowBytes(width_);
            // Each pass is filtered as a picture of its own, so its first row must see zeros above
            // it and not the last row of the pass before. Without index checks both buffers stay
            // empty.
            previous_.assign(checkIndices_ ? rowBytes_ : 0, 0);
            current_.assign(checkIndices_ ? rowBytes_ : 0, 0);
        }
    }

    void NextRow() {
        filled_ = 0;
        if (++row_ == PassHeight(pass_)) {
            StartPass(pass_ + 1);
        } else {
            // The row just unfiltered becomes the one above the next. current_ then holds old
            // bytes, which is harmless because Take overwrites the full row before CheckIndices
            // reads it.
            previous_.swap(current_);
        }
    }

    // Undoes the row's filter (a palette picture has one byte a pixel at most, so the pixel to
    // the left is one byte back) and checks each index against the palette.
    bool CheckIndices(std::string& error) {
        for (size_t i = 0; i < rowBytes_; ++i) {
            // current_ is unfiltered in place from left to right, so the byte at i - 1 already has
            // its final value, as the filters require.
            const int left = i > 0 ? current_[i - 1] : 0;
            const int up = previous_[i];
            const int upLeft = i > 0 ? previous_[i - 1] : 0;
            int predicted = 0;
            switch (filter_) {
                case 1: predicted = left; break;
                case 2: predicted = up; break;
                case 3: predicted = (left + up) / 2; break;
                case 4: {
                    const int estimate = left + up - upLeft;
                    const int toLeft = std::abs(estimate - left);
                    const int toUp = std::abs(estimate - up);
                    const int toUpLeft = std::abs(estimate - upLeft);
                    // The order of the comparisons settles ties: left wins over up, and up over
                    // upLeft. With left 10, up 20 and upLeft 15 the estimate is 15, the distances
                    // are 5, 5 and 0, and upLeft is taken.
                    predicted = toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
                    break;
                }
                default: break;
            }
            // The sum is kept modulo 256, as PNG filters define it: 200 + 100 gives 44.
            current_[i] = static_cast<uint8_t>(current_[i] + predicted);
        }
        const uint32_t depth = header_.depth;
        for (size_t x = 0; x < width_; ++x) {
            const size_t bit = x * depth;
            // The leftmost pixel sits in the highest bits. At depth 2, pixel 5 starts at bit 10,
            // so byte 1 is shifted right by 8 - 2 - 2 = 4 and masked with 3. The loop runs over
            // width_ pixels, so padding bits at the end of a row are not judged.
            const uint32_t index = (current_[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
            if (index >= paletteEntries_) {
                return Fail(error, "a pixel has the palette index " + std::to_string(index) +
                                       " of a palette of " + std::to_string(paletteEntries_) +
                                       " colours");
            }
        }
        return true;
    }

    Header header_;
    size_t paletteEntries_;
    bool checkIndices_;
    size_t pass_ = 0;
    size_t row_ = 0;
    size_t width_ = 0;
    size_t rowBytes_ = 0;
    size_t filled_ = 0;  // bytes of the current row taken, its filter byte included
    uint8_t filter_ = 0;
    std::vector<uint8_t> previous_;
    std::vector<uint8_t> current_;
};

// Inflates the IDAT data in turn, never past `rows`' expected size, handing it to `rows`.
bool CheckPixelStream(const std::vector<std::string_view>& data, PixelRows& rows, std::string& error) {
    const size_t expected = rows.ExpectedBytes();
    z_stream stream{};
    // Window bits 0: the window the stream's own header declares, as the strictest decoders use.
    if (inflateInit2(&stream, 0) != Z_OK) {
        return Fail(error, "cannot start decompression");
    }
    uint8_t buffer[65536];
    size_t total = 0;
    bool ended = false;
    bool fine = true;
    for (size_t chunk = 0; chunk < data.size() && fine && !ended; ++chunk) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data[chunk].data()));
        // The cast loses nothing: a chunk longer than kLongestChunk was refused before its body
        // was collected.
        stream.avail_in = static_cast<uInt>(data[chunk].size());
        while (fine) {
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            const int result = inflate(&stream, Z_NO_FLUSH);
            const size_t produced = sizeof buffer - stream.avail_out;
            // total never exceeds expected, so the subtraction cannot wrap. Testing before Take
            // stops an oversized stream after at most one buffer of surplus output.
            if (produced > expected - total) {
                fine = Fail(error, "the pixel data inflates past the picture's " +
                                       std::to_string(expected) + " bytes");
                break;
            }
            total += produced;
            // The output is examined before inflate's result, so a bad row that came out ahead of
            // a decompression error is the one reported. The `fine &&` in the branches below keeps
            // that first message from being overwritten.
            fine = rows.Take(buffer, produced, error);
            if (result == Z_STREAM_END) {
                ended = true;
                // The compressed stream must end exactly with the last non-empty IDAT; neither
                // spare bytes in this chunk nor a further chunk may follow.
                if (stream.avail_in != 0 || chunk + 1 < data.size()) {
                    fine = fine && Fail(error, "data follows the end of the compressed pixels");
                }
                break;
            }
            // Z_BUF_ERROR with no input left only means that inflate could make no progress, which
            // happens when the previous call filled the buffer exactly as the input ran out. The
            // next chunk may continue the stream.
            if (result != Z_OK && !(result == Z_BUF_ERROR && stream.avail_in == 0)) {
                fine = fine && Fail(error, "the compressed pixels are broken");
                break;
            }
            // A full buffer can mean that more output is waiting inside zlib, so input alone
            // running out is not enough to move on to the next chunk.
            if (stream.avail_in == 0 && stream.avail_out != 0) {
                break;
            }
        }
    }
    inflateEnd(&stream);
    // Both conditions are needed: a stream can end properly with too few rows, or deliver every
    // row and lack its closing checksum. A file whose IDAT chunks are all empty also ends up here,
    // with `ended` still false.
    if (fine && (!ended || total != expected)) {
        fine = Fail(error, "the pixel data is cut short");
    }
    return fine;
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool ReadHeader(std::string_view data, Header& header, std::string& error) {
    // The exact length is tested first because the fields below are read at fixed offsets up to
    // byte 12.
    if (data.size() != 13) {
        return Fail(error, "IHDR is not 13 bytes long");
    }
    header.width = BigEndian32(data, 0);
    header.height = BigEndian32(data, 4);
    header.depth = static_cast<uint8_t>(data[8]);
    header.colorType = static_cast<uint8_t>(data[9]);
    const uint8_t interlace = static_cast<uint8_t>(data[12]);
    // Values above 1 count as not interlaced here, but they are refused before the function
    // returns true.
    header.interlaced = interlace == 1;
    if (header.width == 0 || header.height == 0) {
        return Fail(error, "the picture has no pixels");
    }
    // Compared as unsigned, so a side of 2^31 or more is refused as too large and never becomes a
    // negative int32_t.
    if (header.width > static_cast<uint32_t>(kMaxPngSide) ||
        header.height > static_cast<uint32_t>(kMaxPngSide)) {
        return Fail(error, std::to_string(header.width) + " x " + std::to_string(header.height) +
                               " pixels is larger than " + std::to_string(kMaxPngSide) + " x " +
                               std::to_string(kMaxPngSide));
    }
    if (!ValidDepth(header.colorType, header.depth)) {
        return Fail(error, "colour type " + std::to_string(header.colorType) + " with " +
                               std::to_string(header.depth) + " bits is not a PNG format");
    }
    if (data[10] != 0 || data[11] != 0 || interlace > 1) {
        return Fail(error, "unknown compression, filter or interlace method");
    }
    return true;
}

bool CheckTransparency(std::string_view data, const Header& header, size_t paletteEntries,
                       std::string& error) {
    // The depth was validated with the header, so the shift is at most 16. At 2 bits the largest
    // sample is 3, and a tRNS value of 4 could match no pixel.
    const uint32_t largest = (1u << header.depth) - 1;
    switch (header.colorType) {
        case kGrey:
            // The size comes first in the && chain, so BigEndian16 is never asked for bytes that
            // the chunk does not have.
            return data.size() == 2 && BigEndian16(data, 0) <= largest
                       ? true
                       : Fail(error, "tRNS is not one grey level of the picture's depth");
        case kRgb:
            return data.size() == 6 && BigEndian16(data, 0) <= largest &&
                           BigEndian16(data, 2) <= largest && BigEndian16(data, 4) <= largest
                       ? true
                       : Fail(error, "tRNS is not one colour of the picture's depth");
        case kPalette:
            if (paletteEntries == 0) {
                return Fail(error, "tRNS comes before PLTE");
            }
            // libpng drops a tRNS longer than the palette the depth can index; stb keeps it.
            if (data.size() > (size_t{1} << header.depth)) {
                return Fail(error, "tRNS has " + std::to_string(data.size()) + " entries; a " +
                                       std::to_string(header.depth) + "-bit palette picture indexes " +
                                       std::to_string(1u << header.depth) + " colours");
            }
            // Fewer entries than colours are accepted, but not none and not more than the palette
            // has.
            return !data.empty() && data.size() <= paletteEntries
                       ? true
                       : Fail(error, "tRNS has " + std::to_string(data.size()) +
                                         " entries for a palette of " +
                                         std::to_string(paletteEntries));
        default: return Fail(error, "tRNS in a picture that has an alpha channel");
    }
}

}  // namespace

bool CheckPngStructure(std::string_view bytes, std::string& checked, std::string& error) {
    if (bytes.substr(0, kSignature.size()) != kSignature) {
        error = "not a PNG file";
        return false;
    }
    // Replaces whatever `checked` held. After a refusal it keeps the chunks copied so far, so it
    // is of use only when the function returns true.
    checked.assign(kSignature);
    Header header;
    bool sawHeader = false;
    bool sawEnd = false;
    bool sawTransparency = false;
    size_t paletteEntries = 0;
    // Moves forward only. PLTE and tRNS are accepted in kBeforeData alone, IDAT in the first two
    // states.
    enum { kBeforeData, kInData, kAfterData } data = kBeforeData;
    std::vector<std::string_view> pixelData;
    size_t at = kSignature.size();
    while (!sawEnd) {
        const size_t start = at;
        // `at` never passes the end of `bytes`: the signature is known to be present, and each
        // chunk is measured before `at` moves over it. The subtraction therefore cannot wrap.
        if (bytes.size() - at < kChunkOverhead) {
            return Fail(error, "the file ends at byte " + std::to_string(bytes.size()) + ", before IEND");
        }
        const uint32_t length = BigEndian32(bytes, at);
        // Compares with what remains, less the 12 bytes already known to be there, and does not
        // add to `length`, which could overflow where size_t has 32 bits.
        if (length > kLongestChunk || length > bytes.size() - at - kChunkOverhead) {
            return FailInChunk(error, start, "a chunk runs past the end of the file");
        }
        const std::string_view type = bytes.substr(at + 4, 4);
        const std::string_view body = bytes.substr(at + 8, length);
        const std::string_view whole = bytes.substr(at, kChunkOverhead + length);
        if (!std::all_of(type.begin(), type.end(), IsLetter)) {
            return FailInChunk(error, start, "a chunk type is not four letters");
        }
        const auto* typed = reinterpret_cast<const Bytef*>(type.data());
        // The CRC covers the type and the body but not the length field, hence 4 + length bytes
        // starting at the type. It is checked for skipped chunks too.
        if (crc32(0, typed, static_cast<uInt>(4 + length)) != BigEndian32(bytes, at + 8 + length)) {
            return FailInChunk(error, start, "chunk " + std::string(type) + " has a wrong CRC");
        }
        at += whole.size();
        // Since IHDR must come first and pass ReadHeader, the later branches can rely on a valid
        // header.
        if (!sawHeader && type != "IHDR") {
            return FailInChunk(error, start, "the first chunk is not IHDR");
        }
        // Any other chunk closes the run of IDATs, even one that is otherwise skipped, so an IDAT
        // after it is refused.
        if (data == kInData && type != "IDAT") {
            data = kAfterData;
        }
        if (type == "IHDR") {
            if (sawHeader) {
                return FailInChunk(error, start, "two IHDR chunks");
            }
            if (!ReadHeader(body, header, error)) {
                return InChunk(error, start);
            }
            sawHeader = true;
            checked.append(whole);
        } else if (type == "PLTE" || type == "tRNS") {
            if (data != kBeforeData) {
                return FailInChunk(error, start, std::string(type) + " after the pixel data");
            }
            if (type == "PLTE") {
                // A count of 0 can stand for "no PLTE yet" because an empty PLTE is refused below.
                if (paletteEntries != 0 || sawTransparency) {
                    return FailInChunk(error, start, sawTransparency ? "PLTE after tRNS" : "two PLTE chunks");
                }
                if (header.colorType == kGrey || header.colorType == kGreyAlpha) {
                    return FailInChunk(error, start, "a grey picture has a PLTE chunk");
                }
                if (length == 0 || length % 3 != 0 || length / 3 > kMostPaletteEntries) {
                    return FailInChunk(error, start, "PLTE is not 1 to 256 colours of 3 bytes");
                }
                paletteEntries = length / 3;
                // A palette in an RGB picture only suggests colours; no codec reads it.
                if (header.colorType == kPalette) {
                    checked.append(whole);
                }
            } else {
                if (sawTransparency) {
                    return FailInChunk(error, start, "two tRNS chunks");
                }
                if (!CheckTransparency(body, header,
                                       header.colorType == kPalette ? paletteEntries : 0, error)) {
                    return InChunk(error, start);
                }
                sawTransparency = true;
                checked.append(whole);
            }
        } else if (type == "IDAT") {
            if (data == kAfterData) {
                return FailInChunk(error, start, "the IDAT chunks are not consecutive");
            }
            if (header.colorType == kPalette && paletteEntries == 0) {
                return FailInChunk(error, start, "a palette picture has no PLTE before its pixels");
            }
            data = kInData;
            // An empty IDAT holds nothing, and stb would copy it from a null buffer.
            if (length != 0) {
                pixelData.push_back(body);
                checked.append(whole);
            }
        } else if (type == "IEND") {
            if (length != 0) {
                return FailInChunk(error, start, "IEND is not empty");
            }
            sawEnd = true;
            checked.append(whole);
        } else if (type[0] >= 'A' && type[0] <= 'Z') {
            // A capital first letter marks a chunk that a decoder must understand. Those with a
            // small one are passed over and left out of `checked`, so the codec never sees them.
            return FailInChunk(error, start, "unknown critical chunk " + std::string(type));
        }
    }
    // The loop leaves only through IEND or a refusal, so the chunk sequence is complete here.
    // Bytes after IEND are neither examined nor copied.
    if (data == kBeforeData) {
        return Fail(error, "no IDAT chunk");
    }
    PixelRows rows(header, paletteEntries);
    return CheckPixelStream(pixelData, rows, error);
}
