// Layer effects and the one-call particle effects joined to the frame loop, room changes, room
// drawing and the data file's "FEDS" chunk.
#pragma once

void HostEffects_Install();
