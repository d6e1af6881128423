// The built-ins that trade in bus and effect structs: the emitter's bus, audio_bus_create,
// audio_bus_get_emitters, audio_bus_clear_emitters and audio_effect_create. The audio family
// registers them in their places.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_AudioEmitterGetBus);
BUILTIN(F_AudioEmitterBus);
BUILTIN(F_AudioBusCreate);
BUILTIN(F_AudioBusGetEmitters);
BUILTIN(F_AudioBusClearEmitters);
BUILTIN(F_AudioEffectCreate);
