// Binding and calling functions of native shared libraries (dlopen) with script values: the
// table behind external_define / external_call / external_free (native_library_builtins.h) and
// the extension packages.
//
// Trust boundary: a bound library runs with the whole process's rights. Nothing here checks
// what a library does; a game names its libraries, and loading one is trusting it. Library
// names are resolved into the save area or the bundle first; a name found in neither is handed
// to the system loader unchanged (its search path), and variant names are tried only beside the
// resolved file, never through a shell or a change of the current directory.
#pragma once

#include <cstdint>
#include <string>

struct RValue;
class QZObjectBase;

constexpr int32_t kNativeMaxArguments = 16;

// How an entry point was found: plain symbol, "_<symbol>@<bytes>", or the routine signature
// (called with the built-in routine arguments).
enum NativeCallType : int32_t { NATIVE_PLAIN = 0, NATIVE_DECORATED = 1, NATIVE_ROUTINE = 2 };

struct NativeFunction {
    std::string library;  // resolved name
    void* handle = nullptr;  // null once freed
    std::string symbol;
    void* entry = nullptr;
    int32_t callType = NATIVE_PLAIN;
    int32_t argumentCount = 0;
    int32_t stringArgument[kNativeMaxArguments + 1] = {};  // 1: passes as a pointer
    int32_t stringResult = 0;                              // 1: returns NUL-terminated text
};

// What binding asks of the rest of the runner: where a name lives (empty when not there), the
// live-wallpaper mode and "-ext". Null entries answer "not there" / off.
struct NativeLibraryServices {
    std::string (*savePath)(const char* name) = nullptr;
    std::string (*bundlePath)(const char* name) = nullptr;
    bool (*wallpaper)() = nullptr;
    bool (*callsOff)() = nullptr;
    // Handed to a "RegisterCallbacks" function at definition (may stay null).
    void* callbacks[4] = {};
};
extern NativeLibraryServices g_NativeLibraryServices;

// Binds symbol of library; the native index, or -1 (logged).
int32_t DLL_Define(const char* library, const char* symbol, int32_t callType, int32_t argumentCount,
                   const int32_t* stringFlags, bool stringResult);
// Calls binding index with the arguments; result starts as the real 0 and stays so when the
// call cannot be made.
void DLL_Call(QZObjectBase* self, QZObjectBase* other, int32_t index, int32_t argc, RValue* args, RValue& result);
// Every binding of that resolved library name loses its handle; the library is closed once.
void DLL_FreeByName(const char* library);
const NativeFunction* DLL_GetFunction(int32_t index);
int32_t DLL_Count();
// Loads the library (no reuse) and calls symbol as a function of one text; 0, or -1 when the
// library or the symbol is missing. The library stays loaded (start-up libraries).
int32_t DLL_LoadAndCall(const char* library, const char* symbol, const char* text);
// Closes every library and forgets every binding (relaunch, tests).
void DLL_Reset();
// The name a library is loaded under: the save-area path when the file is there, else the
// bundle path, else the name unchanged.
std::string DLL_ResolveName(const char* name);
// The loader's further names for a file whose first attempt failed, in order, each beside the
// resolved file: the file-name part cut at its first '.', as "lib%s.so", "%s.so", "%s_x64.so",
// "lib%s_x64.so", "%s_arm64.so", "lib%s_arm64.so". None for a file name without '.'.
void DLL_VariantNames(const std::string& resolved, std::string (&out)[6], int32_t* count);
// Why a file that failed to load is not a library for this machine; empty when nothing was
// found wrong.
std::string DLL_InspectFile(const std::string& path);
// Whether the live-wallpaper mode refuses the native built-ins.
bool DLL_RefusedInWallpaper();
