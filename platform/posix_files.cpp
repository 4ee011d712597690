// posix_files.cpp -- the file operations of every non-Windows layer, over POSIX descriptors
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/inotify.h>
#endif

#include "platform/winapi.h"

namespace {

constexpr size_t kMaxPath = 4096;

HANDLE HandleFromDescriptor(int fd) {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1);
}

int DescriptorFromHandle(HANDLE handle) {
    return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1);
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Appends `length` bytes of `text` to the zero-terminated `path`; false when it would not fit.
bool Append(char* path, size_t& pathLength, const char* text, size_t length) {
    if (pathLength + length >= kMaxPath) {
        return false;
    }
    std::memcpy(path + pathLength, text, length);
    pathLength += length;
    path[pathLength] = '\0';
    return true;
}

// Appends to `path` (a folder, empty for the current one) the name of its entry that equals the
// `length` bytes of `name`: the exact name when that exists, otherwise the entry that equals it
// ignoring the case of ASCII letters, and of several such entries the first in byte order
// (strcmp), so the choice never depends on the order the folder lists them in.
bool AppendEntry(char* path, size_t& pathLength, const char* name, size_t length) {
    const size_t folderLength = pathLength;
    if (!Append(path, pathLength, name, length)) {
        return false;
    }
    struct stat info;
    if (stat(path, &info) == 0) {
        return true;
    }
    path[folderLength] = '\0';
    pathLength = folderLength;
    DIR* folder = opendir(folderLength == 0 ? "." : path);
    if (folder == nullptr) {
        return false;
    }
    char best[kMaxPath];
    best[0] = '\0';
    while (const dirent* entry = readdir(folder)) {
        if (std::strlen(entry->d_name) == length && SameIgnoringCase(entry->d_name, name, length) &&
            (best[0] == '\0' || std::strcmp(entry->d_name, best) < 0)) {
            std::memcpy(best, entry->d_name, length + 1);
        }
    }
    closedir(folder);
    return best[0] != '\0' && Append(path, pathLength, best, length);
}

// Rewrites `path` (folders separated by '/') so that each component names an existing entry,
// matched as AppendEntry does; false when some component has no match.
bool ResolveIgnoringCase(char* path) {
    char resolved[kMaxPath];
    size_t resolvedLength = 0;
    resolved[0] = '\0';
    const char* component = path;
    for (;;) {
        const char* end = std::strchr(component, '/');
        const size_t length = end != nullptr ? static_cast<size_t>(end - component)
                                             : std::strlen(component);
        const bool plain = length == 0 || (length == 1 && component[0] == '.') ||
                           (length == 2 && component[0] == '.' && component[1] == '.');
        if (plain ? !Append(resolved, resolvedLength, component, length)
                  : !AppendEntry(resolved, resolvedLength, component, length)) {
            return false;
        }
        if (end == nullptr) {
            break;
        }
        if (!Append(resolved, resolvedLength, "/", 1)) {
            return false;
        }
        component = end + 1;
    }
    std::memcpy(path, resolved, resolvedLength + 1);
    return true;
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

// The handle of a file opened without blocking, which must be a regular file (never a FIFO or a
// device); from here on it blocks as usual. Anything else is closed again.
HANDLE HandleOfRegularFile(int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return HandleFromDescriptor(fd);
}

// A new or emptied regular file to write: CREATE_NEW never replaces an existing file. Written
// files are named exactly; only reading looks past letter case.
HANDLE CreateFileForWriting(LPCSTR fileName, DWORD creationDisposition) {
    char path[kMaxPath];
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    if (creationDisposition == CREATE_NEW) {
        flags |= O_EXCL;
    } else if (creationDisposition == CREATE_ALWAYS) {
        flags |= O_TRUNC;
    } else {
        return INVALID_HANDLE_VALUE;
    }
    if (!PosixPath(fileName, path)) {
        return INVALID_HANDLE_VALUE;
    }
    const int fd = open(path, flags, 0644);
    if (fd < 0) {
        return INVALID_HANDLE_VALUE;
    }
    return HandleOfRegularFile(fd);
}

}  // namespace

// Reading an existing regular file, or writing a new or emptied one, is all the engine asks for. A
// backslash separates folders, as on Windows; the path is resolved against the current directory.
// A path that does not exist as written is looked up again ignoring letter case, component by
// component, as Windows would find it (a level folder copied from Windows as Assets/Map.dat).
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD, HANDLE) {
    if (desiredAccess == GENERIC_WRITE) {
        return CreateFileForWriting(fileName, creationDisposition);
    }
    if (fileName == nullptr || desiredAccess != GENERIC_READ ||
        creationDisposition != OPEN_EXISTING) {
        return INVALID_HANDLE_VALUE;
    }
    char path[kMaxPath];
    if (!PosixPath(fileName, path)) {
        return INVALID_HANDLE_VALUE;
    }
    // Non-blocking open so that a FIFO in the asset folder cannot stall start-up.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && ResolveIgnoringCase(path)) {
        fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
        return INVALID_HANDLE_VALUE;
    }
    return HandleOfRegularFile(fd);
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

// The engine only ever moves a finished file over its place: rename() does that in one step.
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
    char from[kMaxPath];
    char to[kMaxPath];
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 || !PosixPath(existingFileName, from) ||
        !PosixPath(newFileName, to)) {
        return FALSE;
    }
    return std::rename(from, to) == 0 ? TRUE : FALSE;
}

// The level folder on the command line is named as the player typed it.
BOOL SetCurrentDirectoryA(LPCSTR pathName) {
    char path[kMaxPath];
    return PosixPath(pathName, path) && chdir(path) == 0 ? TRUE : FALSE;
}

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES) {
    char path[kMaxPath];
    return PosixPath(pathName, path) && mkdir(path, 0755) == 0 ? TRUE : FALSE;
}

// The length without the terminating zero; when the buffer is too small, the size it needs.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
    char path[kMaxPath];
    if (getcwd(path, sizeof path) == nullptr) {
        return 0;
    }
    const size_t length = std::strlen(path);
    if (buffer == nullptr || length + 1 > bufferLength) {
        return static_cast<DWORD>(length + 1);
    }
    std::memcpy(buffer, path, length + 1);
    return static_cast<DWORD>(length);
}

DWORD SetFilePointer(HANDLE file, LONG distanceToMove, LONG* distanceToMoveHigh, DWORD moveMethod) {
    if (file == INVALID_HANDLE_VALUE || file == nullptr || moveMethod != FILE_BEGIN) {
        return INVALID_SET_FILE_POINTER;
    }
    const uint64_t high = distanceToMoveHigh != nullptr ? static_cast<uint32_t>(*distanceToMoveHigh) : 0u;
    const uint64_t offset = (high << 32) | static_cast<uint32_t>(distanceToMove);
    const off_t placed = lseek(DescriptorFromHandle(file), static_cast<off_t>(offset), SEEK_SET);
    if (placed < 0) {
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceToMoveHigh != nullptr) {
        *distanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(placed) >> 32);
    }
    return static_cast<DWORD>(static_cast<uint64_t>(placed));
}

// The file ends where its file pointer stands.
BOOL SetEndOfFile(HANDLE file) {
    if (file == INVALID_HANDLE_VALUE || file == nullptr) {
        return FALSE;
    }
    const int fd = DescriptorFromHandle(file);
    const off_t at = lseek(fd, 0, SEEK_CUR);
    return at >= 0 && ftruncate(fd, at) == 0 ? TRUE : FALSE;
}

BOOL CloseHandle(HANDLE object) {
    if (object == INVALID_HANDLE_VALUE || object == nullptr) {
        return FALSE;
    }
    return close(DescriptorFromHandle(object)) == 0 ? TRUE : FALSE;
}

#ifdef __linux__

// A change notification is an inotify descriptor watching one folder; it stays readable, as the
// Windows handle stays signalled, until FindNextChangeNotification reads its events. Only the
// folder itself is watched: subfolders need handles of their own. A folder removed or moved away
// ends its watch (inotify drops a removed folder's watch), and FindNextChangeNotification then
// answers FALSE: a folder made again under the name needs a watch of its own.
HANDLE FindFirstChangeNotificationA(LPCSTR pathName, BOOL, DWORD notifyFilter) {
    char path[kMaxPath];
    if (!PosixPath(pathName, path)) {
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    if (stat(path, &info) != 0 && !ResolveIgnoringCase(path)) {
        return INVALID_HANDLE_VALUE;
    }
    uint32_t mask = 0;
    if ((notifyFilter & FILE_NOTIFY_CHANGE_FILE_NAME) != 0) {
        mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    }
    if ((notifyFilter & (FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE)) != 0) {
        mask |= IN_MODIFY | IN_CLOSE_WRITE;
    }
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        return INVALID_HANDLE_VALUE;
    }
    if (mask == 0 || inotify_add_watch(fd, path, mask | IN_MOVE_SELF | IN_ONLYDIR) < 0) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    return HandleFromDescriptor(fd);
}

BOOL FindNextChangeNotification(HANDLE changeHandle) {
    if (changeHandle == INVALID_HANDLE_VALUE || changeHandle == nullptr) {
        return FALSE;
    }
    alignas(inotify_event) char events[4096];
    bool ended = false;
    for (;;) {
        const ssize_t got = read(DescriptorFromHandle(changeHandle), events, sizeof events);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got < 0 && errno == EAGAIN && !ended ? TRUE : FALSE;
        }
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            inotify_event event;
            std::memcpy(&event, events + at, sizeof event);
            ended = ended || (event.mask & (IN_IGNORED | IN_MOVE_SELF)) != 0;
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
}

#else

// Without inotify no folder can be watched.
HANDLE FindFirstChangeNotificationA(LPCSTR, BOOL, DWORD) {
    return INVALID_HANDLE_VALUE;
}

BOOL FindNextChangeNotification(HANDLE) {
    return FALSE;
}

#endif

BOOL FindCloseChangeNotification(HANDLE changeHandle) {
    return CloseHandle(changeHandle);
}

// Only readiness to read is waited for, which is what a change notification signals.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return WAIT_FAILED;
    }
    pollfd entry{DescriptorFromHandle(handle), POLLIN, 0};
    const int timeout = milliseconds > 0x7FFFFFFFu ? -1 : static_cast<int>(milliseconds);
    const int ready = poll(&entry, 1, timeout);
    if (ready < 0) {
        return WAIT_FAILED;
    }
    return ready > 0 ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}
