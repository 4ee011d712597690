// help_bar.cpp -- the help bar's lines at their initial values, and which of them the HUD shows
#include "core/help_bar.h"

#include "core/engine_state.h"

HelpBarRecord HelpBar = kInitialHelpBar;

const char* HelpBarLine(int32_t line) {
    if (HelpBar.named == 0) {
        return line == 0 ? helpLine1 : helpLine2;
    }
    return line == 0 ? HelpBar.line1 : HelpBar.line2;
}
