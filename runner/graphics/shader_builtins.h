// The shader built-ins: setting and resetting the shader, uniform and sampler look-ups, the
// uniform setters, texture stages and texel sizes.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

void F_ShaderSet(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ShaderReset(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);

// Registers the eighteen built-ins, in their fixed order.
void Shader_RegisterFunctions();
// Fills the shader slot of the start-up registration.
void Shader_Install();
