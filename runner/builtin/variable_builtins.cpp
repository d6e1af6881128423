#include "runner/builtin/variable_builtins.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "runner/script/registry/builtin_variables.h"
#include "runner/script/value/conversions.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue_pool.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/value/variable_map.h"
#include "runner/script/registry/variable_registry.h"

namespace {

constexpr int32_t kDefaultCloneDepth = 128;
constexpr uint32_t kInactiveInstance =
    InstanceSeam::DESTROYED | InstanceSeam::BEING_DESTROYED | InstanceSeam::DEACTIVATED;

// Name lookups: the read lookup never registers a name, the write lookup does.
int32_t ReadId(const char* name) {
    const int32_t builtin = BuiltinVar_Find(name);
    return builtin >= 0 ? builtin : Variable_FindId(name);
}
int32_t WriteId(const char* name) {
    const int32_t builtin = BuiltinVar_Find(name);
    return builtin >= 0 ? builtin : Variable_GetIdForName(name);
}

// Names given as string values resolve once: a small direct-mapped cache keyed by the string
// record. A hit needs the same record holding the same text (a record freed and reused for
// another name misses) and the registry still naming the id with the text it named when the id
// was cached (tables rebuilt at a relaunch miss). Only found ids are kept: a name that is
// missing now may be registered by a later write. The texts are compared here byte by byte:
// names are short, and a library call costs more than the loop.
struct NameCacheSlot {
    const RefString* record = nullptr;
    const char* registered = nullptr;  // the registry's own text of the id
    int32_t id = -1;
    int32_t length = -1;
    char text[24];
};
constexpr uint32_t kNameCacheSlots = 64;
NameCacheSlot g_nameCache[kNameCacheSlots];

inline NameCacheSlot& NameSlot(const RefString* record) {
    return g_nameCache[(reinterpret_cast<uintptr_t>(record) >> 4) & (kNameCacheSlots - 1)];
}

[[gnu::always_inline]] inline bool CachedName(const RValue& arg, int32_t* id) {
    if (arg.kind != VALUE_STRING || !arg.str || !arg.str->text) return false;
    const NameCacheSlot& slot = NameSlot(arg.str);
    if (slot.record != arg.str || slot.length != arg.str->Length()) return false;
    const char* text = arg.str->text;
    for (int32_t i = 0; i < slot.length; ++i)
        if (text[i] != slot.text[i]) return false;
    if (Variable_GetName(0, slot.id) != slot.registered) return false;
    *id = slot.id;
    return true;
}

inline void RememberName(const RValue& arg, int32_t id) {
    if (id < 0 || arg.kind != VALUE_STRING || !arg.str || !arg.str->text) return;
    const int32_t length = arg.str->Length();
    if (length >= int32_t(sizeof(NameCacheSlot::text))) return;
    NameCacheSlot& slot = NameSlot(arg.str);
    slot.record = arg.str;
    slot.id = id;
    slot.length = length;
    std::memcpy(slot.text, arg.str->text, size_t(length));
    slot.registered = Variable_GetName(0, id);
}

// ReadId and WriteId of argument n of a call, through the cache.
int32_t CachedReadId(RValue* args, int32_t n) {
    int32_t id;
    if (CachedName(args[n], &id)) return id;
    id = ReadId(Arg_GetString(args, n));
    RememberName(args[n], id);
    return id;
}
int32_t CachedWriteId(RValue* args, int32_t n, const char* name) {
    int32_t id;
    if (CachedName(args[n], &id)) return id;
    id = WriteId(name);
    RememberName(args[n], id);
    return id;
}

bool IsActiveInstance(QZObjectBase* object) {
    return !object->IsInstance() || !g_InstanceSeam || (g_InstanceSeam->state(object) & kInactiveInstance) == 0;
}

// The target of argument n: an object value itself, else the first instance its id selects.
QZObjectBase* ResolveTarget(RValue* args, int32_t n, QZObjectBase* self, QZObjectBase* other) {
    if (args[n].Kind() == VALUE_OBJECT) return args[n].obj;
    const int32_t code = Arg_GetInt32(args, n);
    if (code == TARGET_GLOBAL) return GlobalStruct_Get();
    return Instance_FindByTarget(self, other, code);
}

// Visits every object argument n selects until visit answers true; true when one did.
template <class Visit>
bool AnySelected(RValue* args, int32_t n, QZObjectBase* self, QZObjectBase* other, Visit visit) {
    if (args[n].Kind() == VALUE_OBJECT) return args[n].obj && visit(args[n].obj);
    const int32_t code = Arg_GetInt32(args, n);
    QZObjectBase* single = nullptr;
    switch (code) {
    case TARGET_SELF: single = self; break;
    case TARGET_OTHER: single = other; break;
    case TARGET_GLOBAL: single = GlobalStruct_Get(); break;
    default: break;
    }
    if (single) return IsActiveInstance(single) && visit(single);
    if (!g_InstanceSeam || (code < 0 && code != TARGET_ALL)) return false;
    if (code >= kInstanceIdBase) {
        QZObjectBase* instance = g_InstanceSeam->findById(code);
        return instance && IsActiveInstance(instance) && visit(instance);
    }
    struct Context {
        Visit* visit;
        bool hit;
    } context{&visit, false};
    auto each = [](QZObjectBase* instance, void* c) {
        auto* ctx = static_cast<Context*>(c);
        if (IsActiveInstance(instance) && (*ctx->visit)(instance)) ctx->hit = true;
        return !ctx->hit;
    };
    if (code == TARGET_ALL) g_InstanceSeam->forEachInRoom(each, &context);
    else g_InstanceSeam->forEachOfObject(code, 0, each, &context);
    return context.hit;
}

// Reads variable id of the object into result (owned); unset when absent.
void ReadVariable(QZObjectBase* object, int32_t id, RValue& result) {
    result.Free();
    result.InitUnset();
    if (object && id >= 0) Object_GetVariableValue(object, id, ARRAY_NO_INDEX, &result, false, false);
}

void UnsetToUndefined(RValue& result) {
    if (result.Kind() == VALUE_UNSET) result.InitUndefined();
}

bool HasVariable(QZObjectBase* object, int32_t id) {
    if (object->IsInstance()) {
        RValue value;
        value.InitUnset();
        const bool read = Object_GetVariableValue(object, id, ARRAY_NO_INDEX, &value, false, false);
        const bool set = value.Kind() != VALUE_UNSET;
        value.Free();
        return read && set;
    }
    for (QZObjectBase* o = object; o; o = o->prototype)
        if (o->variables && o->variables->Find(id)) return true;
    return false;
}

// The name checks of the setters. A raise that returns (errors suppressed) lets the setter go on.
void CheckSetName(const char* name, const char* emptyMessage) {
    if (name[0] == '@' && name[1] == '@')
        Script_RuntimeError("illegal to use internal names (names that start with @@)");
    else if (!*name)
        Script_RuntimeErrorText(emptyMessage);
}

// A string value of a name (owned by the caller).
RValue NameValue(const char* name) {
    RValue v;
    RValue_InitString(&v, name);
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Globals

BUILTIN(F_VariableGlobalExists) {
    ArgView a(argc, args);
    const char* name = a.String(0);
    result.InitBool(false);
    if (BuiltinVar_Find(name) >= 0) return;
    const int32_t id = Variable_FindId(name);
    if (id < 0) return;
    RValue value;
    value.InitUnset();
    const bool read = Object_GetVariableValue(GlobalStruct_Get(), id, ARRAY_NO_INDEX, &value, false, false);
    result.InitBool(read && value.Kind() != VALUE_UNSET);
    value.Free();
}

BUILTIN(F_VariableGlobalGet) {
    ArgView a(argc, args);
    const char* name = a.String(0);
    if (BuiltinVar_Find(name) >= 0) return;
    ReadVariable(GlobalStruct_Get(), Variable_FindId(name), result);
    UnsetToUndefined(result);
}

BUILTIN(F_VariableGlobalSet) {
    ArgView a(argc, args);
    const char* name = a.String(0);
    if (BuiltinVar_Find(name) >= 0) return;
    const int32_t id = Variable_GetIdForName(name);
    QZObjectBase* global = GlobalStruct_Get();
    GCOwnerScope owner(global);
    RValue* cell = global->GetVariableForWrite(id);
    const bool wasUnset = cell->Kind() == VALUE_UNSET;
    const uint32_t flags = cell->flags;
    RValue_Assign(cell, &a[1]);
    cell->flags = wasUnset ? PROPERTY_SCRIPT_MEMBER : flags;
}

// ---------------------------------------------------------------------------------------------
// Members of a target

BUILTIN(F_VariableStructExists) {
    ArgView a(argc, args);
    result.InitBool(false);
    const int32_t id = ReadId(a.String(1));
    if (id < 0) return;
    result.InitBool(AnySelected(a.Base(0), 0, self, other, [id](QZObjectBase* o) { return HasVariable(o, id); }));
}

BUILTIN(F_VariableStructGet) {
    // The common call, a struct and a name seen before naming a plain member of the struct's
    // own, copies the member straight out: no accessor to run, no array to hand an owner, so the
    // general read below would do no more.
    if (argc >= 2 && args[0].Kind() == VALUE_OBJECT && args[0].obj && !args[0].obj->IsInstance()) {
        int32_t id;
        if (CachedName(args[1], &id)) {
            const RValue* cell = args[0].obj->FindVariable(id);
            const uint32_t kind = cell ? cell->Kind() : uint32_t(VALUE_UNSET);
            if (kind != VALUE_UNSET && kind != VALUE_ARRAY && kind != VALUE_ACCESSOR &&
                !(kind == VALUE_OBJECT && cell->obj && cell->obj->IsAccessor())) {
                if (kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL) {
                    result.Free();  // a number: nothing to count
                    result = *cell;
                } else {
                    result.Assign(*cell);
                }
                return;
            }
        }
    }
    ArgView a(argc, args);
    QZObjectBase* target = ResolveTarget(a.Base(0), 0, self, other);
    const int32_t id = CachedReadId(a.Base(1), 1);
    if (target) ReadVariable(target, id, result);
    UnsetToUndefined(result);
}

BUILTIN(F_VariableStructSet) {
    // A struct and a name seen before that the name checks pass: written without reading the
    // name's text again.
    if (argc >= 3 && args[0].Kind() == VALUE_OBJECT && args[0].obj) {
        int32_t id;
        if (CachedName(args[1], &id)) {
            const char* text = args[1].str->text;
            if (text[0] != '\0' && !(text[0] == '@' && text[1] == '@')) {
                // A struct's own member holding no array, object or accessor, given a value the
                // collector need not see: the assignment the general write comes to (a struct has
                // no built-in variables and is never a managed object).
                QZObjectBase* target = args[0].obj;
                const uint32_t valueKind = args[2].Kind();
                if (!target->IsInstance() && valueKind != VALUE_ARRAY && valueKind != VALUE_OBJECT && valueKind != VALUE_ACCESSOR)
                    if (RValue* cell = target->FindVariable(id)) {
                        const uint32_t kind = cell->Kind();
                        if (kind != VALUE_ARRAY && kind != VALUE_OBJECT && kind != VALUE_ACCESSOR) {
                            cell->Assign(args[2]);
                            return;
                        }
                    }
                Object_SetVariable(target, id, ARRAY_NO_INDEX, &args[2]);
                return;
            }
        }
    }
    ArgView a(argc, args);
    const char* name = a.String(1);
    CheckSetName(name, "variable_struct_set: illegal to use empty names");
    QZObjectBase* target = ResolveTarget(a.Base(0), 0, self, other);
    if (!target) return;
    Object_SetVariable(target, CachedWriteId(a.Base(1), 1, name), ARRAY_NO_INDEX, &a[2]);
}

namespace {

// The body of set_pre and set_post; with previous, the value held before the write goes there.
void SetWithResult(QZObjectBase* self, QZObjectBase* other, const ArgView& a, const char* emptyMessage,
                   RValue* previous) {
    const char* name = a.String(1);
    CheckSetName(name, emptyMessage);
    QZObjectBase* target = ResolveTarget(a.Base(0), 0, self, other);
    if (!target) return;
    const bool builtin = BuiltinVar_Find(name) >= 0;
    const int32_t id = WriteId(name);
    if (target != g_GlobalObject && !builtin) {
        GCOwnerScope owner(target);
        RValue* cell = target->GetVariableForWrite(id);
        if (previous) {
            previous->Free();
            previous->CopyInto(*cell);
        }
        RValue_SetElementOrProperty(cell, &a[2], target, ARRAY_NO_INDEX);
        return;
    }
    if (previous) ReadVariable(target, id, *previous);
    Object_SetVariable(target, id, ARRAY_NO_INDEX, &a[2]);
}

}  // namespace

BUILTIN(F_VariableStructSetPre) {
    ArgView a(argc, args);
    SetWithResult(self, other, a, "illegal to use empty names", nullptr);
    result.Free();
    result.CopyInto(a[2]);
}

BUILTIN(F_VariableStructSetPost) {
    SetWithResult(self, other, ArgView(argc, args), "variable_struct_set: illegal to use empty names", &result);
}

BUILTIN(F_VariableStructGetNames) {
    ArgView a(argc, args);
    QZObjectBase* target = ResolveTarget(a.Base(0), 0, self, other);
    RValue names;
    RValue_InitArray(&names, RefArray_New());
    int32_t count = 0;
    if (target && target->variables) {
        const VariableMap* map = target->variables;
        for (int32_t i = 0; i < map->Capacity(); ++i) {
            const VariableMap::Entry& entry = map->Entries()[i];
            if (entry.hash == 0) continue;
            const char* name = Variable_GetName(0, entry.id);
            if (!name || std::strncmp(name, "<u", 2) == 0) continue;
            RValue text = NameValue(name);
            RefArray_SetElement(&names, &text, nullptr, count++);
            text.Free();
        }
    }
    result.Free();
    std::memcpy(static_cast<void*>(&result), &names, sizeof(RValue));
}

BUILTIN(F_VariableStructNamesCount) {
    ArgView a(argc, args);
    QZObjectBase* target = ResolveTarget(a.Base(0), 0, self, other);
    result.InitReal(!target ? -1 : target->variables ? target->variables->Count() : 0);
}

BUILTIN(F_VariableStructRemove) {
    ArgView a(argc, args);
    QZObjectBase* target = ResolveTarget(a.Base(0), 0, self, other);
    const char* name = a.String(1);
    if (!target || !target->variables) return;
    const int32_t builtin = BuiltinVar_Find(name);
    RValue* cell = builtin >= 0 ? target->variables->Remove(builtin) : nullptr;
    if (!cell) {
        const int32_t id = Variable_FindId(name);
        if (id >= 0) cell = target->variables->Remove(id);
    }
    if (!cell) return;
    cell->Free();
    cell->InitUndefined();
    RValuePool_Return(cell);
}

// ---------------------------------------------------------------------------------------------
// Hashes

BUILTIN(F_VariableGetHash) {
    ArgView a(argc, args);
    const char* name = a.String(0);
    result.InitReal(std::strcmp(name, "@@Dispose@@") == 0 ? -1 : WriteId(name));
}

BUILTIN(F_StructGetFromHash) {
    ArgView a(argc, args);
    QZObjectBase* target = ResolveTarget(a.Base(0), 0, self, other);
    const int32_t id = a.Int32(1);
    if (target) ReadVariable(target, id, result);
    UnsetToUndefined(result);
}

BUILTIN(F_StructSetFromHash) {
    ArgView a(argc, args);
    QZObjectBase* target = ResolveTarget(a.Base(0), 0, self, other);
    const int32_t id = a.Int32(1);
    if (target) Object_SetVariable(target, id, ARRAY_NO_INDEX, &a[2]);
}

// ---------------------------------------------------------------------------------------------
// Iteration and statics

BUILTIN(F_StructForeach) {
    ArgView a(argc, args);
    if (a[0].kind != VALUE_OBJECT) {
        Script_RuntimeError("struct_foreach :: argument 0 should be of type struct");
        return;
    }
    const RValue* callable = a.Callable(1);
    if (!callable) return;
    QZObjectBase* object = a[0].obj;
    if (!object) return;
    // The map is fetched again at every step: the callback may add members (and grow it).
    for (int32_t i = 0; object->variables && i < object->variables->Capacity(); ++i) {
        const VariableMap::Entry entry = object->variables->Entries()[i];
        if (entry.hash == 0) continue;
        RValue pair[2];
        pair[0] = NameValue(Variable_GetName(0, entry.id));
        std::memcpy(static_cast<void*>(&pair[1]), entry.cell, sizeof(RValue));
        RValue answer;
        answer.InitUndefined();
        try {
            Method_CallIfMethod(self, other, &answer, *callable, 2, pair);
        } catch (...) {
            pair[0].Free();
            throw;
        }
        answer.Free();
        pair[0].Free();
    }
}

BUILTIN(F_StaticGet) {
    ArgView a(argc, args);
    QZObjectBase* answer = nullptr;
    if (a[0].kind == VALUE_OBJECT && a[0].obj && !a[0].obj->IsInstance())
        answer = a[0].obj->prototype;
    else
        answer = Script_GetStaticStruct(a.Int32(0));
    result.Free();
    if (!answer) {
        result.InitUndefined();
        return;
    }
    result.InitObject(answer);
    GC_WriteBarrier(GCOwnerStack_Top(), answer);
}

BUILTIN(F_StaticSet) {
    ArgView a(argc, args);
    QZObjectBase* target = a.Struct(0);
    if (!target) return;
    QZObjectBase* statics = a.Struct(1);
    if (!statics) return;
    for (QZObjectBase* o = statics; o; o = o->prototype) {
        if (o == target) {
            Script_RuntimeError("static_set :: infinite loop detected, unable to set");
            return;
        }
    }
    Struct_SetPrototype(target, statics);
}

// ---------------------------------------------------------------------------------------------
// Deep copies

namespace {

// One variable_clone call: each source array or object met so far and the value made for it, so
// shared parts stay shared and cycles end. Keyed by identity.
class CloneContext {
public:
    CloneContext() = default;
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;
    ~CloneContext() {
        for (auto& [key, value] : made_) value.Free();
    }

    // Clones source into out (uninitialised storage; left unset when there is no result).
    void Clone(const RValue& source, double depth, RValue* out) {
        out->InitUnset();
        const void* key = KeyOf(source);
        if (key) {
            if (auto found = made_.find(key); found != made_.end()) {
                out->CopyInto(found->second);
                return;
            }
        }
        switch (source.Kind()) {
        case VALUE_REAL:
        case VALUE_STRING:
        case VALUE_PTR:
        case VALUE_UNDEFINED:
        case VALUE_INT32:
        case VALUE_INT64:
        case VALUE_BOOL:
        case VALUE_REF:
            out->CopyInto(source);
            return;
        case VALUE_ARRAY:
            CloneArray(source, depth, out);
            return;
        case VALUE_OBJECT:
            CloneObject(source, depth, out);
            return;
        case VALUE_UNSET:
            Script_RuntimeError("STRING argument is unset");
            return;
        default:
            return;
        }
    }

private:
    static const void* KeyOf(const RValue& v) {
        if (v.Kind() == VALUE_ARRAY) return v.arr;
        if (v.Kind() == VALUE_OBJECT) return v.obj;
        return nullptr;
    }

    static bool IsMethodValue(const RValue& v) { return v.Kind() == VALUE_OBJECT && v.obj && v.obj->IsMethod(); }

    // Static structs: the runner's prototypes, and the method structs a script keeps its statics in.
    static bool IsStaticStruct(const QZObjectBase* o) {
        return o->objectKind == OBJECT_KIND_PROTOTYPE ||
               (o->className && std::strcmp(o->className, "[[Method]]") == 0) ||
               (o->variables && o->variables->Find(kStaticsMarkerId));
    }

    void Remember(const void* key, const RValue& value) {
        RValue kept;
        kept.CopyInto(value);
        made_.emplace(key, kept);
    }

    void CloneArray(const RValue& source, double depth, RValue* out) {
        if (depth <= 0 || !source.arr) {
            out->CopyInto(source);
            return;
        }
        RefArray* made = RefArray_New();
        made->owner = g_CurrentArrayOwner;
        RValue_InitArray(out, made);
        Remember(source.arr, *out);
        RefArray* from = source.arr;
        for (int32_t i = from->length - 1; i >= 0; --i) {
            // The source may change length only through a callback, and none runs here.
            const RValue& element = from->elements[i];
            if (IsMethodValue(element)) {
                RefArray_SetElement(out, &element, nullptr, i);
                continue;
            }
            RValue copy;
            Clone(element, depth - 1, &copy);
            if (copy.Kind() == VALUE_UNSET) copy.InitUndefined();
            RefArray_SetElement(out, &copy, nullptr, i);
            copy.Free();
        }
    }

    void CloneObject(const RValue& source, double depth, RValue* out) {
        QZObjectBase* from = source.obj;
        if (from && IsStaticStruct(from)) {
            Script_RuntimeError("Unable to clone a static structure");
            return;
        }
        if (depth <= 0 || !from) {
            out->CopyInto(source);
            return;
        }
        out->InitUndefined();
        Struct_New(out);
        QZObjectBase* made = out->obj;
        made->className = from->className;
        Struct_SetPrototype(made, from->prototype);
        Remember(from, *out);
        if (!from->variables) return;
        for (int32_t i = 0; i < from->variables->Capacity(); ++i) {
            const VariableMap::Entry entry = from->variables->Entries()[i];
            if (entry.hash == 0) continue;
            const RValue& value = *entry.cell;
            if (IsMethodValue(value)) {
                Object_SetVariable(made, entry.id, ARRAY_NO_INDEX, &value);
                auto* method = static_cast<CScriptRef*>(value.obj);
                if (method->boundSelf.Kind() == VALUE_OBJECT && method->boundSelf.obj == from)
                    Rebind(made, entry.id, method);
                continue;
            }
            RValue copy;
            Clone(value, depth - 1, &copy);
            if (copy.Kind() != VALUE_UNSET) Object_SetVariable(made, entry.id, ARRAY_NO_INDEX, &copy);
            copy.Free();
        }
    }

    // A copy of method bound to made replaces made's member id.
    static void Rebind(QZObjectBase* made, int32_t id, const CScriptRef* method) {
        auto* copy = new CScriptRef();
        copy->script = method->script;
        copy->compiledFunction = method->compiledFunction;
        copy->nativeRoutine = method->nativeRoutine;
        copy->callHook = method->callHook;
        copy->name = method->name;
        copy->flags = method->flags;
        copy->staticStruct = method->staticStruct;
        if (copy->staticStruct) GC_WriteBarrier(copy, copy->staticStruct);
        copy->boundSelf.InitObject(made);
        GC_WriteBarrier(copy, made);
        RValue value;
        value.InitObject(copy);
        GC_WriteBarrier(made, copy);
        Object_SetVariable(made, id, ARRAY_NO_INDEX, &value);
    }

    std::unordered_map<const void*, RValue> made_;
};

}  // namespace

BUILTIN(F_VariableClone) {
    ArgView a(argc, args);
    double depth = kDefaultCloneDepth;
    if (argc >= 2) depth = std::max(a.Real(1), 0.0);
    const RValue& source = a[0];
    CloneContext context;
    RValue copy;
    context.Clone(source, depth, &copy);
    if (copy.Kind() == VALUE_UNSET) return;
    result.Free();
    std::memcpy(static_cast<void*>(&result), &copy, sizeof(RValue));
}
