// The shader built-ins: setting and resetting the shader, uniform and sampler look-ups, the
// uniform setters, texture stages and texel sizes.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_ShaderSet);
BUILTIN(F_ShaderReset);

// Registers the eighteen built-ins, in their fixed order.
void Shader_RegisterFunctions();
// Fills the shader slot of the start-up registration.
void Shader_Install();
