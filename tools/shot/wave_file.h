// wave_file.h -- 16-bit PCM samples as the bytes of a WAVE file
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The RIFF header (44 bytes: "RIFF", "WAVE", a 16-byte "fmt " chunk, "data") and the samples,
// little-endian, `channels` interleaved at `rate` frames a second.
std::string WaveFileBytes(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate);
