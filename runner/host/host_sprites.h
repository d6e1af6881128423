// Fills the seams through which lower layers reach sprites: the collision geometry's mask
// tests and the start-up and release steps.
#pragma once

void HostSprites_Install();
