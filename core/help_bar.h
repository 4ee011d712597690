// help_bar.h -- the lines of the HUD's help bar: the specified ones, or lines naming other bindings
#pragma once

#include <cstdint>

// The glyphs that fit on the bar after its left margin, and room for them with the zero.
inline constexpr int32_t kHelpLineGlyphs = 38;
inline constexpr int32_t kHelpLineCapacity = kHelpLineGlyphs + 1;

struct HelpBarRecord {
    // 0: the bar shows helpLine1 and helpLine2; 1: the lines below, which name the bound keys.
    uint8_t named;
    char line1[kHelpLineCapacity];
    char line2[kHelpLineCapacity];
};

inline constexpr HelpBarRecord kInitialHelpBar{0, {}, {}};

extern HelpBarRecord HelpBar;

// The line the bar shows first (0) or second (1).
const char* HelpBarLine(int32_t line);
