// hud.h -- the heads-up display over the finished 3D picture: title, frame rate, help, minimap
#pragma once

#include <cstdint>

// What the player chose to see beyond the specified HUD; all off at the start.
struct HudOptionsRecord {
    uint8_t timer;  // the level's running time beside the frame rate
};

inline constexpr HudOptionsRecord kInitialHudOptions{0};
extern HudOptionsRecord HudOptions;

// Title, frame rate, the running time (when switched on), items and keys held (in a level with items), help bar and its two lines,
// then the minimap; later steps cover earlier ones.
void DrawHud();
// The map grid at 2 pixels per cell in the top-right corner, the player and the facing pixel;
// draws nothing while the minimap is switched off.
void DrawMinimap();
