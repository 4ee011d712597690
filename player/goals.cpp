// goals.cpp -- takes what the player walks up to and notes the exit, once per played frame
#include "player/goals.h"

#include "core/engine_state.h"
#include "world/level_goals.h"
#include "world/map_file.h"

namespace {

// The squared distance in 64 bits: positions far apart never wrap into reach.
bool WithinReach(const SpriteRecord& sprite) {
    const int64_t dx = static_cast<int64_t>(sprite.x) - PlayerState.x;
    const int64_t dy = static_cast<int64_t>(sprite.y) - PlayerState.y;
    return dx * dx + dy * dy <= int64_t{kItemReach} * kItemReach;
}

uint8_t KeyBitOf(uint8_t kind) {
    if (kind == kSpriteGoldKey) {
        return kGoldKeyBit;
    }
    return kind == kSpriteSilverKey ? kSilverKeyBit : uint8_t{0};
}

}  // namespace

void UpdateGoals() {
    ++LevelProgress.frames;
    for (int32_t i = 0; i < spriteCount; ++i) {
        const uint8_t kind = SpriteKindOf(i);
        if (kind == kSpriteScenery || LevelProgress.taken[i] != 0 || !WithinReach(SpriteList[i])) {
            continue;
        }
        LevelProgress.taken[i] = 1;
        ++LevelProgress.itemsTaken;
        LevelProgress.keysHeld = static_cast<uint8_t>(LevelProgress.keysHeld | KeyBitOf(kind));
    }
    if (CellMarkAt(PlayerState.x >> kCellShift, PlayerState.y >> kCellShift) == kMarkExit) {
        LevelProgress.exitReached = 1;
    }
}
