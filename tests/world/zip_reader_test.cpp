// zip_reader_test.cpp -- game files read whole, and every kind of hostile zip refused with its line
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/zip_bytes.h"
#include "world/game_file.h"
#include "world/zip_reader.h"

namespace {

bool Read(const std::string& zip, GameFileContents& contents, std::string& error) {
    return ReadGameFile(reinterpret_cast<const uint8_t*>(zip.data()), zip.size(), contents, error);
}

std::string Text(const GameFileEntry& entry) {
    return std::string(entry.bytes.begin(), entry.bytes.end());
}

TEST(ZipReader, ReadsStoredAndDeflatedFilesAndDropsFolders) {
    ZipTestEntry folder{"assets/", ""};
    folder.method = 0;
    ZipTestEntry stored{"assets/textures/texturepack.bin", "MUTX packed"};
    stored.method = 0;
    const std::string zip = ZipBytes({folder, {"assets/map.dat", std::string(5000, 'm')}, stored});
    GameFileContents contents;
    std::string error;
    ASSERT_TRUE(Read(zip, contents, error)) << error;
    ASSERT_EQ(contents.entries.size(), 2u);
    EXPECT_EQ(contents.entries[0].name, "assets/map.dat");
    EXPECT_EQ(Text(contents.entries[0]), std::string(5000, 'm'));
    EXPECT_EQ(Text(contents.entries[1]), "MUTX packed");
}

TEST(ZipReader, EntriesAreFoundByAssetPathWithEitherSeparatorInAnyCase) {
    GameFileContents contents;
    std::string error;
    ASSERT_TRUE(Read(ZipBytes({{"Assets/Map.dat", "level"}}), contents, error)) << error;
    const GameFileEntry* entry = FindGameFileEntry(contents, "assets\\map.DAT");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Text(*entry), "level");
    EXPECT_EQ(FindGameFileEntry(contents, "assets\\map.dat2"), nullptr);
}

struct HostileCase {
    const char* what;
    std::vector<ZipTestEntry> entries;
    const char* line;
};

ZipTestEntry With(ZipTestEntry entry, void (*change)(ZipTestEntry&)) {
    change(entry);
    return entry;
}

std::vector<HostileCase> HostileCases() {
    const ZipTestEntry map{"assets/map.dat", "level bytes"};
    return {
        {"parent", {{"../map.dat", "x"}}, "entry '../map.dat': its path climbs out of the game's folder ('..')"},
        {"deep parent", {{"assets/../../x", "x"}}, "entry 'assets/../../x': its path climbs out"},
        {"absolute", {{"/etc/passwd", "x"}}, "entry '/etc/passwd': its path is absolute"},
        {"backslash", {{"assets\\..\\x", "x"}}, "its path holds a backslash"},
        {"drive", {{"C:/x", "x"}}, "entry 'C:/x': its path names a drive"},
        {"empty part", {{"assets//map.dat", "x"}}, "its path has an empty or '.' part"},
        {"dot part", {{"./assets/map.dat", "x"}}, "its path has an empty or '.' part"},
        {"control", {{"assets/a\033b", "x"}}, "entry 'assets/a\\x1Bb': its path holds a control character"},
        {"long name", {{std::string(300, 'n'), "x"}}, "its name is longer than 255 bytes"},
        {"twice", {map, {"ASSETS/MAP.DAT", "y"}},
         "entry 'ASSETS/MAP.DAT': the name is given twice (as 'assets/map.dat')"},
        {"encrypted", {With(map, [](ZipTestEntry& e) { e.flags = 1; })},
         "entry 'assets/map.dat': it is encrypted"},
        {"bzip2", {With(map, [](ZipTestEntry& e) { e.method = 12; })},
         "its compression method 12 is not read (only stored and deflate)"},
        {"local name", {With(map, [](ZipTestEntry& e) { e.localName = "assets/evl.dat"; })},
         "entry 'assets/map.dat': its local header names another file"},
        {"local method", {With(map, [](ZipTestEntry& e) { e.localMethod = 0; })},
         "its local header disagrees with the central directory"},
        {"shared bytes", {map, With({"assets/map.dax", "level bytes"}, [](ZipTestEntry& e) { e.sharePrevious = true; })},
         "entry 'assets/map.dax': its local header names another file"},
        {"nested", {With({"assets/a.bin", ""}, [](ZipTestEntry& e) { e.method = 0; e.holdsNext = true; }), map},
         "its bytes overlap those of"},
        {"size too large", {With(map, [](ZipTestEntry& e) { e.centralSize = 100; })},
         "entry 'assets/map.dat': its data ends after 11 of its 100 bytes"},
        {"size too small", {With(map, [](ZipTestEntry& e) { e.centralSize = 4; })},
         "its bytes do not match its CRC-32"},
        {"crc", {With(map, [](ZipTestEntry& e) { e.centralCrc = 1234; })},
         "entry 'assets/map.dat': its bytes do not match its CRC-32"},
        {"stored sizes", {With(map, [](ZipTestEntry& e) { e.method = 0; e.centralSize = 5; })},
         "it is stored, but its two sizes differ"},
        {"folder bytes", {{"assets/", "x"}}, "entry 'assets/': a folder entry holds bytes"},
        {"bomb", {With(map, [](ZipTestEntry& e) { e.centralSize = (16 << 20) + 1; })},
         "it would inflate to 16777217 bytes, more than 16 MiB"},
    };
}

TEST(ZipReader, HostileZipsAreRefusedWholeWithALineNamingTheEntry) {
    for (const HostileCase& hostile : HostileCases()) {
        GameFileContents contents;
        contents.entries.push_back({"left over", {}});
        std::string error;
        EXPECT_FALSE(Read(ZipBytes(hostile.entries), contents, error)) << hostile.what;
        EXPECT_NE(error.find(hostile.line), std::string::npos) << hostile.what << ": " << error;
        EXPECT_TRUE(contents.entries.empty()) << hostile.what;
        EXPECT_EQ(error.find('\n'), std::string::npos) << hostile.what;
    }
}

TEST(ZipReader, FilesThatInflatePastTheirBoundTogetherAreRefused) {
    std::vector<ZipTestEntry> entries;
    for (char c = 'a'; c <= 'e'; ++c) {
        entries.push_back({std::string("assets/") + c + ".wav", std::string(13 << 20, c)});
    }
    GameFileContents contents;
    std::string error;
    EXPECT_FALSE(Read(ZipBytes(entries), contents, error));
    EXPECT_EQ(error, "entry 'assets/e.wav': the files would inflate to more than 64 MiB");
}

TEST(ZipReader, MoreEntriesThanTheBoundAreRefused) {
    std::vector<ZipTestEntry> entries;
    for (size_t i = 0; i <= kMaxGameFileEntries; ++i) {
        entries.push_back({"assets/" + std::to_string(i), ""});
    }
    GameFileContents contents;
    std::string error;
    EXPECT_FALSE(Read(ZipBytes(entries), contents, error));
    EXPECT_EQ(error, "the zip holds 1025 entries, more than 1024");
}

TEST(ZipReader, WhatIsNotAZipIsRefused) {
    const std::vector<std::string> notZips = {"", "PK\003\004 cut", std::string(100, '\0')};
    for (const std::string& bytes : notZips) {
        GameFileContents contents;
        std::string error;
        EXPECT_FALSE(Read(bytes, contents, error));
        EXPECT_EQ(error, "not a zip file (no central directory at its end)");
    }
    std::string cut = ZipBytes({{"assets/map.dat", "level"}});
    cut.erase(10, 20);
    GameFileContents contents;
    std::string error;
    EXPECT_FALSE(Read(cut, contents, error));
}

}  // namespace
