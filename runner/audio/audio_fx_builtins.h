// The built-ins that trade in bus and effect structs: the emitter's bus, audio_bus_create,
// audio_bus_get_emitters, audio_bus_clear_emitters and audio_effect_create. The audio family
// registers them in their places.
#pragma once

#include <cstdint>

#include "runner/script/registry/function_registry.h"

void F_AudioEmitterGetBus(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_AudioEmitterBus(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_AudioBusCreate(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_AudioBusGetEmitters(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_AudioBusClearEmitters(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_AudioEffectCreate(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
