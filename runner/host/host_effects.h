// Layer effects and the one-call particle effects joined to the room drawing, the particle
// engine and the data file's "FEDS" chunk. (The frame and room changes call them directly.)
#pragma once

void HostEffects_Install();
