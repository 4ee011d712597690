// posix_files_test.cpp -- asset paths off Windows: backslashes, and names matched ignoring case
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/winapi.h"
#include "tests/support/scratch_dir.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The whole file at `path` as the engine opens it, or "(none)" when it cannot be opened.
std::string ReadAsEngine(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return "(none)";
    }
    char buffer[64];
    DWORD got = 0;
    ReadFile(file, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(file);
    return std::string(buffer, got);
}

struct PathCase {
    const char* name;
    std::vector<const char*> files;  // each file holds its own path as its content
    const char* opened;
    const char* expected;
};

class CaseInsensitivePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(CaseInsensitivePathTest, FindsTheEntryThatWindowsWouldOpen) {
    ScratchDir dir;
    for (const char* file : GetParam().files) {
        dir.WriteFile(file, Bytes(file));
    }
    EXPECT_EQ(ReadAsEngine(GetParam().opened), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CaseInsensitivePathTest,
    ::testing::Values(
        PathCase{"Exact", {"assets/map.dat"}, "assets\\map.dat", "assets/map.dat"},
        PathCase{"CopiedFromWindows", {"Assets/Map.dat"}, "assets\\map.dat", "Assets/Map.dat"},
        PathCase{"EveryComponent", {"ASSETS/Textures/TexturePack.BIN"},
                 "assets\\textures\\texturepack.bin", "ASSETS/Textures/TexturePack.BIN"},
        PathCase{"ExactFileWins", {"assets/MAP.DAT", "assets/map.dat", "assets/Map.dat"},
                 "assets\\map.dat", "assets/map.dat"},
        PathCase{"ExactFolderWins", {"Assets/map.dat", "assets/map.dat"}, "assets\\map.dat",
                 "assets/map.dat"},
        // Without an exact name the first in byte order wins: upper-case letters sort first.
        PathCase{"TieGoesToTheFirstInByteOrder",
                 {"assets/mAP.dat", "assets/Map.dat", "assets/MAp.dat"}, "assets\\map.dat",
                 "assets/MAp.dat"},
        PathCase{"TieAmongFolders", {"aSSETS/map.dat", "Assets/map.dat"}, "assets\\map.dat",
                 "Assets/map.dat"},
        PathCase{"DotsAreKept", {"Assets/Map.dat"}, ".\\assets\\..\\ASSETS\\map.dat",
                 "Assets/Map.dat"},
        PathCase{"NoMatch", {"Assets/Map.dat"}, "assets\\maps.dat", "(none)"},
        PathCase{"NoMatchingFolder", {"Asset/map.dat"}, "assets\\map.dat", "(none)"},
        PathCase{"FolderIsNoFile", {"Assets/Map.dat/inner"}, "assets\\map.dat", "(none)"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

}  // namespace
