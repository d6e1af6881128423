#include "runner/builtin/type_builtins.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "runner/script/registry/code_services.h"
#include "runner/script/value/conversions.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/value/text_parse.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/weak_ref.h"

namespace {

constexpr const char kScriptPrefix[] = "zvs_Script_";
constexpr size_t kScriptPrefixLength = sizeof(kScriptPrefix) - 1;
constexpr const char kAnonymousStructPrefix[] = "___struct___";

// The whole kind word, flag bits included: a marked value is not of the plain kind.
void KindWordIs(RValue& result, const ArgView& a, uint32_t kind) {
    result.InitBool(a[0].kind == kind);
}

const char* WithoutScriptPrefix(const char* name) {
    return std::strncmp(name, kScriptPrefix, kScriptPrefixLength) == 0 ? name + kScriptPrefixLength : name;
}

bool SameName(const char* a, const char* b) {
    return a && b && std::strcmp(WithoutScriptPrefix(a), WithoutScriptPrefix(b)) == 0;
}

// Reads the value as a number with script errors suppressed; false when it cannot be read.
// The caller's suppression state, raised flag and last error text are left as they were.
bool ReadNumberQuietly(const RValue& value, double* out) {
    const bool wasRaised = Script_ErrorRaised();
    const std::string lastText = Script_LastErrorText();
    ScriptErrorSuppressor quiet;
    Script_ClearErrorRaised();
    *out = RValue_ToReal(value);
    const bool failed = Script_ErrorRaised();
    // Only a raise sets the text back; the flag is then put as it was.
    Script_RuntimeErrorText(lastText.c_str());
    if (!wasRaised) Script_ClearErrorRaised();
    return !failed;
}

// The name of the script a method object runs, or null.
const char* MethodScriptName(QZObjectBase* object) {
    auto* method = static_cast<CScriptRef*>(object);
    if (!method->compiledFunction || !g_CodeServices.scriptFindByFunction || !g_CodeServices.scriptView) return nullptr;
    const int32_t index = g_CodeServices.scriptFindByFunction(method->compiledFunction);
    ScriptEntryView view;
    if (index < 0 || !g_CodeServices.scriptView(index, &view)) return nullptr;
    return view.name;
}

// The name a constructor argument stands for, or null.
const char* ConstructorName(const RValue& constructor) {
    if (constructor.Kind() == VALUE_OBJECT) {
        if (!constructor.obj || !constructor.obj->IsMethod()) return nullptr;
        return MethodScriptName(constructor.obj);
    }
    switch (constructor.Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_REF:
        break;
    default:
        return nullptr;
    }
    const int32_t f = RValue_ToInt32(constructor);
    if (f < 0) return nullptr;
    if (f < Function_Count()) {
        const BuiltinFunctionEntry* entry = Function_Entry(f);
        return entry ? entry->name : nullptr;
    }
    if (f & 0x1000000) return nullptr;
    // Code indices below 100000 name no script the table can show here.
    if (f < kFirstScriptFunction || !g_CodeServices.scriptView) return nullptr;
    ScriptEntryView view;
    return g_CodeServices.scriptView(f - kFirstScriptFunction, &view) ? view.name : nullptr;
}

}  // namespace

BUILTIN(F_IsReal) {
    KindWordIs(result, ArgView(argc, args), VALUE_REAL);
}
BUILTIN(F_IsString) {
    KindWordIs(result, ArgView(argc, args), VALUE_STRING);
}
BUILTIN(F_IsArray) {
    KindWordIs(result, ArgView(argc, args), VALUE_ARRAY);
}
BUILTIN(F_IsUndefined) {
    KindWordIs(result, ArgView(argc, args), VALUE_UNDEFINED);
}
BUILTIN(F_IsInt32) {
    KindWordIs(result, ArgView(argc, args), VALUE_INT32);
}
BUILTIN(F_IsInt64) {
    KindWordIs(result, ArgView(argc, args), VALUE_INT64);
}
BUILTIN(F_IsBool) {
    KindWordIs(result, ArgView(argc, args), VALUE_BOOL);
}
BUILTIN(F_IsPtr) {
    KindWordIs(result, ArgView(argc, args), VALUE_PTR);
}

BUILTIN(F_IsNumeric) {
    ArgView a(argc, args);
    switch (a[0].Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_REF:
        result.InitBool(true);
        break;
    default:
        result.InitBool(false);
        break;
    }
}

BUILTIN(F_IsHandle) {
    ArgView a(argc, args);
    result.InitBool(a[0].Kind() == VALUE_REF);
}

BUILTIN(F_IsStruct) {
    ArgView a(argc, args);
    const RValue& v = a[0];
    result.InitBool(v.kind == VALUE_OBJECT && v.obj && !v.obj->IsInstance());
}

BUILTIN(F_IsMethod) {
    ArgView a(argc, args);
    const RValue& v = a[0];
    result.InitBool(v.kind == VALUE_OBJECT && JS_IsCallable(v));
}

BUILTIN(F_IsCallable) {
    ArgView a(argc, args);
    result.InitBool(Method_IsCallableValue(a[0]));
}

BUILTIN(F_IsNan) {
    ArgView a(argc, args);
    const RValue& v = a[0];
    switch (v.Kind()) {
    case VALUE_STRING: {
        const char* text = RValue_StringText(v);
        // A text led by a digit always reads as a number (its leading digits at least), except
        // the binary prefix "0b", which needs a binary digit after it: no parse needed.
        if (text && text[0] >= '0' && text[0] <= '9' && !(text[0] == '0' && text[1] == 'b')) {
            result.InitBool(false);
            return;
        }
        double number = 0;
        result.InitBool(!text || !*text || !Text_ToNumber(text, &number));
        return;
    }
    case VALUE_ARRAY:
    case VALUE_UNDEFINED:
    case VALUE_OBJECT:
        result.InitBool(true);
        return;
    default: {
        double number = 0;
        result.InitBool(ReadNumberQuietly(v, &number) && std::isnan(number));
        return;
    }
    }
}

BUILTIN(F_IsInfinity) {
    ArgView a(argc, args);
    double number = 0;
    result.InitBool(ReadNumberQuietly(a[0], &number) && std::isinf(number));
}

BUILTIN(F_IsInstanceof) {
    ArgView a(argc, args);
    result.InitBool(false);
    const char* name = ConstructorName(a[1]);
    const RValue& v = a[0];
    if (!name || v.Kind() != VALUE_OBJECT || !v.obj) return;
    QZObjectBase* object = v.obj;
    switch (object->objectKind) {
    case OBJECT_KIND_STRUCT:
        for (QZObjectBase* p = object->prototype; p; p = p->prototype) {
            if (SameName(p->className, name)) {
                result.InitBool(true);
                return;
            }
        }
        return;
    case OBJECT_KIND_INSTANCE:
        if (g_InstanceSeam)
            result.InitBool(SameName(g_InstanceSeam->objectName(g_InstanceSeam->objectIndex(object)), name));
        return;
    case OBJECT_KIND_PROPERTY_PAIR:
        result.InitBool(std::strcmp(name, "accessor") == 0);
        return;
    case OBJECT_KIND_METHOD:
        result.InitBool(std::strcmp(name, "function") == 0);
        return;
    case OBJECT_KIND_WEAKREF:
        result.InitBool(std::strcmp(name, "weakref") == 0);
        return;
    default:
        return;
    }
}

namespace {

// The kind names typeof answers with, one string record per name, made on first use and kept
// for the run: each answer takes a reference to it instead of making a string. The names are
// the kind table's own texts, so the address tells them apart. Main thread only, as every
// string count change is.
void SetKindName(RValue& result, const char* name) {
    struct Entry {
        const char* name;
        RefString* record;
    };
    static Entry entries[24];
    static int32_t count = 0;
    RefString* record = nullptr;
    for (int32_t i = 0; i < count && !record; ++i)
        if (entries[i].name == name) record = entries[i].record;
    if (!record) {
        if (count == int32_t(std::size(entries))) {
            RValue_SetString(&result, name);
            return;
        }
        record = RefString::New(name);  // the table's reference
        entries[count++] = {name, record};
    }
    record->AddRef();
    result.Free();
    result.str = record;
    result.flags = 0;
    result.kind = VALUE_STRING;
}

}  // namespace

BUILTIN(F_Typeof) {
    ArgView a(argc, args);
    const RValue& v = a[0];
    if (v.Kind() == VALUE_UNSET) {
        Script_RuntimeError("typeof : argument is unset");
        return;
    }
    SetKindName(result, RValue_KindName(v));
}

BUILTIN(F_Instanceof) {
    if (argc != 1) {
        Script_RuntimeError("too many arguments to instanceof");
        return;
    }
    const RValue& v = args[0];
    if (v.Kind() != VALUE_OBJECT || !v.obj) return;
    QZObjectBase* object = v.obj;
    const char* name = nullptr;
    switch (object->objectKind) {
    case OBJECT_KIND_INSTANCE: name = "instance"; break;
    case OBJECT_KIND_PROPERTY_PAIR: name = "accessor"; break;
    case OBJECT_KIND_METHOD: name = "function"; break;
    case OBJECT_KIND_WEAKREF: name = "weakref"; break;
    case OBJECT_KIND_STRUCT: {
        const char* className = object->prototype ? object->prototype->className : object->className;
        if (!className) {
            name = object == g_GlobalObject ? "global" : "<unknown>";
        } else {
            name = WithoutScriptPrefix(className);
            if (std::strncmp(name, kAnonymousStructPrefix, sizeof(kAnonymousStructPrefix) - 1) == 0) name = "struct";
        }
        break;
    }
    default:
        return;
    }
    RValue_SetString(&result, name);
}

BUILTIN(F_Bool) {
    ArgView a(argc, args);
    const bool b = RValue_ToBool(a[0]);
    result.Free();
    result.InitBool(b);
}

BUILTIN(F_Real) {
    ArgView a(argc, args);
    const RValue& v = a[0];
    const double d = v.Kind() == VALUE_REAL ? v.real : RValue_ToReal(v);
    result.Free();
    result.InitReal(d);
}

BUILTIN(F_Int64) {
    ArgView a(argc, args);
    const int64_t i = RValue_ToInt64(a[0]);
    result.Free();
    result.InitInt64(i);
}

BUILTIN(F_Ptr) {
    ArgView a(argc, args);
    const intptr_t p = RValue_ToPointer(a[0]);
    result.Free();
    result.InitPointer(reinterpret_cast<void*>(p));
}

BUILTIN(F_QzAsm) {
    if (argc > 0) (void)Arg_GetString(args, 0);
}
