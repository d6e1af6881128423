/*
 * Points two global registrar slots at their registration functions; neither function is called
 * here.
 */
#include "runner/builtin/builtin_install.h"

#include "runner/builtin/general_registration.h"
#include "runner/builtin/misc_registration.h"
#include "runner/script/registry/function_registry.h"

void Builtin_Install() {
    g_Registrar_Math = General_RegisterFunctions;
    g_Registrar_Misc = Misc_RegisterFunctions;
}
