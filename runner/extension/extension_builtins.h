// The extension_* built-ins: whether a package exists, its version and its options. The misc
// family takes them by name.
#pragma once

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_ExtensionExists);
BUILTIN(F_ExtensionGetVersion);
BUILTIN(F_ExtensionGetOptions);
BUILTIN(F_ExtensionGetOptionCount);
BUILTIN(F_ExtensionGetOptionNames);
BUILTIN(F_ExtensionGetOptionValue);

// The rows, with the counts the misc family registers them with.
extern const BuiltinFunctionEntry kExtensionBuiltins[6];
