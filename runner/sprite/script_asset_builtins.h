// The script asset built-ins: whether a script exists, its name, and calling a script or a
// built-in through a value, with all or a window of an array's elements as its arguments.
#pragma once

#include <cstdint>

class QZObjectBase;
struct RValue;

#define SCRIPT_ASSET_BUILTIN(name) void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
SCRIPT_ASSET_BUILTIN(F_ScriptExists);
SCRIPT_ASSET_BUILTIN(F_ScriptGetName);
SCRIPT_ASSET_BUILTIN(F_ScriptExecute);
SCRIPT_ASSET_BUILTIN(F_ScriptExecuteExt);
#undef SCRIPT_ASSET_BUILTIN

// Appends the four rows in their fixed order.
void ScriptAsset_RegisterFunctions();
