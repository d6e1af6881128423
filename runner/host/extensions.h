// Extension packages declared by the game data ("EXTN"): their files, functions and options,
// the binding of their native functions (native_library.h; the same trust boundary applies),
// the initialisation and finalisation functions, and the extension_* built-ins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RValue;
class QZObjectBase;

struct ExtensionPackage;

struct ExtensionFunction {
    std::string name;          // script-visible
    std::string externalName;  // symbol in the library
    int32_t kind = 0;
    int32_t id = 0;
    int32_t argumentCount = -1;
    int32_t argumentTypes[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};  // 1: text
    int32_t resultType = 2;                                                        // 1: text
    ExtensionPackage* package = nullptr;
};

struct ExtensionFile {
    std::string name;
    int32_t kind = 0;
    std::string initName;
    std::string finalName;
    std::vector<ExtensionFunction> functions;
};

struct ExtensionOption {
    std::string name;
    std::string value;  // base64 as stored
    int32_t type = 0;   // 0 bool, 1 number, 2 text
};

struct ExtensionPackage {
    std::string folder;
    std::string name;
    std::string version;
    std::string extra;
    std::vector<ExtensionFile> files;
    std::vector<ExtensionOption> options;
    const ExtensionFunction* FindFunction(const char* name) const;
};

// Builds the packages from an "EXTN" body whose offsets count from image. False (packages
// emptied) when a record lies outside the image.
bool EXTN_Load(const uint8_t* image, uint32_t imageSize, const uint8_t* body, uint32_t length);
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
int32_t Extension_FindByName(const char* name);
int32_t Extension_FindFunctionId(const char* name);
// False for an id outside the tables or unbound; runs the native call otherwise.
bool Extension_CallByIndex(QZObjectBase* self, QZObjectBase* other, int32_t id, int32_t argc, RValue* args,
                           RValue* result);
// The option's value as its type says (undefined for a missing package or option).
void Extension_GetOptionValue(int32_t package, const char* option, RValue& result);
const std::vector<ExtensionPackage>& Extension_Packages();
// Forgets every package and id table (relaunch, tests).
void Extension_Clear();
// Fills the function lookup and call seams of the script runtime.
void Extension_Install();

// Option readers handed to extension libraries.
const char* Extension_GetVersionText(const char* extension);
void Extension_GetOptionValueByName(RValue* result, const char* extension, const char* option);
double Extension_GetOptionReal(const char* extension, const char* option);
// Empty text when the value is not a text; valid until the next call.
const char* Extension_GetOptionString(const char* extension, const char* option);

// The runner interface table handed to an extension library's initialiser (100 slots).
constexpr int32_t kRunnerInterfaceSlots = 100;
void Extension_FillRunnerInterface(void* (&slots)[kRunnerInterfaceSlots]);

void F_ExtensionExists(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ExtensionGetVersion(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ExtensionGetOptions(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ExtensionGetOptionCount(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ExtensionGetOptionNames(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ExtensionGetOptionValue(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
