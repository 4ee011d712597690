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

}  // namespace

// Only reading an existing regular file is supported, which is all the engine asks for. A
// backslash separates folders, as on Windows; the path is resolved against the current directory.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD, HANDLE) {
    if (fileName == nullptr || desiredAccess != GENERIC_READ ||
        creationDisposition != OPEN_EXISTING) {
        return INVALID_HANDLE_VALUE;
    }
    char path[kMaxPath];
    size_t length = std::strlen(fileName);
    if (length == 0 || length >= kMaxPath) {
        return INVALID_HANDLE_VALUE;
    }
    for (size_t i = 0; i <= length; ++i) {
        path[i] = fileName[i] == '\\' ? '/' : fileName[i];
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

BOOL CloseHandle(HANDLE object) {
    if (object == INVALID_HANDLE_VALUE || object == nullptr) {
        return FALSE;
    }
    return close(DescriptorFromHandle(object)) == 0 ? TRUE : FALSE;
}
