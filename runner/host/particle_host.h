// The particle module's seams: the frame clock it steps by, the built-in shape images, and the
// one-call effects it registers. (The frame, room changes and release call it directly.)
#pragma once

void ParticleHost_Install();
