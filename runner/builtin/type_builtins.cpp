#include "runner/builtin/type_builtins.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "runner/script/code/code_services.h"
#include "runner/script/value/conversions.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/object/js_protocol.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/object/script_ref.h"
#include "runner/script/value/text_parse.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/gc/weak_ref.h"

namespace {

constexpr const char kScriptPrefix[] = "zvs_Script_";
constexpr size_t kScriptPrefixLength = sizeof(kScriptPrefix) - 1;
constexpr const char kAnonymousStructPrefix[] = "___struct___";

// A missing argument reads as undefined: the registered count is only the usual one.
const RValue& Arg(int32_t argc, RValue* args, int32_t n) { return n < argc ? args[n] : g_UndefinedArgument; }

// The whole kind word, flag bits included: a marked value is not of the plain kind.
void KindWordIs(RValue& result, int32_t argc, RValue* args, uint32_t kind) {
    result.InitBool(Arg(argc, args, 0).kind == kind);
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

void F_IsReal(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    KindWordIs(result, argc, args, VALUE_REAL);
}
void F_IsString(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    KindWordIs(result, argc, args, VALUE_STRING);
}
void F_IsArray(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    KindWordIs(result, argc, args, VALUE_ARRAY);
}
void F_IsUndefined(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    KindWordIs(result, argc, args, VALUE_UNDEFINED);
}
void F_IsInt32(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    KindWordIs(result, argc, args, VALUE_INT32);
}
void F_IsInt64(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    KindWordIs(result, argc, args, VALUE_INT64);
}
void F_IsBool(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    KindWordIs(result, argc, args, VALUE_BOOL);
}
void F_IsPtr(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    KindWordIs(result, argc, args, VALUE_PTR);
}

void F_IsNumeric(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    switch (Arg(argc, args, 0).Kind()) {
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

void F_IsHandle(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.InitBool(Arg(argc, args, 0).Kind() == VALUE_REF);
}

void F_IsStruct(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const RValue& v = Arg(argc, args, 0);
    result.InitBool(v.kind == VALUE_OBJECT && v.obj && !v.obj->IsInstance());
}

void F_IsMethod(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const RValue& v = Arg(argc, args, 0);
    result.InitBool(v.kind == VALUE_OBJECT && JS_IsCallable(v));
}

void F_IsCallable(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.InitBool(Method_IsCallableValue(Arg(argc, args, 0)));
}

void F_IsNan(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const RValue& v = Arg(argc, args, 0);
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

void F_IsInfinity(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    double number = 0;
    result.InitBool(ReadNumberQuietly(Arg(argc, args, 0), &number) && std::isinf(number));
}

void F_IsInstanceof(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.InitBool(false);
    const char* name = ConstructorName(Arg(argc, args, 1));
    const RValue& v = Arg(argc, args, 0);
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

void F_Typeof(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const RValue& v = Arg(argc, args, 0);
    if (v.Kind() == VALUE_UNSET) {
        Script_RuntimeError("typeof : argument is unset");
        return;
    }
    SetKindName(result, RValue_KindName(v));
}

void F_Instanceof(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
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

void F_Bool(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const bool b = RValue_ToBool(Arg(argc, args, 0));
    result.Free();
    result.InitBool(b);
}

void F_Real(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const RValue& v = Arg(argc, args, 0);
    const double d = v.Kind() == VALUE_REAL ? v.real : RValue_ToReal(v);
    result.Free();
    result.InitReal(d);
}

void F_Int64(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const int64_t i = RValue_ToInt64(Arg(argc, args, 0));
    result.Free();
    result.InitInt64(i);
}

void F_Ptr(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const intptr_t p = RValue_ToPointer(Arg(argc, args, 0));
    result.Free();
    result.InitPointer(reinterpret_cast<void*>(p));
}

void F_QzAsm(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    if (argc > 0) (void)Arg_GetString(args, 0);
}
