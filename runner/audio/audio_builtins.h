// The audio built-ins and their registration in their fixed order.
#pragma once

#include "runner/script/registry/function_registry.h"

// The bus and effect built-ins and the emitter's bus pair (audio_emitter_get_bus,
// audio_emitter_bus, audio_bus_create, audio_effect_create, audio_bus_get_emitters,
// audio_bus_clear_emitters) trade in script structs that the effects half owns: it hands their
// routines in by name before the family registers. A name never handed in still takes its place
// in the table, answering undefined, so the indices after it stay put.
void Audio_ProvideRoutine(const char* name, BuiltinRoutine routine);
void Audio_ClearProvidedRoutines();

void Audio_RegisterBuiltins();
// Puts the family's registrar in its slot of the start-up registration.
void Audio_InstallBuiltins();
