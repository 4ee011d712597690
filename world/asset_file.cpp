// asset_file.cpp -- the one way the loaders open and read their files
#include "world/asset_file.h"

HANDLE OpenAssetFile(LPCSTR path) {
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool ReadExactly(HANDLE file, void* destination, DWORD byteCount) {
    DWORD bytesRead = 0;
    return ReadFile(file, destination, byteCount, &bytesRead, nullptr) != 0 && bytesRead == byteCount;
}
