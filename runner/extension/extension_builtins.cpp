/*
 * Answers script queries about the extension packages read from the game data. Most functions
 * check their arguments, turn the package name into an index with Extension_FindByName and read
 * the package table without changing it. The result gets a default before the arguments are
 * checked, so an early return still leaves a defined value: 0 for the existence test, undefined
 * for the others. The table at the end pairs the script names with the functions and their
 * argument counts.
 */
#include "runner/extension/extension_builtins.h"

#include "runner/extension/extension_package.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_array.h"

namespace extension_builtins {

// The package the single name argument names (-1 for none); false after raising the message
// when the count is not one.
bool PackageArgument(const ArgView& a, const char* message, int32_t* package) {
    // An unknown name still returns true with *package at -1, so callers test the index
    // themselves. On false *package is not written.
    if (!a.ExpectText(1, message)) return false;
    *package = Extension_FindByName(a.String(0));
    return true;
}

// There is no range check here: p must be an index from Extension_FindByName that has been tested
// not to be negative.
const ExtensionPackage& Package(int32_t p) { return Extension_Packages()[size_t(p)]; }

}  // namespace extension_builtins

BUILTIN(F_ExtensionExists) {
    int32_t p;
    result.SetReal(0.0);
    if (!extension_builtins::PackageArgument(ArgView(argc, args),
                                             "extension_exists() - requires one argument to be passed in", &p))
        return;
    result.SetReal(p >= 0 ? 1.0 : 0.0);
}

BUILTIN(F_ExtensionGetVersion) {
    int32_t p;
    result.SetUndefined();
    // The order of the two tests matters: p is uninitialised when PackageArgument returns false,
    // and || then skips the read of p.
    if (!extension_builtins::PackageArgument(ArgView(argc, args),
                                             "extension_get_version() - requires one argument to be passed in", &p) ||
        p < 0)
        return;
    result.Free();
    RValue_InitString(&result, extension_builtins::Package(p).version.c_str());
}

BUILTIN(F_ExtensionGetOptionCount) {
    int32_t p;
    result.SetUndefined();
    if (!extension_builtins::PackageArgument(ArgView(argc, args),
                                             "extension_get_option_count() - requires one argument to be passed in",
                                             &p) ||
        p < 0)
        return;
    result.SetReal(double(extension_builtins::Package(p).options.size()));
}

BUILTIN(F_ExtensionGetOptionNames) {
    int32_t p;
    result.SetUndefined();
    if (!extension_builtins::PackageArgument(ArgView(argc, args),
                                             "extension_get_option_names() - requires one argument to be passed in",
                                             &p) ||
        p < 0)
        return;
    result.Free();
    // A package without options yields an empty array, while an unknown package yields undefined.
    RValue_InitArray(&result, RefArray_New());
    int32_t i = 0;
    for (const ExtensionOption& o : extension_builtins::Package(p).options) {
        RValue name;
        RValue_InitString(&name, o.name.c_str());
        RefArray_SetElement(&result, &name, nullptr, i++);
        name.Free();
    }
}

BUILTIN(F_ExtensionGetOptions) {
    int32_t p;
    result.SetUndefined();
    if (!extension_builtins::PackageArgument(ArgView(argc, args),
                                             "extension_get_options() - requires one argument to be passed in", &p) ||
        p < 0)
        return;
    result.Free();
    Struct_New(&result);
    for (const ExtensionOption& o : extension_builtins::Package(p).options) {
        RValue value;
        value.InitUndefined();
        // The value arrives decoded and typed; an option of an unknown type appears in the struct
        // as undefined.
        ExtensionOption_Value(o, value);
        Object_SetVariable(result.obj, Variable_GetIdForName(o.name.c_str()), ARRAY_NO_INDEX, &value);
        value.Free();
    }
}

BUILTIN(F_ExtensionGetOptionValue) {
    const ArgView a(argc, args);
    result.SetUndefined();
    if (!a.ExpectText(2, "extension_get_option_value() - requires two arguments to be passed in")) return;
    const int32_t p = Extension_FindByName(a.String(0));
    // An unknown package goes on as -1, which the lookup answers with undefined, the same as a
    // missing option.
    Extension_GetOptionValue(p, a.String(1), result);
}

const BuiltinFunctionEntry kExtensionBuiltins[6] = {
    {"extension_exists", F_ExtensionExists, 1},
    {"extension_get_version", F_ExtensionGetVersion, 1},
    {"extension_get_options", F_ExtensionGetOptions, 1},
    {"extension_get_option_count", F_ExtensionGetOptionCount, 1},
    {"extension_get_option_names", F_ExtensionGetOptionNames, 1},
    {"extension_get_option_value", F_ExtensionGetOptionValue, 2},
};
