/*
 * Answers script queries and runs callees that are given as values, which may be a method, a
 * script handle or a function index. Indices below kScriptFunctionBase are built-ins and those
 * from it upward are scripts, and this split decides the path a call takes. Both execute functions
 * turn the callee into an index with CalleeIndex, then either call the built-in directly or go
 * through RunScript. The extended form first copies a window of an array's elements to serve as
 * the arguments.
 */
#include "runner/sprite/script_asset_builtins.h"

#include <algorithm>
#include <vector>

#include "runner/builtin/method_builtins.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/code/script.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

namespace script_asset_builtins_cpp {

constexpr const char* kNoScript = "Trying to execute non-existing script.";

// The function index a callee value names: a method's, else the value read as a script handle
// with no bounds test.
int32_t CalleeIndex(const ArgView& a) {
    QZObjectBase* object = a[0].AsObject();
    if (object && object->IsMethod()) return Method_GetFunctionIndex(object);
    return a.Ref(0, REFTYPE_SCRIPT, false);
}

bool IsBuiltin(int32_t index) { return index >= 0 && index < kScriptFunctionBase && index < Function_Count(); }

// Runs a script on contiguous arguments; its result replaces the caller's.
bool RunScript(int32_t index, QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue* args) {
    if (index < kScriptFunctionBase || !Script_Exists(index)) return false;
    // Through the callee path of compiled code, which runs a compiled script's function as well as
    // its bytecode.
    RValue callee;
    callee.InitReal(double(index));
    std::vector<RValue*> pointers;
    for (int32_t i = 0; i < argc; ++i) pointers.push_back(&args[i]);
    // The call writes to a value of its own, so the caller's result is freed only once the script
    // has returned. Since result then takes over what out holds, out is not freed here.
    RValue out;
    out.InitUndefined();
    Method_Call(self, other, out, argc, callee, pointers.data());
    result.Free();
    result = out;
    return true;
}

}  // namespace script_asset_builtins_cpp
using namespace script_asset_builtins_cpp;

BUILTIN(F_ScriptExists) {
    ArgView a(argc, args);
    if (!a.Has(0)) return result.SetReal(0);
    int32_t index = a.Ref(0, REFTYPE_SCRIPT, true);
    // Both numberings are accepted: kScriptFunctionBase + 3 and plain 3 look up the same script.
    if (index >= kScriptFunctionBase) index -= kScriptFunctionBase;
    result.SetReal(index >= 0 && Script_Get(index) ? 1 : 0);
}

BUILTIN(F_ScriptGetName) {
    ArgView a(argc, args);
    if (!a.Has(0)) return RValue_SetString(&result, "<undefined>");
    QZObjectBase* object = a[0].AsObject();
    if (object && object->IsMethod()) {
        const int32_t index = Method_GetFunctionIndex(object);
        // A method that names a built-in, or a script that does not exist, leaves result as it
        // came in.
        if (index >= kScriptFunctionBase && Script_Exists(index)) RValue_SetString(&result, Script_GetName(index));
        return;
    }
    const int32_t index = a.Ref(0, REFTYPE_SCRIPT, false);
    if (index < 0) return RValue_SetString(&result, "<undefined>");
    if (index >= kScriptFunctionBase) return RValue_SetString(&result, Script_GetName(index));
    if (index < Function_Count()) return RValue_SetString(&result, Function_Entry(index)->name);
    RValue_SetString(&result, "<unknown>");
}

BUILTIN(F_ScriptExecute) {
    ArgView a(argc, args);
    // Nothing to call without a callee.
    if (!a.Has(0)) return Script_RuntimeError(kNoScript);
    const int32_t index = CalleeIndex(a);
    if (IsBuiltin(index)) {
        std::vector<RValue*> pointers;
        for (int32_t i = 1; i < argc; ++i) pointers.push_back(&args[i]);
        Function_CallBuiltin(self, other, result, argc - 1, index, pointers.data());
        return;
    }
    if (!RunScript(index, self, other, result, argc - 1, args + 1)) Script_RuntimeError(kNoScript);
}

BUILTIN(F_ScriptExecuteExt) {
    ArgView a(argc, args);
    if (!a.Has(0)) return Script_RuntimeError(kNoScript);
    const RefArray* array = a.Kind(1) == VALUE_ARRAY ? a[1].arr : nullptr;
    int32_t length = array && array->elements ? array->length : 0;
    int32_t offset = 0;
    // With 5 elements and an offset of 2, three remain. An offset of 5 is still in range and
    // leaves none.
    if (a.Has(2)) {
        offset = a.Int32(2);
        if (offset < 0 || offset > length)
            return Script_RuntimeError("array base offset %d is out of range 0..%d", offset, length);
        length -= offset;
    }
    // The count can only shorten the window: 10 asked for with 3 remaining gives 3.
    if (a.Has(3)) length = std::min(length, a.Int32(3));
    // Tested after the offset, so a value that is no array together with an offset of 1 reports
    // the range 0..0 instead.
    if (a.Has(1) && !array) return Script_RuntimeError("script_execute_ext : argument 2 is not an array");
    // A negative count passes no arguments.
    if (length < 0) length = 0;
    const int32_t index = CalleeIndex(a);

    // The elements are copied before the call, so a callee that resizes or rewrites the array does
    // not disturb its own arguments.
    std::vector<RValue> window(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) {
        window[size_t(i)].InitUndefined();
        window[size_t(i)].CopyInto(array->elements[offset + i]);
    }
    bool called = true;
    if (IsBuiltin(index)) {
        // The caller stays the current built-in, as its errors should name it.
        const BuiltinFunctionEntry* entry = Function_Entry(index);
        entry->routine(result, self, other, length, window.data());
    } else {
        called = RunScript(index, self, other, result, length, window.data());
    }
    // The copies go before the error is raised, so raising it leaves none behind.
    for (RValue& v : window) v.Free();
    if (!called) Script_RuntimeError(kNoScript);
}

void ScriptAsset_RegisterFunctions() {
    static constexpr BuiltinFunctionEntry kRows[] = {
        {"script_exists", F_ScriptExists, 1},
        {"script_get_name", F_ScriptGetName, 1},
        {"script_execute", F_ScriptExecute, -1},
        {"script_execute_ext", F_ScriptExecuteExt, -1},
    };
    Builtins_Register(kRows);
}
