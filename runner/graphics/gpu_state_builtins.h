// The GPU state built-ins (gpu_get_* and gpu_set_*, the state stack and the ds_map copies of
// the whole state), and the registration of the matrix, lighting and GPU state family.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

// Registers the family; the stack, GPU state and lighting rows only for data of the second
// feature set (which also starts the draw colour white).
void Matrix_RegisterFunctions();
// The same choice made by the caller (tests).
void Matrix_RegisterFunctionsFor(bool secondFeatureSet);

BUILTIN(F_GpuSetBlendenable);
BUILTIN(F_GpuSetDepth);
BUILTIN(F_GpuSetZtestenable);
BUILTIN(F_GpuSetZfunc);
BUILTIN(F_GpuSetZwriteenable);
BUILTIN(F_GpuSetFog);
BUILTIN(F_GpuSetCullmode);
BUILTIN(F_GpuSetBlendmode);
BUILTIN(F_GpuSetBlendmodeExt);
BUILTIN(F_GpuSetBlendmodeExtSepalpha);
BUILTIN(F_GpuSetColourwriteenable);
BUILTIN(F_GpuSetAlphatestenable);
BUILTIN(F_GpuSetAlphatestref);
BUILTIN(F_GpuSetTexfilter);
BUILTIN(F_GpuSetTexfilterExt);
BUILTIN(F_GpuSetTexrepeat);
BUILTIN(F_GpuSetTexrepeatExt);
BUILTIN(F_GpuSetTexMipFilter);
BUILTIN(F_GpuSetTexMipFilterExt);
BUILTIN(F_GpuSetTexMipBias);
BUILTIN(F_GpuSetTexMipBiasExt);
BUILTIN(F_GpuSetTexMinMip);
BUILTIN(F_GpuSetTexMinMipExt);
BUILTIN(F_GpuSetTexMaxMip);
BUILTIN(F_GpuSetTexMaxMipExt);
BUILTIN(F_GpuSetTexMaxAniso);
BUILTIN(F_GpuSetTexMaxAnisoExt);
BUILTIN(F_GpuSetTexMipEnable);
BUILTIN(F_GpuSetTexMipEnableExt);
BUILTIN(F_GpuGetBlendenable);
BUILTIN(F_GpuGetDepth);
BUILTIN(F_GpuGetZtestenable);
BUILTIN(F_GpuGetZfunc);
BUILTIN(F_GpuGetZwriteenable);
BUILTIN(F_GpuGetFog);
BUILTIN(F_GpuGetCullmode);
BUILTIN(F_GpuGetBlendmode);
BUILTIN(F_GpuGetBlendmodeExt);
BUILTIN(F_GpuGetBlendmodeExtSepalpha);
BUILTIN(F_GpuGetBlendmodeSrc);
BUILTIN(F_GpuGetBlendmodeDest);
BUILTIN(F_GpuGetBlendmodeSrcalpha);
BUILTIN(F_GpuGetBlendmodeDestalpha);
BUILTIN(F_GpuGetColourwriteenable);
BUILTIN(F_GpuGetAlphatestenable);
BUILTIN(F_GpuGetAlphatestref);
BUILTIN(F_GpuGetTexfilter);
BUILTIN(F_GpuGetTexfilterExt);
BUILTIN(F_GpuGetTexrepeat);
BUILTIN(F_GpuGetTexrepeatExt);
BUILTIN(F_GpuGetTexMipFilter);
BUILTIN(F_GpuGetTexMipFilterExt);
BUILTIN(F_GpuGetTexMipBias);
BUILTIN(F_GpuGetTexMipBiasExt);
BUILTIN(F_GpuGetTexMinMip);
BUILTIN(F_GpuGetTexMinMipExt);
BUILTIN(F_GpuGetTexMaxMip);
BUILTIN(F_GpuGetTexMaxMipExt);
BUILTIN(F_GpuGetTexMaxAniso);
BUILTIN(F_GpuGetTexMaxAnisoExt);
BUILTIN(F_GpuGetTexMipEnable);
BUILTIN(F_GpuGetTexMipEnableExt);
BUILTIN(F_GpuPushState);
BUILTIN(F_GpuPopState);
BUILTIN(F_GpuGetState);
BUILTIN(F_GpuSetState);
BUILTIN(F_DrawFlush);
BUILTIN(F_DrawTextureFlush);
