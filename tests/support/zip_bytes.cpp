// zip_bytes.cpp -- zip files for tests: headers written field by field, data deflated by zlib
#include "tests/support/zip_bytes.h"

#include <zlib.h>

namespace {

// Builds a zip file in memory, with numbers written low byte first. FieldsOf settles the method,
// sizes and CRC once, and LocalRecord and PutCentral both write from that result, so the two
// headers differ only where an entry asks for it. ZipBytes appends local records to the output
// while it gathers central headers in a second string, because each of those needs the offset of a
// local record. The central directory and its end record follow once all entries are placed.
void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

// What both headers of an entry say.
struct EntryFields {
    uint16_t method;
    uint32_t crc;
    // Always the true length of data; an entry can override the uncompressed size but not this
    // one.
    uint32_t compressedSize;
    uint32_t size;
    std::string data;  // as stored
};

EntryFields FieldsOf(const ZipTestEntry& entry, const std::string& data) {
    EntryFields fields{};
    fields.method = entry.method;
    // Any method other than 8 goes into the headers as given, over data left as it is.
    fields.data = entry.method == 8 ? RawDeflate(data) : data;
    // The CRC is taken over the data before deflating, as zip defines it. An override of 0 still
    // counts, since only negative values mean none.
    fields.crc = entry.centralCrc >= 0
                     ? static_cast<uint32_t>(entry.centralCrc)
                     : static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                                   static_cast<uInt>(data.size())));
    fields.compressedSize = static_cast<uint32_t>(fields.data.size());
    fields.size = entry.centralSize >= 0 ? static_cast<uint32_t>(entry.centralSize)
                                         : static_cast<uint32_t>(data.size());
    return fields;
}

std::string LocalRecord(const ZipTestEntry& entry, const EntryFields& fields) {
    // Only the local header uses localName; the central one keeps entry.name, so the two can
    // disagree.
    const std::string& name = entry.localName.empty() ? entry.name : entry.localName;
    std::string out;
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, entry.flags);
    Put16(out, entry.localMethod >= 0 ? static_cast<uint32_t>(entry.localMethod) : fields.method);
    Put32(out, 0);  // time and date
    Put32(out, fields.crc);
    Put32(out, fields.compressedSize);
    Put32(out, fields.size);
    Put16(out, static_cast<uint32_t>(name.size()));
    // No extra field, so the data starts 30 bytes plus the name's length after the record's start.
    Put16(out, 0);
    return out + name + fields.data;
}

void PutCentral(std::string& central, const ZipTestEntry& entry, const EntryFields& fields,
                uint32_t offset) {
    Put32(central, 0x02014b50);
    Put16(central, 20);
    Put16(central, 20);
    Put16(central, entry.flags);
    Put16(central, fields.method);
    Put32(central, 0);
    Put32(central, fields.crc);
    Put32(central, fields.compressedSize);
    Put32(central, fields.size);
    Put16(central, static_cast<uint32_t>(entry.name.size()));
    Put16(central, 0);  // extra
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    Put32(central, 0);  // external attributes
    Put32(central, offset);
    central += entry.name;
}

}  // namespace

std::string RawDeflate(const std::string& data) {
    z_stream stream{};
    // Negative window bits ask zlib for a bare deflate stream with a 32 KB window, without the
    // zlib header and checksum, which is the form a zip entry holds.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case, so a single deflate call with Z_FINISH can end the stream; the
    // string is cut to the real length afterwards.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string ZipBytes(const std::vector<ZipTestEntry>& entries) {
    std::string out;
    std::string central;
    uint32_t previousOffset = 0;
    uint32_t nestedOffset = 0;  // where the entry held by the one before starts, 0 for none
    for (size_t i = 0; i < entries.size(); ++i) {
        const ZipTestEntry& entry = entries[i];
        const uint32_t here = static_cast<uint32_t>(out.size());
        // This entry's local record already lies inside the data of the one before, so it gets a
        // central header only. Its own holdsNext and sharePrevious have no effect here.
        if (nestedOffset != 0) {
            PutCentral(central, entry, FieldsOf(entry, entry.data), nestedOffset);
            nestedOffset = 0;
            continue;
        }
        std::string data = entry.data;
        if (entry.holdsNext && i + 1 < entries.size()) {
            // The holder must have method 0: deflated, its data would no longer show the nested
            // header at the offset worked out below.
            data = LocalRecord(entries[i + 1], FieldsOf(entries[i + 1], entries[i + 1].data));
        }
        const EntryFields fields = FieldsOf(entry, data);
        const std::string local = LocalRecord(entry, fields);
        if (entry.holdsNext) {
            // Local record less data leaves header and name. A holder named "a" at offset 0 gives
            // 30 + 1 = 31, so a real nested offset is never 0.
            nestedOffset = here + static_cast<uint32_t>(local.size() - fields.data.size());
        }
        // The record is still written at here even when the central header points back. In a run
        // of sharing entries each points at the one just before, not at the first.
        PutCentral(central, entry, fields, entry.sharePrevious ? previousOffset : here);
        previousOffset = here;
        out += local;
    }
    // Taken before the directory is appended, as the end record needs its start.
    const uint32_t centralOffset = static_cast<uint32_t>(out.size());
    out += central;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    // Entries on this disk, then in total; nested entries count too, as each has a central header.
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}
