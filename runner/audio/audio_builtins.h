// The audio built-ins and their registration in their fixed order.
#pragma once

#include "runner/script/registry/function_registry.h"

void Audio_RegisterBuiltins();
// Puts the family's registrar in its slot of the start-up registration.
void Audio_InstallBuiltins();
