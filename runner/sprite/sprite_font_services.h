// Sprite fonts draw their glyphs as sprite frames: the font module reaches the sprites through
// the seam this fills.
#pragma once

void Sprite_InstallFontServices();
