// The surface, surface drawing, screen capture and texture built-ins. The routines are listed in
// the graphics family's registration table; they check and convert arguments and call the
// surface table (surface.h), the PNG writer (png_write.h) and the texture pages.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

#define SURFACE_ROUTINE(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
SURFACE_ROUTINE(F_SurfaceCreate);
SURFACE_ROUTINE(F_SurfaceCreateExt);
SURFACE_ROUTINE(F_SurfaceFormatIsSupported);
SURFACE_ROUTINE(F_SurfaceGetFormat);
SURFACE_ROUTINE(F_SurfaceResize);
SURFACE_ROUTINE(F_SurfaceFree);
SURFACE_ROUTINE(F_SurfaceExists);
SURFACE_ROUTINE(F_SurfaceGetWidth);
SURFACE_ROUTINE(F_SurfaceGetHeight);
SURFACE_ROUTINE(F_SurfaceGetTexture);
SURFACE_ROUTINE(F_SurfaceGetTarget);
SURFACE_ROUTINE(F_SurfaceSetTarget);
SURFACE_ROUTINE(F_SurfaceGetTargetExt);
SURFACE_ROUTINE(F_SurfaceSetTargetExt);
SURFACE_ROUTINE(F_SurfaceResetTarget);
SURFACE_ROUTINE(F_SurfaceDepthDisable);
SURFACE_ROUTINE(F_SurfaceGetDepthDisable);
SURFACE_ROUTINE(F_DrawSurface);
SURFACE_ROUTINE(F_DrawSurfaceExt);
SURFACE_ROUTINE(F_DrawSurfaceStretched);
SURFACE_ROUTINE(F_DrawSurfaceStretchedExt);
SURFACE_ROUTINE(F_DrawSurfacePart);
SURFACE_ROUTINE(F_DrawSurfacePartExt);
SURFACE_ROUTINE(F_DrawSurfaceGeneral);
SURFACE_ROUTINE(F_DrawSurfaceTiled);
SURFACE_ROUTINE(F_DrawSurfaceTiledExt);
SURFACE_ROUTINE(F_SurfaceSave);
SURFACE_ROUTINE(F_SurfaceSavePart);
SURFACE_ROUTINE(F_SurfaceGetpixel);
SURFACE_ROUTINE(F_SurfaceGetpixelExt);
SURFACE_ROUTINE(F_SurfaceCopy);
SURFACE_ROUTINE(F_SurfaceCopyPart);
SURFACE_ROUTINE(F_ScreenSave);
SURFACE_ROUTINE(F_ScreenSavePart);
#undef SURFACE_ROUTINE

// surface_set_target for compiled scripts: its success.
bool Surface_SetTarget(int32_t surface);

// The application surface's pending size after surface_resize on it; false when none is
// pending (the room drawing applies it at the next frame and clears it).
bool Surface_TakePendingAppResize(int32_t* width, int32_t* height);
