// zip_reader.cpp -- minizip's unzip over the bytes in memory, with the checks it leaves to its caller
#include "world/zip_reader.h"

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/printable_text.h"

namespace {

// The zip's bytes as minizip reads them, through the file functions below.
struct ZipBytes {
    // Borrowed from the caller of ReadGameFile and not freed here.
    const uint8_t* bytes;
    uint64_t size;
    // Read position, kept within 0 to size by the read and seek functions; ReadBytes relies on
    // that when it subtracts.
    uint64_t at;
};

// The opaque pointer is the ZipBytes itself and doubles as the stream, so nothing is allocated.
// Opening without read mode fails with null.
voidpf ZCALLBACK OpenBytes(voidpf opaque, const void*, int mode) {
    return (mode & ZLIB_FILEFUNC_MODE_READ) != 0 ? opaque : nullptr;
}

uLong ZCALLBACK ReadBytes(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* zip = static_cast<ZipBytes*>(stream);
    const uint64_t left = zip->size - zip->at;
    // Near the end the request shrinks to what is left, and minizip sees the short count.
    const uLong count = left < size ? static_cast<uLong>(left) : size;
    std::memcpy(buffer, zip->bytes + zip->at, count);
    zip->at += count;
    return count;
}

uLong ZCALLBACK WriteNothing(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK TellBytes(voidpf, voidpf stream) {
    return static_cast<ZipBytes*>(stream)->at;
}

long ZCALLBACK SeekBytes(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* zip = static_cast<ZipBytes*>(stream);
    // Stays 0 for a seek from the start.
    uint64_t from = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        from = zip->at;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        from = zip->size;
    }
    // Tested by subtraction so that from + offset cannot wrap. With size 100, from 90 and offset
    // 20, 90 > 80 refuses the seek; landing exactly on the end is allowed. A refused seek leaves
    // the position unchanged.
    if (offset > zip->size || from > zip->size - offset) {
        return -1;
    }
    zip->at = from + offset;
    return 0;
}

int ZCALLBACK CloseBytes(voidpf, voidpf) {
    return 0;
}

// Trouble shows only through short counts and failed seeks, so there is no error state to report.
int ZCALLBACK NoError(voidpf, voidpf) {
    return 0;
}

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
// The fixed part of a local header; the name and then the extra field follow it.
constexpr uint64_t kLocalHeaderBytes = 30;
constexpr uLong kEncrypted = 1u;
constexpr uLong kStrongEncryption = 1u << 6;
constexpr uLong kStored = 0;
constexpr uLong kDeflated = Z_DEFLATED;
// Keeps each request and the int count that minizip returns far below the int limit.
constexpr uLong kReadChunk = 1u << 20;

// Where an entry's local header and data lie in the zip.
struct EntrySpan {
    // Offset of the local header; end is one past the last compressed byte.
    uint64_t begin;
    uint64_t end;
    std::string name;
};

// Assembled byte by byte, so neither alignment nor the host's byte order matters. Each byte is
// widened before its shift, which keeps a top byte of 0x80 or more out of the sign bit of an int.
uint32_t Little32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

std::string EntryFault(const std::string& name, const std::string& fault) {
    return "entry " + Quoted(name) + ": " + fault;
}

// Why a path cannot be a file of the game's folder, or empty when it can. A folder entry ends in
// '/'; every other part must be a plain name.
std::string PathFault(const std::string& name) {
    if (name.empty()) {
        return "it has no name";
    }
    if (name[0] == '/') {
        return "its path is absolute";
    }
    for (const char c : name) {
        // Where char is signed, a byte of 0x80 or more would be negative and wrongly count as a
        // control character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            return "its path holds a backslash";
        }
        if (c == ':') {
            return "its path names a drive or a stream (':')";
        }
        if (byte < 0x20 || byte == 0x7f) {
            return "its path holds a control character";
        }
    }
    size_t start = 0;
    while (start < name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            return "its path climbs out of the game's folder ('..')";
        }
        if (part.empty() || part == ".") {
            return "its path has an empty or '.' part";
        }
        // For "data/" this moves start to 5, the length, and the loop ends, so one trailing slash
        // passes. For "data//" a second round finds an empty part and refuses it.
        start = end + 1;
    }
    return "";
}

// Walks the central directory once, checking, inflating and storing one entry at a time, then
// compares where all entries lie in the zip. Spans_ and inflated_ carry what earlier entries used,
// so an object serves a single Read. The first fault stops the walk and leaves its reason in the
// error string.
class ZipReading {
public:
    ZipReading(const uint8_t* bytes, size_t size) : bytes_{bytes, size, 0} {
        zlib_filefunc64_def functions{OpenBytes, ReadBytes, WriteNothing, TellBytes,
                                      SeekBytes, CloseBytes, NoError, &bytes_};
        // OpenBytes ignores the path; the bytes come through the opaque pointer. A null result is
        // kept and reported by Read.
        zip_ = unzOpen2_64("", &functions);
    }
    ~ZipReading() {
        if (zip_ != nullptr) {
            unzClose(zip_);
        }
    }
    // Minizip holds a pointer to bytes_ inside this object and the destructor closes zip_, so a
    // copy would point into the original and close the handle twice.
    ZipReading(const ZipReading&) = delete;
    ZipReading& operator=(const ZipReading&) = delete;

    // On failure contents may already hold earlier entries; ReadGameFile clears them.
    bool Read(GameFileContents& contents, std::string& error) {
        if (zip_ == nullptr) {
            error = "not a zip file (no central directory at its end)";
            return false;
        }
        unz_global_info64 global{};
        if (unzGetGlobalInfo64(zip_, &global) != UNZ_OK) {
            error = "the zip's central directory cannot be read";
            return false;
        }
        // Checked before the walk because each name is compared with all earlier ones, so the work
        // grows with the square of the count.
        if (global.number_entry > kMaxGameFileEntries) {
            error = "the zip holds " + std::to_string(global.number_entry) + " entries, more than " +
                    std::to_string(kMaxGameFileEntries);
            return false;
        }
        // An empty zip succeeds with no entries; there is no first file to go to.
        if (global.number_entry == 0) {
            return true;
        }
        int status = unzGoToFirstFile(zip_);
        while (status == UNZ_OK) {
            if (!ReadEntry(contents, error)) {
                return false;
            }
            status = unzGoToNextFile(zip_);
        }
        // Reaching the end of the list is the normal way out; any other status means the next
        // directory record could not be read.
        if (status != UNZ_END_OF_LIST_OF_FILE) {
            error = "the zip's central directory is damaged after " +
                    std::to_string(spans_.size()) + " entries";
            return false;
        }
        return CheckNoOverlap(error);
    }

private:
    // Everything the directory alone can settle is checked before the entry is opened and memory
    // is taken for it. The order matters: later steps rely on a non-empty, bounded name and on
    // limited sizes.
    bool ReadEntry(GameFileContents& contents, std::string& error) {
        unz_file_info64 info{};
        char name[kMaxGameEntryNameBytes + 1] = {};
        if (unzGetCurrentFileInfo64(zip_, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            error = "the zip's central directory is damaged at entry " +
                    std::to_string(spans_.size() + 1);
            return false;
        }
        // A longer name is cut to the buffer, one byte over the limit, and then serves only the
        // error message. Building the string by length keeps an embedded zero byte, which
        // PathFault then refuses as a control character.
        const size_t nameBytes = info.size_filename < sizeof name ? info.size_filename : sizeof name;
        const std::string entry(name, nameBytes);
        if (info.size_filename > kMaxGameEntryNameBytes) {
            error = EntryFault(entry, "its name is longer than " +
                                          std::to_string(kMaxGameEntryNameBytes) + " bytes");
            return false;
        }
        if (std::string fault = PathFault(entry); !fault.empty()) {
            error = EntryFault(entry, fault);
            return false;
        }
        for (const EntrySpan& earlier : spans_) {
            if (IsSameAssetPath(earlier.name, entry)) {
                error = EntryFault(entry, "the name is given twice (as " + Quoted(earlier.name) + ")");
                return false;
            }
        }
        if ((info.flag & (kEncrypted | kStrongEncryption)) != 0) {
            error = EntryFault(entry, "it is encrypted");
            return false;
        }
        if (info.compression_method != kStored && info.compression_method != kDeflated) {
            error = EntryFault(entry, "its compression method " +
                                          std::to_string(info.compression_method) +
                                          " is not read (only stored and deflate)");
            return false;
        }
        // The call to back() needs a non-empty name, which PathFault has ensured.
        const bool folder = entry.back() == '/';
        if (folder && info.uncompressed_size != 0) {
            error = EntryFault(entry, "a folder entry holds bytes");
            return false;
        }
        if (info.compression_method == kStored && info.compressed_size != info.uncompressed_size) {
            error = EntryFault(entry, "it is stored, but its two sizes differ");
            return false;
        }
        if (info.uncompressed_size > kMaxGameEntryBytes) {
            error = EntryFault(entry, "it would inflate to " + std::to_string(info.uncompressed_size) +
                                          " bytes, more than " +
                                          std::to_string(kMaxGameEntryBytes >> 20) + " MiB");
            return false;
        }
        // The total never exceeds the limit, so this subtraction cannot wrap, whereas adding the
        // new size first could.
        if (info.uncompressed_size > kMaxGameContentBytes - inflated_) {
            error = EntryFault(entry, "the files would inflate to more than " +
                                          std::to_string(kMaxGameContentBytes >> 20) + " MiB");
            return false;
        }
        // Counts the declared size, which is also exactly what Inflate allocates.
        inflated_ += info.uncompressed_size;
        if (unzOpenCurrentFile(zip_) != UNZ_OK) {
            error = EntryFault(entry, "its local header disagrees with the central directory");
            return false;
        }
        std::vector<uint8_t> data;
        // The header check needs the entry open, and its failure skips the inflating.
        const bool fine = CheckLocalHeader(entry, info, error) && Inflate(entry, info, data, error);
        // Closed on both paths before any return. Minizip compares the CRC-32 only once the whole
        // entry has been read, so the result is looked at only when the steps above went well.
        const int closed = unzCloseCurrentFile(zip_);
        if (!fine) {
            return false;
        }
        if (closed == UNZ_CRCERROR) {
            error = EntryFault(entry, "its bytes do not match its CRC-32");
            return false;
        }
        // Folder entries pass through all the checks and occupy a span, but are not handed to the
        // caller.
        if (!folder) {
            contents.entries.push_back(GameFileEntry{entry, std::move(data)});
        }
        return true;
    }

    // minizip compares the local header's method, sizes and name length with the central
    // directory's; the name itself and the place of the data are checked here.
    bool CheckLocalHeader(const std::string& entry, const unz_file_info64& info, std::string& error) {
        const uint64_t data = unzGetCurrentFileZStreamPos64(zip_);
        // With a null buffer minizip returns the length of the local extra field, or a negative
        // error.
        const int extra = unzGetLocalExtrafield(zip_, nullptr, 0);
        // The header is found backwards from the data: an 8-byte name, no extra field and data at
        // 38 put it at 38 - 38 = 0.
        const uint64_t before = kLocalHeaderBytes + info.size_filename + static_cast<uint64_t>(extra);
        // A negative length has made the sum above meaningless, so it is tested first. The two
        // range tests keep the signature and name reads below inside the zip.
        if (extra < 0 || data < before || data > bytes_.size) {
            error = EntryFault(entry, "its local header disagrees with the central directory");
            return false;
        }
        const uint64_t header = data - before;
        if (Little32(bytes_.bytes + header) != kLocalHeaderSignature ||
            std::memcmp(bytes_.bytes + header + kLocalHeaderBytes, entry.data(), entry.size()) != 0) {
            error = EntryFault(entry, "its local header names another file");
            return false;
        }
        if (info.compressed_size > bytes_.size - data) {
            error = EntryFault(entry, "its data runs past the end of the zip");
            return false;
        }
        // Recorded only after the checks, for the duplicate search and the final overlap test.
        // Data at 38 with 100 compressed bytes gives the span 0 to 138.
        spans_.push_back(EntrySpan{header, data + info.compressed_size, entry});
        return true;
    }

    // Inflates the entry into `data`, exactly as many bytes as the central directory says; minizip
    // stops there, so a longer stream shows in the CRC-32.
    bool Inflate(const std::string& entry, const unz_file_info64& info, std::vector<uint8_t>& data,
                 std::string& error) {
        // The size was limited in ReadEntry, which bounds this allocation. An entry of 0 bytes
        // skips the loop.
        data.resize(info.uncompressed_size);
        uint64_t got = 0;
        while (got < data.size()) {
            const uint64_t left = data.size() - got;
            const uLong ask = left < kReadChunk ? static_cast<uLong>(left) : kReadChunk;
            const int read = unzReadCurrentFile(zip_, data.data() + got, ask);
            if (read < 0) {
                error = EntryFault(entry, "its compressed data is damaged");
                return false;
            }
            // No progress with bytes still owed means the stream ended early; without this test
            // the loop would never finish.
            if (read == 0) {
                error = EntryFault(entry, "its data ends after " + std::to_string(got) + " of its " +
                                              std::to_string(data.size()) + " bytes");
                return false;
            }
            got += static_cast<uint64_t>(read);
        }
        return true;
    }

    // Entries that share bytes make a small zip inflate many times over.
    bool CheckNoOverlap(std::string& error) {
        // Once sorted by start, comparing neighbours is enough: if no span begins before its
        // predecessor ends, no two overlap. The sort loses directory order, so it comes after the
        // walk.
        std::sort(spans_.begin(), spans_.end(),
                  [](const EntrySpan& a, const EntrySpan& b) { return a.begin < b.begin; });
        for (size_t i = 1; i < spans_.size(); ++i) {
            // Touching is allowed: a span starting at 138 may follow one that ends at 138, but one
            // starting at 137 is refused.
            if (spans_[i].begin < spans_[i - 1].end) {
                error = EntryFault(spans_[i].name, "its bytes overlap those of " +
                                                       Quoted(spans_[i - 1].name));
                return false;
            }
        }
        return true;
    }

    ZipBytes bytes_;
    unzFile zip_ = nullptr;
    std::vector<EntrySpan> spans_;
    // Sum of the declared sizes accepted so far, at most kMaxGameContentBytes.
    uint64_t inflated_ = 0;
};

}  // namespace

// All or nothing: contents holds every file on success and is empty on failure. The error string
// is written only on failure, so an old message survives a success.
bool ReadGameFile(const uint8_t* bytes, size_t size, GameFileContents& contents, std::string& error) {
    contents.entries.clear();
    if (size > kMaxGameFileBytes) {
        error = "the game file is larger than " + std::to_string(kMaxGameFileBytes >> 20) + " MiB";
        return false;
    }
    ZipReading reading(bytes, size);
    if (!reading.Read(contents, error)) {
        contents.entries.clear();
        return false;
    }
    return true;
}
