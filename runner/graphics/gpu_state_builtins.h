// The GPU state built-ins (gpu_get_* and gpu_set_*, the state stack and the ds_map copies of
// the whole state), and the registration of the matrix, lighting and GPU state family.
#pragma once

#include <cstdint>

#include "runner/script/value/rvalue.h"

class QZObjectBase;

// Registers the family; the stack, GPU state and lighting rows only for data of the second
// feature set (which also starts the draw colour white).
void Matrix_RegisterFunctions();
// The same choice made by the caller (tests).
void Matrix_RegisterFunctionsFor(bool secondFeatureSet);

#define GPU_BUILTIN(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
GPU_BUILTIN(F_GpuSetBlendenable);
GPU_BUILTIN(F_GpuSetDepth);
GPU_BUILTIN(F_GpuSetZtestenable);
GPU_BUILTIN(F_GpuSetZfunc);
GPU_BUILTIN(F_GpuSetZwriteenable);
GPU_BUILTIN(F_GpuSetFog);
GPU_BUILTIN(F_GpuSetCullmode);
GPU_BUILTIN(F_GpuSetBlendmode);
GPU_BUILTIN(F_GpuSetBlendmodeExt);
GPU_BUILTIN(F_GpuSetBlendmodeExtSepalpha);
GPU_BUILTIN(F_GpuSetColourwriteenable);
GPU_BUILTIN(F_GpuSetAlphatestenable);
GPU_BUILTIN(F_GpuSetAlphatestref);
GPU_BUILTIN(F_GpuSetTexfilter);
GPU_BUILTIN(F_GpuSetTexfilterExt);
GPU_BUILTIN(F_GpuSetTexrepeat);
GPU_BUILTIN(F_GpuSetTexrepeatExt);
GPU_BUILTIN(F_GpuSetTexMipFilter);
GPU_BUILTIN(F_GpuSetTexMipFilterExt);
GPU_BUILTIN(F_GpuSetTexMipBias);
GPU_BUILTIN(F_GpuSetTexMipBiasExt);
GPU_BUILTIN(F_GpuSetTexMinMip);
GPU_BUILTIN(F_GpuSetTexMinMipExt);
GPU_BUILTIN(F_GpuSetTexMaxMip);
GPU_BUILTIN(F_GpuSetTexMaxMipExt);
GPU_BUILTIN(F_GpuSetTexMaxAniso);
GPU_BUILTIN(F_GpuSetTexMaxAnisoExt);
GPU_BUILTIN(F_GpuSetTexMipEnable);
GPU_BUILTIN(F_GpuSetTexMipEnableExt);
GPU_BUILTIN(F_GpuGetBlendenable);
GPU_BUILTIN(F_GpuGetDepth);
GPU_BUILTIN(F_GpuGetZtestenable);
GPU_BUILTIN(F_GpuGetZfunc);
GPU_BUILTIN(F_GpuGetZwriteenable);
GPU_BUILTIN(F_GpuGetFog);
GPU_BUILTIN(F_GpuGetCullmode);
GPU_BUILTIN(F_GpuGetBlendmode);
GPU_BUILTIN(F_GpuGetBlendmodeExt);
GPU_BUILTIN(F_GpuGetBlendmodeExtSepalpha);
GPU_BUILTIN(F_GpuGetBlendmodeSrc);
GPU_BUILTIN(F_GpuGetBlendmodeDest);
GPU_BUILTIN(F_GpuGetBlendmodeSrcalpha);
GPU_BUILTIN(F_GpuGetBlendmodeDestalpha);
GPU_BUILTIN(F_GpuGetColourwriteenable);
GPU_BUILTIN(F_GpuGetAlphatestenable);
GPU_BUILTIN(F_GpuGetAlphatestref);
GPU_BUILTIN(F_GpuGetTexfilter);
GPU_BUILTIN(F_GpuGetTexfilterExt);
GPU_BUILTIN(F_GpuGetTexrepeat);
GPU_BUILTIN(F_GpuGetTexrepeatExt);
GPU_BUILTIN(F_GpuGetTexMipFilter);
GPU_BUILTIN(F_GpuGetTexMipFilterExt);
GPU_BUILTIN(F_GpuGetTexMipBias);
GPU_BUILTIN(F_GpuGetTexMipBiasExt);
GPU_BUILTIN(F_GpuGetTexMinMip);
GPU_BUILTIN(F_GpuGetTexMinMipExt);
GPU_BUILTIN(F_GpuGetTexMaxMip);
GPU_BUILTIN(F_GpuGetTexMaxMipExt);
GPU_BUILTIN(F_GpuGetTexMaxAniso);
GPU_BUILTIN(F_GpuGetTexMaxAnisoExt);
GPU_BUILTIN(F_GpuGetTexMipEnable);
GPU_BUILTIN(F_GpuGetTexMipEnableExt);
GPU_BUILTIN(F_GpuPushState);
GPU_BUILTIN(F_GpuPopState);
GPU_BUILTIN(F_GpuGetState);
GPU_BUILTIN(F_GpuSetState);
GPU_BUILTIN(F_DrawFlush);
GPU_BUILTIN(F_DrawTextureFlush);
#undef GPU_BUILTIN
