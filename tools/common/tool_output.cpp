// tool_output.cpp -- outputs through exclusive temporaries, symlinks followed, devices written directly
#include "tools/common/tool_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// A chain of links longer than this is a loop.
constexpr int kMaxLinkHops = 40;
// Each write asks for at most this much, which every platform's write() takes.
constexpr size_t kWriteChunkBytes = 1u << 20;
#ifdef _WIN32
// Names tried for a temporary before giving up: each is taken only when no file has it.
constexpr int kTemporaryAttempts = 1000;
#endif

bool Fail(std::string& error, const std::string& message) {
    error = message;
    return false;
}

// The reason of a failed call, taken before any clean-up can change errno.
std::string Cause(const char* what, int savedErrno) {
    return std::string(what) + ": " + std::strerror(savedErrno);
}

// False with errno set when some byte could not be written.
bool WriteAll(int descriptor, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const auto chunk = static_cast<unsigned>(std::min(bytes.size() - done, kWriteChunkBytes));
        const auto put = write(descriptor, bytes.data() + done, chunk);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            return false;
        }
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

bool WriteStandardOutput(std::string_view bytes, std::string& error) {
    std::fflush(stdout);
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (!WriteAll(fileno(stdout), bytes)) {
        return Fail(error, Cause("cannot write to standard output", errno));
    }
    return true;
}

// The file a path finally names: links are followed, each relative to the folder it is in.
bool FollowLinks(const std::string& path, std::string& target, std::string& error) {
    target = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code code;
        if (!fs::is_symlink(fs::symlink_status(target, code))) {
            return true;
        }
        const fs::path link = fs::read_symlink(target, code);
        if (code) {
            return Fail(error, "cannot read the link: " + code.message());
        }
        target = link.is_absolute() ? link.string() : (fs::path(target).parent_path() / link).string();
    }
    return Fail(error, "the links loop");
}

// A device or a FIFO takes the bytes itself; it is never replaced by a regular file.
bool WriteDirectly(const std::string& target, std::string_view bytes, std::string& error) {
#ifdef _WIN32
    const int descriptor = open(target.c_str(), O_WRONLY | O_BINARY);
#else
    const int descriptor = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
#endif
    if (descriptor < 0) {
        return Fail(error, Cause("cannot open", errno));
    }
    const bool written = WriteAll(descriptor, bytes);
    const int writeErrno = errno;
    const bool closed = close(descriptor) == 0;
    if (!written || !closed) {
        return Fail(error, Cause("cannot write", written ? errno : writeErrno));
    }
    return true;
}

bool IsReadOnly(const std::string& target, fs::perms permissions) {
    constexpr fs::perms kAnyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
#ifdef _WIN32
    (void)target;
    return (permissions & kAnyWrite) == fs::perms::none;
#else
    // Root may write any file: the permission bits still say the user meant it to stay.
    return (permissions & kAnyWrite) == fs::perms::none || access(target.c_str(), W_OK) != 0;
#endif
}

// A new file of a unique name beside `target`, made only if no file has that name, so that a
// link planted under a guessable name can never redirect the write.
int CreateTemporary(const std::string& target, std::string& temporary) {
    const fs::path targetPath(target);
    const fs::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
    std::string name = ".";
    name += targetPath.filename().string();
    name += ".tmp-";
    const std::string stem = (folder / name).string();
#ifdef _WIN32
    static unsigned serial = 0;
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%u-%u", static_cast<unsigned>(_getpid()), serial++);
        temporary = stem + suffix;
        const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY,
                                    _S_IREAD | _S_IWRITE);
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    errno = EEXIST;
    return -1;
#else
    std::string pattern = stem + "XXXXXX";
    const int descriptor = mkstemp(pattern.data());
    temporary = pattern;
    return descriptor;
#endif
}

// The permission bits of a new file: what the user's file-creation mask leaves of rw-rw-rw-.
unsigned NewFileMode() {
#ifdef _WIN32
    return _S_IREAD | _S_IWRITE;
#else
    const mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
#endif
}

bool WriteTemporary(int descriptor, std::string_view bytes, unsigned mode, std::string& error) {
    bool written = WriteAll(descriptor, bytes);
    int savedErrno = errno;
#ifdef _WIN32
    (void)mode;
#else
    if (written && fchmod(descriptor, static_cast<mode_t>(mode)) != 0) {
        written = false;
        savedErrno = errno;
    }
#endif
    if (close(descriptor) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    return written ? true : Fail(error, Cause("cannot write", savedErrno));
}

}  // namespace

void OutputBatch::Discard() {
    std::error_code ignored;
    for (const Staged& file : staged_) {
        fs::remove(file.temporary, ignored);
    }
    staged_.clear();
}

bool OutputBatch::Add(const std::string& path, std::string_view bytes, std::string& error) {
    if (path == kStandardOutputPath) {
        return WriteStandardOutput(bytes, error);
    }
    Staged file;
    if (!FollowLinks(path, file.target, error)) {
        return false;
    }
    std::error_code code;
    const fs::file_status status = fs::status(file.target, code);
    file.existed = fs::exists(status);
    unsigned mode = NewFileMode();
    if (file.existed) {
        if (fs::is_directory(status)) {
            return Fail(error, "is a folder");
        }
        if (!fs::is_regular_file(status)) {
            return WriteDirectly(file.target, bytes, error);
        }
        if (IsReadOnly(file.target, status.permissions())) {
            return Fail(error, "is read-only; it is left as it is");
        }
        mode = static_cast<unsigned>(status.permissions() & fs::perms::mask);
    }
    const int descriptor = CreateTemporary(file.target, file.temporary);
    if (descriptor < 0) {
        return Fail(error, Cause("cannot create a file beside it", errno));
    }
    if (!WriteTemporary(descriptor, bytes, mode, error)) {
        fs::remove(file.temporary, code);
        return false;
    }
    staged_.push_back(file);
    return true;
}

bool OutputBatch::Commit(std::string& failedPath, std::string& error) {
    for (size_t i = 0; i < staged_.size(); ++i) {
        std::error_code code;
        fs::rename(staged_[i].temporary, staged_[i].target, code);
        if (code) {
            failedPath = staged_[i].target;
            error = "cannot replace: " + code.message();
            // What this run made goes again; a file it replaced cannot come back.
            for (size_t done = 0; done < i; ++done) {
                if (!staged_[done].existed) {
                    fs::remove(staged_[done].target, code);
                }
            }
            staged_.erase(staged_.begin(), staged_.begin() + static_cast<std::ptrdiff_t>(i));
            return false;
        }
    }
    staged_.clear();
    return true;
}

bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error) {
    OutputBatch batch;
    std::string failedPath;
    return batch.Add(path, bytes, error) && batch.Commit(failedPath, error);
}
