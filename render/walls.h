// walls.h -- the wall raycaster: background, one textured wall slice per column, the depth buffer
#pragma once

// Rewrites every Framebuffer pixel and all DepthBuffer entries, then runs the sprite pass.
// Expects the trigonometric tables, the texture bank and a level to be in place.
void RenderWalls();
