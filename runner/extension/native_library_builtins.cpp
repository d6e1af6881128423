/*
 * Gives scripts three routines that bind, call and free native functions, leaving the work itself
 * to the DLL_ functions. A script defines first and keeps the returned index, passes that index
 * with each call, and frees by library name. Each routine sets its default result and tests the
 * wallpaper mode before it reads an argument.
 */
#include "runner/extension/native_library_builtins.h"

#include <string>

#include "runner/extension/native_library.h"
#include "runner/script/error/error.h"

namespace native_library_builtins {

// In a live wallpaper the native built-ins raise instead of running.
bool RefusedInWallpaper(const char* name) {
    if (!DLL_RefusedInWallpaper()) return false;
    Script_RuntimeError("Error :: %s invalid in a Live Wallpaper\n", name);
    return true;
}

}  // namespace native_library_builtins

BUILTIN(F_ExternalDefine) {
    const ArgView a(argc, args);
    result.SetReal(-1.0);
    if (native_library_builtins::RefusedInWallpaper("external_define")) return;
    // The fifth argument counts the types that follow it, so two native arguments need an argc of
    // 7. Passing this test also means count is not negative.
    if (argc < 5 || argc != a.Int32(4) + 5) {
        Script_RuntimeError("Wrong number of arguments to external_define()");
        return;
    }
    const int32_t count = a.Int32(4);
    if (count > kNativeMaxArguments) {
        Script_RuntimeError("DLL functions can have at most 16 arguments");
        return;
    }
    int32_t flags[kNativeMaxArguments + 1] = {};
    for (int32_t i = 0; i < count; ++i) {
        const int32_t type = a.Int32(5 + i);
        if (count > 4 && type != 0) {
            Script_RuntimeError("DLL functions with more than 4 arguments cannot have string arguments");
            return;
        }
        flags[i] = type == 1 ? 1 : 0;
    }
    const std::string library = a.String(0);
    const std::string symbol = a.String(1);
    const int32_t index = DLL_Define(library.c_str(), symbol.c_str(), a.Int32(2), count, flags, a.Int32(3) == 1);
    result.SetReal(index);
    if (index == -1) Script_RuntimeError("Error defining an external function.");
}

BUILTIN(F_ExternalCall) {
    const ArgView a(argc, args);
    result.SetReal(-1.0);
    if (native_library_builtins::RefusedInWallpaper("external_call")) return;
    if (!a.Has(0)) return;  // no index to read: answered as a negative one
    const int32_t index = a.Int32(0);
    if (index < 0) return;
    // The index is skipped, so args + 1 is the native function's first argument; from here
    // DLL_Call replaces the -1.
    DLL_Call(self, other, index, argc - 1, args + 1, result);
}

BUILTIN(F_ExternalFree) {
    const ArgView a(argc, args);
    result.SetUndefined();
    if (native_library_builtins::RefusedInWallpaper("external_free")) return;
    if (!a.Has(0) || a.Kind(0) != VALUE_STRING) return;
    // Bindings are kept under the resolved name, so the script's name is resolved the same way
    // before it is matched.
    DLL_FreeByName(DLL_ResolveName(a.String(0)).c_str());
}

const BuiltinFunctionEntry kNativeLibraryBuiltins[3] = {
    {"external_define", F_ExternalDefine, -1},
    {"external_call", F_ExternalCall, -1},
    {"external_free", F_ExternalFree, 1},
};
