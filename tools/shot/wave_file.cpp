// wave_file.cpp -- writes the RIFF WAVE header of 16-bit PCM, then the samples
#include "tools/shot/wave_file.h"

namespace {

// Builds the whole file in memory: WaveFileBytes appends the header field by field and then the
// samples, while Put16 and Put32 fix the byte order whatever the machine's own.
constexpr uint32_t kHeaderBytes = 44;
constexpr uint16_t kBitsPerSample = 16;

void Put16(std::string& bytes, uint32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

// Low half first, so 0x12345678 is stored as 78 56 34 12.
void Put32(std::string& bytes, uint32_t value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

}  // namespace

std::string WaveFileBytes(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t frameBytes = channels * (kBitsPerSample / 8u);
    std::string bytes;
    bytes.reserve(kHeaderBytes + dataBytes);
    bytes += "RIFF";
    // Leaves out the tag and this size field: 400 sample bytes give 436.
    Put32(bytes, kHeaderBytes - 8 + dataBytes);
    bytes += "WAVEfmt ";
    Put32(bytes, 16);
    Put16(bytes, 1);  // PCM
    Put16(bytes, channels);
    Put32(bytes, rate);
    // Bytes a second: 48000 stereo frames of 4 bytes give 192000.
    Put32(bytes, rate * frameBytes);
    Put16(bytes, frameBytes);
    Put16(bytes, kBitsPerSample);
    bytes += "data";
    Put32(bytes, dataBytes);
    for (int16_t sample : samples) {
        Put16(bytes, static_cast<uint16_t>(sample));
    }
    return bytes;
}
