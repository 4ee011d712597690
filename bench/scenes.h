// scenes.h -- the three fixed scenes every benchmark and instruction count measures
#pragma once

#include <cstdint>

// Start: the built-in level from its start pose. Near wall: eight units from the border, every
// column a full-height slice. Sprites: 32 half-size sprites in view, overdrawing one another.
enum class BenchScene : int32_t {
    kStart = 0,
    kNearWall = 1,
    kSprites = 2,
};

// The scene of a name on a command line: "start", "near_wall" or "sprites_32"; false when name is
// none of them.
bool ParseBenchScene(const char* name, BenchScene& scene);

// Texels the sprite pass reads in the current frame: the rows of every sprite column that no
// nearer wall hides, counted from the sprites' geometry after a frame has been drawn.
int64_t CountDrawnSpriteTexels();

// Puts the player and the sprite list in place; the built-in level must already be loaded.
void PlaceBenchScene(BenchScene scene);
