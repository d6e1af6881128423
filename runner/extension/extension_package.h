// Extension packages declared by the game data ("EXTN"): their files, functions and options as
// read from the chunk, the lookups by name, and the option readers (also handed to extension
// libraries through the runner interface).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RValue;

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

// The packages in data-file order and what binding adds by function id (extension_binding.h).
struct ExtensionState {
    std::vector<ExtensionPackage> packages;
    std::vector<int32_t> nativeIndex;  // by function id; -1 unbound
    std::vector<int32_t> callKind;     // 0 native call, -1 nothing bound
    std::vector<const ExtensionFunction*> functions;
};
ExtensionState& Extension_State();

// Builds the packages from an "EXTN" body whose offsets count from image. False (packages
// emptied) when a record lies outside the image.
bool EXTN_Load(const uint8_t* image, uint32_t imageSize, const uint8_t* body, uint32_t length);
int32_t Extension_FindByName(const char* name);
int32_t Extension_FindFunctionId(const char* name);
// The option's value as its type says (undefined for a missing package or option).
void Extension_GetOptionValue(int32_t package, const char* option, RValue& result);
// The same for an option record: "True" a bool, a number, or a text.
void ExtensionOption_Value(const ExtensionOption& option, RValue& result);
const std::vector<ExtensionPackage>& Extension_Packages();
// Forgets every package and id table (relaunch, tests).
void Extension_Clear();

// Option readers handed to extension libraries.
const char* Extension_GetVersionText(const char* extension);
void Extension_GetOptionValueByName(RValue* result, const char* extension, const char* option);
double Extension_GetOptionReal(const char* extension, const char* option);
// Empty text when the value is not a text; valid until the next call.
const char* Extension_GetOptionString(const char* extension, const char* option);
