// asset_file.cpp -- the one way the loaders open their files
#include "world/asset_file.h"

HANDLE OpenAssetFile(LPCSTR path) {
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}
