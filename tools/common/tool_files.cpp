// tool_files.cpp -- bounded reads of regular files for the tools
#include "tools/common/tool_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Reads go through a buffer of this size, so a file is never read in one huge request.
constexpr size_t kReadChunkBytes = 65536;

bool Fail(std::string& error, const std::string& message) {
    error = message;
    return false;
}

}  // namespace

#ifdef _WIN32

bool ReadInputFile(const std::string& path, size_t limit, std::string& bytes, std::string& error) {
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    if (code || !std::filesystem::exists(status)) {
        return Fail(error, "no such file");
    }
    if (!std::filesystem::is_regular_file(status)) {
        return Fail(error, "not a regular file");
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return Fail(error, std::strerror(errno));
    }
    // Failures before this point leave the caller's bytes as they were; later ones can leave part
    // of the file in them.
    bytes.clear();
    char buffer[kReadChunkBytes];
    size_t got = 0;
    bool tooLarge = false;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Tested before appending, so bytes never grows past limit: with a limit of 100000, a
        // first chunk of 65536 fits, and a second full one would make 131072 and stops the loop. A
        // file of exactly limit bytes passes.
        if (bytes.size() + got > limit) {
            tooLarge = true;
            break;
        }
        bytes.append(buffer, got);
    }
    // fread gives 0 both at the end of the file and on an error, so ferror tells them apart, and
    // it must be asked before fclose ends the stream.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge) {
        return Fail(error, "larger than " + std::to_string(limit) + " bytes");
    }
    return failed ? Fail(error, "read error") : true;
}

#else

bool ReadInputFile(const std::string& path, size_t limit, std::string& bytes, std::string& error) {
    // Non-blocking, so that opening a FIFO cannot wait for a writer; fstat then refuses it.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return Fail(error, errno == ENOENT ? "no such file" : std::strerror(errno));
    }
    struct stat info {};
    // The check is made on the open descriptor, not the path, so it holds for the very file read
    // below even if the name is given to another file meanwhile.
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        return Fail(error, "not a regular file");
    }
    if (static_cast<unsigned long long>(info.st_size) > limit) {
        close(descriptor);
        return Fail(error, "larger than " + std::to_string(limit) + " bytes");
    }
    bytes.clear();
    char buffer[kReadChunkBytes];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        // A signal interrupted the read before any byte came, so the same read is tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            close(descriptor);
            return Fail(error, std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        // The file may grow after fstat: the limit holds for what is read, too.
        if (bytes.size() + static_cast<size_t>(got) > limit) {
            close(descriptor);
            return Fail(error, "larger than " + std::to_string(limit) + " bytes");
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(descriptor);
    return true;
}

#endif

std::string LowerCaseExtension(const std::string& path) {
    // A name such as .txt, with nothing before its only dot, has no extension by the library's
    // rules and gives an empty string.
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) {
        // Only A to Z change, whatever the locale: .TMX becomes .tmx, and other bytes stay.
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return extension;
}
