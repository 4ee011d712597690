// zip_writer.cpp -- minizip's zip over a string in memory
#include "tools/pack/zip_writer.h"

#include <zip.h>

#include <cstdint>
#include <cstring>

namespace {

// The zip as minizip writes it: it goes back to fill in each entry's sizes and CRC-32.
struct ZipOutput {
    // The caller's string, not owned here; it must outlive the zip writer.
    std::string* bytes;
    // The next byte to write, which after a seek may lie before the end.
    uint64_t at;
};

// The opaque pointer is the ZipOutput set up in WriteZipBytes. Returning it as the stream hands it
// to the other callbacks, and no file is opened.
voidpf ZCALLBACK OpenOutput(voidpf opaque, const void*, int) {
    return opaque;
}

uLong ZCALLBACK ReadNothing(voidpf, voidpf, void*, uLong) {
    return 0;
}

// Overwrites what is there and grows the string only past its end: with 100 bytes held, 4 bytes
// written at 10 leave the size alone, while 4 at 98 make it 102.
uLong ZCALLBACK WriteOutput(voidpf, voidpf stream, const void* buffer, uLong size) {
    auto* out = static_cast<ZipOutput*>(stream);
    if (out->bytes->size() < out->at + size) {
        out->bytes->resize(out->at + size);
    }
    std::memcpy(out->bytes->data() + out->at, buffer, size);
    out->at += size;
    return size;
}

ZPOS64_T ZCALLBACK TellOutput(voidpf, voidpf stream) {
    return static_cast<ZipOutput*>(stream)->at;
}

long ZCALLBACK SeekOutput(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* out = static_cast<ZipOutput*>(stream);
    const uint64_t size = out->bytes->size();
    const uint64_t from = origin == ZLIB_FILEFUNC_SEEK_CUR   ? out->at
                          : origin == ZLIB_FILEFUNC_SEEK_END ? size
                                                             : 0;
    // The end itself is allowed, since appending starts there; anything beyond it is refused, so
    // no gap can arise.
    if (from + offset > size) {
        return -1;
    }
    out->at = from + offset;
    return 0;
}

int ZCALLBACK CloseOutput(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK NoError(voidpf, voidpf) {
    return 0;
}

// 1 January 1980, the first day a zip can name.
constexpr uLong kFirstZipDay = (1u << 5 | 1u) << 16;

bool AddFile(zipFile zip, const ZipFileToWrite& file, std::string& error) {
    zip_fileinfo info{};
    info.dosDate = kFirstZipDay;
    const int level = Z_BEST_COMPRESSION;
    // The calls must run in this order, and the first that fails stops the chain.
    if (zipOpenNewFileInZip64(zip, file.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, level, 0) != ZIP_OK ||
        zipWriteInFileInZip(zip, file.bytes.data(), static_cast<unsigned>(file.bytes.size())) !=
            ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK) {
        error = "cannot add " + file.name + " to the zip";
        return false;
    }
    return true;
}

}  // namespace

bool WriteZipBytes(const std::vector<ZipFileToWrite>& files, std::string& zip, std::string& error) {
    zip.clear();
    ZipOutput output{&zip, 0};
    zlib_filefunc64_def functions{OpenOutput, ReadNothing, WriteOutput, TellOutput,
                                  SeekOutput, CloseOutput, NoError,     &output};
    const zipFile writer = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (writer == nullptr) {
        error = "cannot start the zip";
        return false;
    }
    bool fine = true;
    for (const ZipFileToWrite& file : files) {
        // After a failure the remaining files are skipped, so error keeps the message of the first
        // one.
        fine = fine && AddFile(writer, file, error);
    }
    // Closing also frees the writer, so it happens even after a failed entry; its own failure is
    // reported only if nothing failed before. When the result is false, zip may hold part of an
    // archive.
    if (zipClose(writer, nullptr) != ZIP_OK && fine) {
        error = "cannot end the zip";
        fine = false;
    }
    return fine;
}
