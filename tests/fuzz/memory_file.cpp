// memory_file.cpp -- CreateFileA, ReadFile and CloseHandle over a byte buffer, checking every handle
#include "tests/fuzz/memory_file.h"

#include <cstring>

#include "platform/winapi.h"

namespace {

// Puts one memory buffer behind three Windows file calls. SetMemoryFile chooses the buffer,
// CreateFileA opens it from the start, ReadFile advances filePosition, and CloseHandle clears the
// flag that CheckMemoryFileClosed tests. Path and data are kept as pointers, not copied, so both
// must outlive their use.
const char* filePath = nullptr;
const uint8_t* fileData = nullptr;
size_t fileSize = 0;
size_t filePosition = 0;
bool fileOpen = false;

HANDLE const kMemoryHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x1000));

}  // namespace

void SetMemoryFile(const char* path, const uint8_t* data, size_t size) {
    filePath = path;
    fileData = data;
    fileSize = size;
    filePosition = 0;
    fileOpen = false;
}

void CheckMemoryFileClosed() {
    if (fileOpen) {
        __builtin_trap();
    }
}

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD, HANDLE) {
    if (desiredAccess != GENERIC_READ || shareMode != FILE_SHARE_READ ||
        creationDisposition != OPEN_EXISTING) {
        __builtin_trap();  // the loaders only ever read
    }
    // A second open before the first is closed fails just as an unknown path does.
    if (fileOpen || filePath == nullptr || std::strcmp(fileName, filePath) != 0) {
        return INVALID_HANDLE_VALUE;
    }
    fileOpen = true;
    filePosition = 0;
    return kMemoryHandle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED) {
    if (file != kMemoryHandle || !fileOpen) {
        __builtin_trap();
    }
    const size_t available = fileSize - filePosition;
    // Reads stop at the end of the data: with 10 bytes left, a request for 16 gives 10, and the
    // next gives 0, still with TRUE.
    const size_t count = bytesToRead < available ? bytesToRead : available;
    // An empty file may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0) {
        std::memcpy(buffer, fileData + filePosition, count);
    }
    filePosition += count;
    *bytesRead = static_cast<DWORD>(count);
    return TRUE;
}

BOOL CloseHandle(HANDLE object) {
    if (object != kMemoryHandle || !fileOpen) {
        __builtin_trap();  // closed twice, or never opened
    }
    fileOpen = false;
    return TRUE;
}
