// level_words.cpp -- the compass words of a start facing
#include "tools/level/level_words.h"

namespace {

struct CompassPoint {
    std::string_view word;
    int32_t angle;
};

// Each step adds 64, an eighth of the full turn.
constexpr CompassPoint kCompass[] = {
    {"east", 0},   {"southeast", 64},  {"south", 128}, {"southwest", 192},
    {"west", 256}, {"northwest", 320}, {"north", 384}, {"northeast", 448},
};

}  // namespace

// Words must match exactly, including case. -1 cannot be mistaken for an angle, since the table
// starts at 0.
int32_t CompassAngle(std::string_view word) {
    for (const CompassPoint& compass : kCompass) {
        if (compass.word == word) {
            return compass.angle;
        }
    }
    return -1;
}

// There is no rounding to the nearest point: 65 gives an empty view, and the level writer then
// falls back to the number.
std::string_view CompassWord(int32_t angle) {
    for (const CompassPoint& compass : kCompass) {
        if (compass.angle == angle) {
            return compass.word;
        }
    }
    return {};
}
