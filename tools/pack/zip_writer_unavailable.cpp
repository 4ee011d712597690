// zip_writer_unavailable.cpp -- the Windows build has no minizip and writes no zip
#include "tools/pack/zip_writer.h"

bool WriteZipBytes(const std::vector<ZipFileToWrite>&, std::string& zip, std::string& error) {
    zip.clear();
    error = "this build writes no zip: use the native murvo-pack";
    return false;
}
