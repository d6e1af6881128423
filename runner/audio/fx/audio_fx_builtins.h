// The bus and effect built-ins (audio_bus_create, audio_bus_get_emitters,
// audio_bus_clear_emitters, audio_effect_create), in their registration order, for the audio
// family's registrar to add where the bus and effect rows belong.
#pragma once

#include <cstdint>

#include "runner/script/registry/function_registry.h"

extern const BuiltinFunctionEntry kAudioFxBuiltins[];
extern const int32_t kAudioFxBuiltinCount;

void F_AudioBusCreate(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_AudioBusGetEmitters(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_AudioBusClearEmitters(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_AudioEffectCreate(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
