// The graphics family of built-ins: one ordered table of every name (its order fixes the
// indices compiled code calls by), registered by Graphics_RegisterFunctions.
#pragma once

#include "runner/script/code/builtin_kit.h"

void Graphics_RegisterFunctions();
// Puts the graphics and the matrix/GPU-state registrars in their slots and fills the seams the
// drawing built-ins read (start-up).
void GraphicsFunctions_Install();

// draw_enable_drawevent: while off, frames skip drawing the room.
BUILTIN(F_DrawEnableDrawevent);
// draw_path: the path as joined samples in the draw colour.
BUILTIN(F_DrawPath);
