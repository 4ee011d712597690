// zip_writer_unavailable.cpp -- the builds without minizip write no game file
#include "tools/pack/zip_writer.h"

bool WriteZipBytes(const std::vector<ZipFileToWrite>&, std::string& zip, std::string& error) {
    zip.clear();
    error = "this build writes no game file: use the native murvo-pack";
    return false;
}
