// A counter that moves whenever a sprite may have become a skeleton sprite: a sprite added,
// deleted or given new data, or the table loaded or emptied. Whoever asked whether a sprite is a
// skeleton need not ask again while it stands still (instances ask once per sprite, not per move).
#pragma once

#include <cstdint>

extern uint32_t g_SpriteSkeletonEpoch;
