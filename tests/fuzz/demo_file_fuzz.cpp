// demo_file_fuzz.cpp -- feeds arbitrary bytes to the demo reader and the demo header reader: what
// they give is bounded, the whole-text parse and the frame-by-frame reader agree, and the frames
// written back as lines read back the same
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "player/demo_file.h"
#include "player/demo_header.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

DemoHeaderRecord Header;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    size_t count = 0;
    DemoParseError error{};
    const bool parsed = ParseDemoText(text, size, nullptr, 0, count, error);
    if (!parsed) {
        Check(error.reason != nullptr && error.line >= 1 && error.column >= 1 &&
              error.wordLength >= 1 && error.wordOffset + error.wordLength <= size);
    }

    std::vector<DemoFrame> frames;
    DemoReader reader;
    StartDemoReader(text, size, reader);
    DemoFrame frame = kDemoNoKeys;
    DemoParseError readError{};
    while (ReadDemoFrame(reader, frame, readError)) {
        Check(reader.at <= size + 1);
        frames.push_back(frame);
    }
    Check(frames.size() == count && (readError.reason == nullptr) == parsed);

    // Every frame as the shortest line after the one before it, and back.
    std::string written;
    DemoFrame previous = kDemoNoKeys;
    for (const DemoFrame& each : frames) {
        char line[kDemoLineCapacity];
        const size_t length = FormatDemoLine(each, previous, line);
        Check(length >= 1 && length <= kDemoLineCapacity && line[length - 1] == '\n');
        written.append(line, length);
        previous = each;
    }
    std::vector<DemoFrame> back(frames.size() + 1);
    size_t backCount = 0;
    Check(ParseDemoText(written.data(), written.size(), back.data(), back.size(), backCount, error));
    Check(backCount == frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        Check(back[i] == frames[i]);
    }

    ParseDemoHeader(text, size, Header);
    for (int32_t field = 0; field < kDemoHeaderFieldCount; ++field) {
        const char* value = Header.values[field];
        const size_t length = strnlen(value, kDemoHeaderValueCapacity);
        Check(length < kDemoHeaderValueCapacity && (Header.present[field] != 0 || length == 0));
        for (size_t i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(value[i]);
            Check(c >= 0x20 && c != 0x7F);
        }
    }
    return 0;
}
