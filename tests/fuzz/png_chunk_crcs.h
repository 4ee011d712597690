// png_chunk_crcs.h -- lets the PNG fuzzers' mutations reach past the chunk CRC check
#pragma once

#include <string>
#include <string_view>

// `bytes` with the CRC of every whole chunk after the signature recomputed, so that a mutated
// chunk is judged by its content; bytes past the last whole chunk stay as they are.
std::string WithChunkCrcsFixed(std::string_view bytes);
