// zip_reader_unavailable.cpp -- the builds without minizip (Windows, the browser) read no game file
#include "world/zip_reader.h"

bool ReadGameFile(const uint8_t*, size_t, GameFileContents& contents, std::string& error) {
    contents.entries.clear();
    error = "this build reads no game file: unpack the zip and give its folder";
    return false;
}
