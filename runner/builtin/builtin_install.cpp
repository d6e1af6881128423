#include "runner/builtin/builtin_install.h"

#include "runner/script/function_registry.h"

void Builtin_Install() {}
