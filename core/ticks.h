// ticks.h -- differences of the 32-bit millisecond tick count, which wraps
#pragma once

#include <cstdint>

// The milliseconds from tick `then` to tick `now`. Tick differences wrap modulo 2^32 and are read
// as signed, so the wrap of the tick count neither stalls nor rushes anything.
int32_t TicksSince(uint32_t now, uint32_t then);
