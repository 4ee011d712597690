// ticks.cpp -- tick differences by defined wrapping
#include "core/ticks.h"

int32_t TicksSince(uint32_t now, uint32_t then) {
    return static_cast<int32_t>(now - then);
}
