// The surface, surface drawing, screen capture and texture built-ins. The routines are listed in
// the graphics family's registration table; they check and convert arguments and call the
// surface table (surface.h), the PNG writer (png_write.h) and the texture pages.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_SurfaceCreate);
BUILTIN(F_SurfaceCreateExt);
BUILTIN(F_SurfaceFormatIsSupported);
BUILTIN(F_SurfaceGetFormat);
BUILTIN(F_SurfaceResize);
BUILTIN(F_SurfaceFree);
BUILTIN(F_SurfaceExists);
BUILTIN(F_SurfaceGetWidth);
BUILTIN(F_SurfaceGetHeight);
BUILTIN(F_SurfaceGetTexture);
BUILTIN(F_SurfaceGetTarget);
BUILTIN(F_SurfaceSetTarget);
BUILTIN(F_SurfaceGetTargetExt);
BUILTIN(F_SurfaceSetTargetExt);
BUILTIN(F_SurfaceResetTarget);
BUILTIN(F_SurfaceDepthDisable);
BUILTIN(F_SurfaceGetDepthDisable);
BUILTIN(F_DrawSurface);
BUILTIN(F_DrawSurfaceExt);
BUILTIN(F_DrawSurfaceStretched);
BUILTIN(F_DrawSurfaceStretchedExt);
BUILTIN(F_DrawSurfacePart);
BUILTIN(F_DrawSurfacePartExt);
BUILTIN(F_DrawSurfaceGeneral);
BUILTIN(F_DrawSurfaceTiled);
BUILTIN(F_DrawSurfaceTiledExt);
BUILTIN(F_SurfaceSave);
BUILTIN(F_SurfaceSavePart);
BUILTIN(F_SurfaceGetpixel);
BUILTIN(F_SurfaceGetpixelExt);
BUILTIN(F_SurfaceCopy);
BUILTIN(F_SurfaceCopyPart);
BUILTIN(F_ScreenSave);
BUILTIN(F_ScreenSavePart);

// surface_set_target for compiled scripts: its success.
bool Surface_SetTarget(int32_t surface);

// The application surface's pending size after surface_resize on it; false when none is
// pending (the room drawing applies it at the next frame and clears it).
bool Surface_TakePendingAppResize(int32_t* width, int32_t* height);
