// zip_writer.h -- writes a game file: named files into zip bytes, the same bytes for the same files
#pragma once

#include <string>
#include <vector>

struct ZipFileToWrite {
    std::string name;  // '/' between folders
    std::string bytes;
};

// The zip of `files` in their order, each deflated, with the same date on every entry so that
// the same files give the same bytes. False with `error` when the
// zip library refuses.
bool WriteZipBytes(const std::vector<ZipFileToWrite>& files, std::string& zip, std::string& error);
