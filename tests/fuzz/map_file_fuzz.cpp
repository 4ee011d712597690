// map_file_fuzz.cpp -- feeds arbitrary bytes to the level loader as the map file
#include <cstddef>
#include <cstdint>

#include "core/engine_state.h"
#include "tests/fuzz/memory_file.h"
#include "world/map_file.h"
#include "world/map_grid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PlayerState = kInitialPlayerState;
    SceneColors = kInitialSceneColors;
    spriteCount = kInitialSpriteCount;
    SetMemoryFile(mapPath, data, size);
    const int32_t result = LoadMapFile();
    CheckMemoryFileClosed();
    const bool sane = (result == 0 || result == 1) && PlayerState.angle >= 0 &&
                      PlayerState.angle < kAngleCount && spriteCount >= 0 &&
                      spriteCount <= kMaxSprites && SceneColors.ceilingColor != 0 &&
                      SceneColors.floorColor != 0 && (result == 1 || spriteCount == 0);
    if (!sane) {
        __builtin_trap();
    }
    return 0;
}
