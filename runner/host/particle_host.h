// The particle module's place in the run: its seams, its update as the frame's last update phase,
// the relayering after each pass, room changes, the built-in shape images and its release.
#pragma once

void ParticleHost_Install();
