// Binding the packages' functions to native libraries (native_library.h; the same trust boundary
// applies), handing each library that exports the extension initialiser the runner interface,
// running the files' initialisation and finalisation functions, and calling a function by id
// for the script runtime.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

// The pre-pass reader: EXTN_Load over the loaded image, then Extension_LoadAll.
bool Extension_ReadChunk(const uint8_t* body, uint32_t length);
// Binds every native function (packages other than the runner's own), and hands each library
// that exports the extension initialiser the runner interface table.
void Extension_LoadAll();
// Runs every file's initialisation (finalisation) function: a compiled script
// "zvs_Script_<name>" first, else the package's function of that name. False after raising
// the error when neither exists or a script fails.
bool Extension_Initialize();
bool Extension_Finalize();
// False for an id outside the tables or unbound; runs the native call otherwise.
bool Extension_CallByIndex(QZObjectBase* self, QZObjectBase* other, int32_t id, int32_t argc, RValue* args,
                           RValue* result);
// Fills the function lookup and call seams of the script runtime.
void Extension_Install();
