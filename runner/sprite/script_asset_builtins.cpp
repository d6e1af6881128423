#include "runner/sprite/script_asset_builtins.h"

#include <algorithm>
#include <vector>

#include "runner/builtin/method_builtins.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/code/script.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

namespace script_asset_builtins_cpp {

constexpr const char* kNoScript = "Trying to execute non-existing script.";

// The function index a callee value names: a method's, else the value read as a script handle
// with no bounds test.
int32_t CalleeIndex(RValue* args) {
    QZObjectBase* object = args[0].AsObject();
    if (object && object->IsMethod()) return Method_GetFunctionIndex(object);
    return Arg_GetRef(args, 0, REFTYPE_SCRIPT, false);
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
    RValue out;
    out.InitUndefined();
    Method_Call(self, other, out, argc, callee, pointers.data());
    result.Free();
    result = out;
    return true;
}

}  // namespace script_asset_builtins_cpp
using namespace script_asset_builtins_cpp;

void F_ScriptExists(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    if (argc < 1) return result.SetReal(0);
    int32_t index = Arg_GetRef(args, 0, REFTYPE_SCRIPT, true);
    if (index >= kScriptFunctionBase) index -= kScriptFunctionBase;
    result.SetReal(index >= 0 && Script_Get(index) ? 1 : 0);
}

void F_ScriptGetName(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    if (argc < 1) return RValue_SetString(&result, "<undefined>");
    QZObjectBase* object = args[0].AsObject();
    if (object && object->IsMethod()) {
        const int32_t index = Method_GetFunctionIndex(object);
        if (index >= kScriptFunctionBase && Script_Exists(index)) RValue_SetString(&result, Script_GetName(index));
        return;
    }
    const int32_t index = Arg_GetRef(args, 0, REFTYPE_SCRIPT, false);
    if (index < 0) return RValue_SetString(&result, "<undefined>");
    if (index >= kScriptFunctionBase) return RValue_SetString(&result, Script_GetName(index));
    if (index < Function_Count()) return RValue_SetString(&result, Function_Entry(index)->name);
    RValue_SetString(&result, "<unknown>");
}

void F_ScriptExecute(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args) {
    // Nothing to call without a callee.
    if (argc < 1) return Script_RuntimeError(kNoScript);
    const int32_t index = CalleeIndex(args);
    if (IsBuiltin(index)) {
        std::vector<RValue*> pointers;
        for (int32_t i = 1; i < argc; ++i) pointers.push_back(&args[i]);
        Function_CallBuiltin(self, other, result, argc - 1, index, pointers.data());
        return;
    }
    if (!RunScript(index, self, other, result, argc - 1, args + 1)) Script_RuntimeError(kNoScript);
}

void F_ScriptExecuteExt(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args) {
    if (argc < 1) return Script_RuntimeError(kNoScript);
    const RefArray* array = argc >= 2 && args[1].Kind() == VALUE_ARRAY ? args[1].arr : nullptr;
    int32_t length = array && array->elements ? array->length : 0;
    int32_t offset = 0;
    if (argc >= 3) {
        offset = Arg_GetInt32(args, 2);
        if (offset < 0 || offset > length)
            return Script_RuntimeError("array base offset %d is out of range 0..%d", offset, length);
        length -= offset;
    }
    if (argc >= 4) length = std::min(length, Arg_GetInt32(args, 3));
    if (argc >= 2 && !array) return Script_RuntimeError("script_execute_ext : argument 2 is not an array");
    // A negative count passes no arguments.
    if (length < 0) length = 0;
    const int32_t index = CalleeIndex(args);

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
    for (RValue& v : window) v.Free();
    if (!called) Script_RuntimeError(kNoScript);
}

void ScriptAsset_RegisterFunctions() {
    Function_Add("script_exists", F_ScriptExists, 1, false);
    Function_Add("script_get_name", F_ScriptGetName, 1, false);
    Function_Add("script_execute", F_ScriptExecute, -1, false);
    Function_Add("script_execute_ext", F_ScriptExecuteExt, -1, false);
}
