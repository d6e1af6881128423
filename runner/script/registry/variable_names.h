// Variable names and their ids: the registry is variable_registry.h.
#pragma once

#include "runner/script/registry/variable_registry.h"

constexpr int32_t VARIABLE_DYNAMIC_ID_BASE = kNamedVariableBase;
