// zip_bytes.h -- builds zip files byte by byte for tests, honest ones and ones that lie
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One entry and the ways its headers may lie about it. By default it is deflated and every
// field tells the truth.
struct ZipTestEntry {
    ZipTestEntry(std::string entryName, std::string entryData)
        : name(std::move(entryName)), data(std::move(entryData)) {}

    std::string name;
    std::string data;
    uint16_t method = 8;               // 0 stored, 8 deflate, anything else as written
    uint16_t flags = 0;                // general purpose bits, in both headers
    std::string localName;             // the local header's name when not empty
    int64_t centralSize = -1;          // the uncompressed size the headers give, when not negative
    int64_t centralCrc = -1;           // the CRC-32 the headers give, when not negative
    int64_t localMethod = -1;          // the local header's method, when not negative
    bool sharePrevious = false;        // the central entry points at the previous entry's bytes
    bool holdsNext = false;            // stored, its data is the next entry's local header and data
};

// The zip: local headers with their data, the central directory, its end record.
std::string ZipBytes(const std::vector<ZipTestEntry>& entries);

// The deflate stream (no zlib header) of `data`.
std::string RawDeflate(const std::string& data);
