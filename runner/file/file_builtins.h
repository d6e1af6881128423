// The file family of built-ins: text and binary files by number, the file system, file names,
// environment and parameters, INI files, JSON and CSV; their registration and shutdown.
#pragma once

#include <cstdint>

#include "runner/script/registry/function_registry.h"

struct RValue;
class QZObjectBase;

// Clears both file tables and appends the family's built-ins to the function table in their
// fixed order.
void File_RegisterFunctions();
// Closes every binary file (writing back those open for writing) and frees the slot names.
// Text files still open are not written, nor is the open INI file: both are let go.
void File_Shutdown();
// A higher layer's routine for a name of the family's table (the HTTP built-ins); registration
// uses it in that name's place.
void File_ProvideRoutine(const char* name, BuiltinRoutine routine);
// Fills the file family's registration slot (run once at start-up).
void File_Install();

// Entries that compiled code calls directly.
// The body of keyboard_check: key 0 is true while no key 0..255 is held, key 1 while any is,
// keys 2..255 their own held state, any other code false.
bool Input_KeyboardCheck(int32_t key);
int32_t Parameter_GetCount();
// A copy of parameter `index` (the caller frees it with free), or null out of range.
char* Parameter_GetString(int32_t index);
void Ini_Open(const char* name);
double Ini_ReadReal(const char* section, const char* key, double defaultValue);
void Ini_WriteReal(const char* section, const char* key, double value);
