// Fills the seams through which lower layers reach sprites: the collision geometry's mask
// tests, the asset tables, timelines and the texture built-ins' placeholder sprite.
#pragma once

void HostSprites_Install();
// The tile tests of the tilemap collisions, by the sprite module's per-pixel rules (part of the
// above; on its own for worlds that fake the other sprite seams).
void HostSprites_InstallTileTests();
