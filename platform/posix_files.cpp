// posix_files.cpp -- the file operations of every non-Windows layer, over POSIX descriptors
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/winapi.h"

namespace {

constexpr size_t kMaxPath = 4096;

HANDLE HandleFromDescriptor(int fd) {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1);
}

int DescriptorFromHandle(HANDLE handle) {
    return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1);
}

// A path as the engine writes it, with a backslash between folders, in POSIX form.
bool PosixPath(LPCSTR fileName, char (&path)[kMaxPath]) {
    if (fileName == nullptr) {
        return false;
    }
    const size_t length = std::strlen(fileName);
    if (length == 0 || length >= kMaxPath) {
        return false;
    }
    for (size_t i = 0; i <= length; ++i) {
        path[i] = fileName[i] == '\\' ? '/' : fileName[i];
    }
    return true;
}

// A new or emptied regular file to write: CREATE_NEW never replaces an existing file.
HANDLE CreateFileForWriting(const char* path, DWORD creationDisposition) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    if (creationDisposition == CREATE_NEW) {
        flags |= O_EXCL;
    } else if (creationDisposition == CREATE_ALWAYS) {
        flags |= O_TRUNC;
    } else {
        return INVALID_HANDLE_VALUE;
    }
    const int fd = open(path, flags, 0644);
    if (fd < 0) {
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return HandleFromDescriptor(fd);
}

}  // namespace

// Reading an existing regular file, or writing a new or emptied one, which is all the engine
// asks for. A backslash separates folders, as on Windows; the path is resolved against the
// current directory.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD, HANDLE) {
    char path[kMaxPath];
    if (!PosixPath(fileName, path)) {
        return INVALID_HANDLE_VALUE;
    }
    if (desiredAccess == GENERIC_WRITE) {
        return CreateFileForWriting(path, creationDisposition);
    }
    if (desiredAccess != GENERIC_READ || creationDisposition != OPEN_EXISTING) {
        return INVALID_HANDLE_VALUE;
    }
    // Non-blocking open so that a FIFO in the asset folder cannot stall start-up.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return HandleFromDescriptor(fd);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED) {
    if (bytesRead != nullptr) {
        *bytesRead = 0;
    }
    if (file == INVALID_HANDLE_VALUE || file == nullptr || buffer == nullptr) {
        return FALSE;
    }
    int fd = DescriptorFromHandle(file);
    auto* destination = static_cast<unsigned char*>(buffer);
    DWORD total = 0;
    while (total < bytesToRead) {
        ssize_t got = read(fd, destination + total, bytesToRead - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return FALSE;
        }
        if (got == 0) {
            break;
        }
        total += static_cast<DWORD>(got);
    }
    if (bytesRead != nullptr) {
        *bytesRead = total;
    }
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED) {
    if (bytesWritten != nullptr) {
        *bytesWritten = 0;
    }
    if (file == INVALID_HANDLE_VALUE || file == nullptr || buffer == nullptr) {
        return FALSE;
    }
    const int fd = DescriptorFromHandle(file);
    const auto* source = static_cast<const unsigned char*>(buffer);
    DWORD total = 0;
    while (total < bytesToWrite) {
        const ssize_t put = write(fd, source + total, bytesToWrite - total);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            break;
        }
        total += static_cast<DWORD>(put);
    }
    if (bytesWritten != nullptr) {
        *bytesWritten = total;
    }
    return total == bytesToWrite ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR fileName) {
    char path[kMaxPath];
    return PosixPath(fileName, path) && unlink(path) == 0 ? TRUE : FALSE;
}

BOOL SetCurrentDirectoryA(LPCSTR pathName) {
    char path[kMaxPath];
    return PosixPath(pathName, path) && chdir(path) == 0 ? TRUE : FALSE;
}

BOOL CloseHandle(HANDLE object) {
    if (object == INVALID_HANDLE_VALUE || object == nullptr) {
        return FALSE;
    }
    return close(DescriptorFromHandle(object)) == 0 ? TRUE : FALSE;
}
