// The out-of-line half of the game-code layer: the slow paths of member access, calls by id,
// `new`, constructors with a parent, and the runtime's operators on values.
#include "runner/script/game_api/game_api.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "runner/script/registry/code_services.h"
#include "runner/script/code/internal_builtins.h"
#include "runner/platform/number_text.h"
#include "runner/platform/timing.h"
#include "runner/script/error/console.h"
#include "runner/script/value/conversions.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_cells.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/value/static_structs.h"

namespace zvs {

Frame* g_CurrentFrame = nullptr;

namespace {

constexpr size_t kScriptPrefixLength = sizeof("zvs_Script_") - 1;

// Compiled code never surfaces "unset": a member that is not there reads as undefined.
void UnsetToUndefined(RValue* value) {
    if (value->Kind() == VALUE_UNSET) value->InitUndefined();
}

// The caller whose self a call on a value passes as other: the running game function, else the
// global struct (code run from outside the game, such as a test).
QZObjectBase* CallerSelf() { return g_CurrentFrame ? g_CurrentFrame->self.ptr : GlobalStruct_Get(); }

}  // namespace

ScriptFunction ScriptName::Resolve() const {
    ScriptEntryView view;
    if (link.id >= kFirstScriptFunction && g_CodeServices.scriptView &&
        g_CodeServices.scriptView(link.id - kFirstScriptFunction, &view))
        function = view.function;
    if (!function) Script_RuntimeError("%s is no compiled script of the game", link.name);
    return function;
}

const char* ScriptName::ShortName() const {
    const char* name = link.name;
    return std::strncmp(name, "zvs_Script_", kScriptPrefixLength) == 0 ? name + kScriptPrefixLength : name;
}

// --- arguments and values ---

void detail::MakeArg(RValue& t, const char* text) { RValue_InitString(&t, text); }

Value::Value(const char* text) { RValue_InitString(&v_, text); }

Value::Value(const QZZVSException& thrown) { detail::Copy(&v_, thrown.Value()); }

Value Value::String() const {
    if (v_.Kind() == VALUE_STRING) return *this;
    Value text;
    char* block = RValue_ToNewString(v_);
    RValue_InitString(&text.Raw(), block ? block : "");
    Mem_Free(block);
    return text;
}

Value Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = NumberText_FormatV(format, args);
    va_end(args);
    return Value(text.c_str());
}

double ReadNumber(const char* text, char** end) { return NumberText_ToDouble(text, end); }

void ShowDebugMessage(const Value& text) {
    const Value shown = text.String();
    StatusConsole.Output("%s\n", shown.Chars() ? shown.Chars() : "");
}

double Timer() { return double(Timing_Time()); }

void Throw(At<Value> value) {
    if (g_CurrentFrame) g_CurrentFrame->Line(value.line);
    Script_Throw(value.what.Raw());
}

Value operator+(const Value& a, const Value& b) {
    Value r;
    RValue::Add(r.Raw(), a.Raw(), b.Raw());
    return r;
}
Value operator-(const Value& a, const Value& b) {
    Value r;
    RValue::Sub(r.Raw(), a.Raw(), b.Raw());
    return r;
}
Value operator*(const Value& a, const Value& b) {
    Value r;
    RValue::Mul(r.Raw(), a.Raw(), b.Raw());
    return r;
}
Value operator/(const Value& a, const Value& b) {
    Value r;
    RValue::Div(r.Raw(), a.Raw(), b.Raw());
    return r;
}

Value operator%(const Value& a, const Value& b) {
    Value r(a);
    r.Raw().ModAssign(b.Raw());
    return r;
}
Value operator-(const Value& a) {
    Value r;
    const RValue& x = a.Raw();
    switch (x.Kind()) {
    case VALUE_REAL: r.Raw().InitReal(-x.real); break;
    // Wrapping as the machine does: the smallest integer stays itself.
    case VALUE_INT32: r.Raw().InitInt32(int32_t(0u - uint32_t(x.i32))); break;
    case VALUE_INT64: r.Raw().InitInt64(int64_t(0ull - uint64_t(x.i64))); break;
    default: {
        // Anything else as 0 - a: the runtime converts it, or raises its own error.
        RValue zero;
        zero.InitReal(0);
        RValue::Sub(r.Raw(), zero, x);
    }
    }
    return r;
}

// --- arrays ---

Value Value::operator[](int32_t index) const& { return Value(*const_cast<RValue&>(v_).ArrayElement(index)); }

void Value::Push(const Value& element) {
    if (v_.Kind() != VALUE_ARRAY || !v_.arr) {
        Script_RuntimeError("trying to index variable that is not an array");
        return;  // the error was only reported
    }
    Element(&v_, v_.arr->length) = element;
}

Value Element::Read() const { return Value(*array_->ArrayElement(index_)); }

void Element::Write(const Value& value) const {
    g_ArrayIndexError.pending = false;
    RValue_SetElementOrProperty(array_, &value.Raw(), CallerSelf(), index_);
    if (g_ArrayIndexError.pending) {
        g_ArrayIndexError.pending = false;
        Script_RuntimeError("index out of bounds request %d maximum size is %d", g_ArrayIndexError.index,
                            g_ArrayIndexError.length);
    }
}
void Element::operator+=(const Value& delta) && { Write(Read() + delta); }
void Element::operator-=(const Value& delta) && { Write(Read() - delta); }

bool Value::IsInstanceof(const ScriptName& constructor) const {
    if (!IsStruct() || v_.obj->objectKind != OBJECT_KIND_STRUCT) return false;
    const char* name = constructor.ShortName();
    for (QZObjectBase* p = v_.obj->prototype; p; p = p->prototype) {
        const char* own = p->className;
        if (own && std::strncmp(own, "zvs_Script_", kScriptPrefixLength) == 0) own += kScriptPrefixLength;
        if (own && std::strcmp(own, name) == 0) return true;
    }
    return false;
}

// --- members ---

Member Member::operator[](const VarName& name) && { return GetValue()[name]; }

// member op= v, as the runtime's operators compute it.
void CombineMemberInto(Member& member, const Value& v, char op) {
    const Value current = member.GetValue();
    switch (op) {
    case '+':
        member.Assign((current + v).Raw());
        break;
    case '-':
        member.Assign((current - v).Raw());
        break;
    case '*':
        member.Assign((current * v).Raw());
        break;
    default:
        member.Assign((current / v).Raw());
        break;
    }
}

namespace detail {

void TakeRef(RValue* value) { value->TakeRef(); }
void Release(RValue value) { value.Free(); }

RValue& PresetAndCall(RValue& (*function)(QZObjectBase*, QZObjectBase*, RValue&, int32_t, RValue**),
                      QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args) {
    result.Free();
    result.InitUndefined();
    return function(self, other, result, argc, args);
}

namespace {

// The exception a slow path of Member holds for its caller to rethrow (RealOrHeld).
thread_local std::exception_ptr t_held;

// Runs f, holding what it throws: true when an exception is held.
template <class F>
inline bool HoldThrown(F&& f) noexcept {
    try {
        f();
        return false;
    } catch (...) {
        t_held = std::current_exception();
        return true;
    }
}

// Objects whose member id needs nothing but the variable map: not a built-in of an instance, and
// no managed object to check.
bool IsPlainMember(QZObjectBase* object, int32_t id) {
    return !object->IsInstance() || (id > kLastBuiltinVariableId && !g_ManagedObjectLock.managedObjectsExist);
}

// out: uninitialised storage. A missing member, and a target that is gone, read as undefined.
void ReadSlow(QZObjectBase* object, const RValue& target, int32_t id, bool strict, RValue* out) {
    out->InitUnset();
    if (!object) {
        Variable_GetOnTarget(target, id, ARRAY_NO_INDEX, out, false, false);
    } else if (strict) {
        RValue objectValue;
        objectValue.InitObject(object);
        Variable_GetOnTarget(objectValue, id, ARRAY_NO_INDEX, out, false, false);
    } else {
        Object_GetVariableValue(object, id, ARRAY_NO_INDEX, out, false, false);
    }
    UnsetToUndefined(out);
}

// The instance a call on a target that is not an object runs on.
QZObjectBase* TargetInstance(const RValue& target) {
    const int32_t code = target.Kind() == VALUE_INT32 || target.Kind() == VALUE_REF ? int32_t(uint32_t(target.bits))
                                                                                     : RValue_ToInt32(target);
    QZObjectBase* caller = CallerSelf();
    QZObjectBase* callerOther = g_CurrentFrame ? g_CurrentFrame->other.ptr : caller;
    return Instance_FindByTarget(caller, callerOther, code);
}

// The own cell of plain member id, found in the variable map and kept in cache with its entry
// index when the object has no slot array (a cell of a slot array lies outside the map's stamp).
RValue* FindAndKeep(QZObjectBase* object, int32_t id, MemberCache* cache) {
    VariableMap* map = object->variables;
    if (!cache || object->slots || !map) return object->FindVariable(id);
    const int32_t slot = map->FindIndex(id);
    if (slot < 0) return nullptr;
    RValue* cell = map->Entries()[slot].cell;
    *cache = MemberCache{map->Stamp(), cell, id, slot, object->IsInstance()};
    return cell;
}

// The own cell of a plain member (kept in cache), or null.
RValue* FindOwnPlainCell(QZObjectBase* object, int32_t id, MemberCache* cache) {
    if (!IsPlainMember(object, id)) return nullptr;
    return FindAndKeep(object, id, cache);
}

bool HoldsAccessorObject(const RValue& cell) {
    const uint32_t kind = cell.Kind();
    return (kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && cell.obj && cell.obj->IsAccessor();
}

// KeepBySlot, inlined into the slow paths of this file.
ZVS_FAST_ inline bool MoveBySlot(QZObjectBase* object, MemberCache& cache, int32_t id) {
    const VariableMap* map = object->variables;
    // The index is checked against this map's own capacity (a negative one, none kept, fails the
    // same test): a map of another size has another layout, and the entry there is only trusted
    // when it holds the id itself.
    if (uint32_t(cache.slot) >= uint32_t(map->Capacity()) || object->slots || !IsPlainMember(object, id))
        return false;
    const VariableMap::Entry& entry = map->Entries()[cache.slot];
    if (entry.hash == 0 || entry.id != id) return false;
    cache.stamp = map->Stamp();
    cache.cell = entry.cell;
    cache.instance = object->IsInstance();
    return true;
}

// The own cell of member id when cache holds it or can be moved to it by the kept entry index
// (IsKept), else null.
ZVS_FAST_ inline RValue* KeptOrMoved(QZObjectBase* object, MemberCache& cache, int32_t id) {
    const VariableMap* map = object->variables;
    if (!map || cache.id != id) return nullptr;
    if (map->Stamp() == cache.stamp)
        return cache.instance && g_ManagedObjectLock.managedObjectsExist ? nullptr : cache.cell;
    return MoveBySlot(object, cache, id) ? cache.cell : nullptr;
}

}  // namespace

bool KeepBySlot(QZObjectBase* object, MemberCache& cache, int32_t id) { return MoveBySlot(object, cache, id); }

const RValue* FindPlainCell(QZObjectBase* object, int32_t id, MemberCache* cache) {
    if (!IsPlainMember(object, id)) return nullptr;
    if (const RValue* cell = FindOwnPlainCell(object, id, cache)) return IsPlainCell(*cell) ? cell : nullptr;
    for (QZObjectBase* level = object->prototype; level; level = level->prototype) {
        if (const RValue* cell = level->FindVariable(id)) return IsPlainCell(*cell) ? cell : nullptr;
    }
    return nullptr;
}

void ReadMember(QZObjectBase* object, int32_t id, bool strict, MemberCache* cache, RValue* out) {
    if (const RValue* cell = FindPlainCell(object, id, cache)) {
        Copy(out, *cell);
        return;
    }
    ReadSlow(object, g_UndefinedArgument, id, strict, out);
}

void ReadTargetMember(RValue target, int32_t id, RValue* out) { ReadSlow(nullptr, target, id, false, out); }

namespace {

// A new own member of a plain struct, as Object_SetVariable adds it without looking for it again:
// unless an accessor of the immediate prototype takes the write (null), a new cell holding the
// value. kHomeEmpty: the map exists and the id's home entry was just seen empty.
template <bool kHomeEmpty>
ZVS_FAST_ inline RValue* AddStructMember(QZObjectBase* object, int32_t id, MemberCache* cache, const RValue& value) {
    // A prototype without members (a constructor's static struct, usually) is not probed.
    QZObjectBase* prototype = object->prototype;
    const RValue* inherited =
        prototype && (prototype->slots || (prototype->variables && prototype->variables->Count() != 0))
            ? prototype->FindVariable(id)
            : nullptr;
    if (inherited && HoldsAccessorObject(*inherited)) return nullptr;
    int32_t added;
    RValue* cell = ObjectCells_Add<kHomeEmpty, true>(object, id, &added);
    // The new cell holds nothing to release: the value is copied in and its reference taken, an
    // object's or an array's reported against the struct.
    const uint32_t kind = value.kind;
    cell->bits = value.bits;
    cell->flags = value.flags;
    cell->kind = kind;
    if (Kind_IsRef(kind)) {
        if ((kind & KIND_MASK) == VALUE_STRING) {
            cell->TakeRef();
        } else {
            GCOwnerScope owner(object);
            cell->TakeRef();
        }
    }
    // The insert says where the member landed: keep it without probing for it again.
    if (cache) *cache = MemberCache{object->variables->Stamp(), cell, id, added, false};
    return cell;
}

// WriteMember's body, inlined into MemberWrite, where every member of a struct under construction
// is first written (WriteMember is marked cold for its callers in game code).
ZVS_FAST_ inline RValue* WriteOwnMember(QZObjectBase* object, int32_t id, MemberCache* cache, const RValue& value) {
    RValue* cell;
    if (object->objectKind == OBJECT_KIND_STRUCT && !object->slots) [[likely]] {
        // A plain struct: its map alone answers (FindOwnPlainCell, with the entry index at hand),
        // most often at the first look, at the id's home entry: the member is there, or the entry
        // is empty and the member is absent (a walk for it would end there).
        VariableMap* map = object->variables;
        if (!map) return AddStructMember<false>(object, id, cache, value);
        const VariableMap::Entry& home = map->HomeOf(id);
        int32_t slot;
        if (VariableMap::Holds(home, id)) {
            slot = int32_t(&home - map->Entries());
        } else if (home.hash == 0) {
            return AddStructMember<true>(object, id, cache, value);
        } else if ((slot = map->FindIndex(id)) < 0) {
            return AddStructMember<false>(object, id, cache, value);
        }
        cell = map->Entries()[slot].cell;
        if (cache) *cache = MemberCache{map->Stamp(), cell, id, slot, false};
    } else {
        cell = FindOwnPlainCell(object, id, cache);
        if (!cell) return nullptr;
    }
    // Objects and arrays need the owner stack for the write barrier; the rest is a plain store
    // into an existing cell.
    const uint32_t kind = value.Kind();
    if (kind != VALUE_OBJECT && kind != VALUE_ARRAY && kind != VALUE_ACCESSOR && IsPlainCell(*cell)) {
        cell->Assign(value);
        return cell;
    }
    Object_SetVariable(object, id, ARRAY_NO_INDEX, &value);
    return cell;
}

// The write WriteOwnMember leaves to the runtime (no own cell, or a prototype's accessor).
ZVS_COLD_ void WriteMissingMember(QZObjectBase* object, int32_t id, MemberCache* cache, const RValue& value) {
    Object_SetVariable(object, id, ARRAY_NO_INDEX, &value);
    // A first write made the cell: keep it for the next access.
    if (IsPlainMember(object, id)) FindAndKeep(object, id, cache);
}

}  // namespace

void WriteMember(QZObjectBase* object, int32_t id, MemberCache* cache, const RValue& value) {
    if (!WriteOwnMember(object, id, cache, value)) WriteMissingMember(object, id, cache, value);
}

void WriteTargetMember(RValue target, int32_t id, const RValue& value) {
    // The runtime's target write fills the instances' own cells; a built-in instance variable
    // (x, y, depth ...) lives behind its setter, which a write through an object index or an
    // instance id must reach as a write through the instance itself does.
    if (target.Kind() != VALUE_OBJECT && id >= 0 && id <= kLastBuiltinVariableId && id < BuiltinVar_InstanceMark()) {
        Variable_TrySetOnTarget(target, id, ARRAY_NO_INDEX, &value);
        return;
    }
    Variable_SetOnTarget(target, id, ARRAY_NO_INDEX, &value);
}

void AddToMember(QZObjectBase* object, int32_t id, bool strict, MemberCache* cache, double delta) {
    if (RValue* cell = FindOwnPlainCell(object, id, cache); cell && cell->Kind() == VALUE_REAL) {
        cell->real += delta;
        return;
    }
    Value sum;
    ReadSlow(object, g_UndefinedArgument, id, strict, &sum.Raw());
    sum.Raw().AddAssignReal(delta);
    WriteMember(object, id, cache, sum.Raw());
}

void AddToTargetMember(RValue target, int32_t id, double delta) {
    Value sum;
    ReadSlow(nullptr, target, id, false, &sum.Raw());
    sum.Raw().AddAssignReal(delta);
    WriteTargetMember(target, id, sum.Raw());
}

namespace {

// The read the general path makes of a built-in of an instance: the getter into a preset unset
// result, a strict read clearing the failure flags first, unset turned undefined. False (out
// left uninitialised) when the general read must answer: no getter, or a strict read that failed,
// whose report the general read makes from the flags the getter left. A getter that fails has
// changed nothing but the error state, which the general read's report then overwrites, so
// asking it again there leaves the same outcome.
bool TryInstanceBuiltinRead(QZObjectBase* object, int32_t id, bool strict, RValue* out) {
    const BuiltinVariableEntry& row = BuiltinVar_InstanceEntry(id);
    const BuiltinVarGetter getter = row.getter;
    if (!getter) return false;
    if (strict) {
        g_ArrayIndexError.pending = false;
        g_VariableNoInstance = false;
    }
    // A float field reads as its getter reads it, and that getter never fails on an instance.
    if (row.floatField >= 0) {
        out->InitReal(BuiltinVar_FloatFieldOf(object, row.floatField));
        return true;
    }
    out->InitUnset();
    if (!getter(object, ARRAY_NO_INDEX, out) && strict) {
        out->Free();
        return false;
    }
    UnsetToUndefined(out);
    return true;
}

}  // namespace

void ReadInstanceBuiltin(QZObjectBase* object, int32_t id, bool strict, MemberCache* cache, RValue* out) {
    if (!TryInstanceBuiltinRead(object, id, strict, out)) ReadMember(object, id, strict, cache, out);
}

namespace {

ZVS_COLD_ double ReadInstanceBuiltinRealSlow(QZObjectBase* object, int32_t id, bool strict, MemberCache* cache) {
    Value value;
    ReadInstanceBuiltin(object, id, strict, cache, &value.Raw());
    return value.AsReal();
}

// The number of a value a getter left that is not a number (taken over and released).
ZVS_COLD_ double NumberOfRead(const RValue& read) {
    Value value;
    value.Raw() = read;
    UnsetToUndefined(&value.Raw());
    return value.AsReal();
}

}  // namespace

void WriteInstanceBuiltin(QZObjectBase* object, int32_t id, MemberCache* cache, const RValue& value) {
    // A row without a setter is refused with the general write's error; while managed objects
    // exist every write goes through their checks.
    const BuiltinVariableEntry& row = BuiltinVar_InstanceEntry(id);
    if (row.setReal && value.Kind() == VALUE_REAL && !g_ManagedObjectLock.managedObjectsExist)
        return row.setReal(object, value.real);
    const BuiltinVarSetter setter = row.setter;
    if (setter && !g_ManagedObjectLock.managedObjectsExist)
        setter(object, ARRAY_NO_INDEX, &value);
    else
        WriteMember(object, id, cache, value);
}

namespace {

// The general tail of an add to a built-in whose read left something other than a number (taken
// over and released).
ZVS_COLD_ void AddToReadBuiltin(QZObjectBase* object, int32_t id, MemberCache* cache, const RValue& read,
                                double delta) {
    Value sum;
    sum.Raw() = read;
    sum.Raw().AddAssignReal(delta);
    WriteInstanceBuiltin(object, id, cache, sum.Raw());
}

}  // namespace

void AddToInstanceBuiltin(QZObjectBase* object, int32_t id, bool strict, MemberCache* cache, double delta) {
    const BuiltinVariableEntry& row = BuiltinVar_InstanceEntry(id);
    // A float field and the setter's work on a number: the read and write below without the
    // values between them.
    if (!strict && row.floatField >= 0 && row.setReal && !g_ManagedObjectLock.managedObjectsExist)
        return row.setReal(object, BuiltinVar_FloatFieldOf(object, row.floatField) + delta);
    RValue sum;
    if (!strict && row.getter) {
        // As TryInstanceBuiltinRead reads it: the getter asked once, what it leaves taken.
        sum.InitUnset();
        row.getter(object, ARRAY_NO_INDEX, &sum);
        UnsetToUndefined(&sum);
    } else {
        ReadInstanceBuiltin(object, id, strict, cache, &sum);
    }
    // A number adds in place, the usual case (x += ...), and goes back as WriteInstanceBuiltin
    // writes it.
    if (sum.Kind() != VALUE_REAL) return AddToReadBuiltin(object, id, cache, sum, delta);
    sum.real += delta;
    if (row.setter && !g_ManagedObjectLock.managedObjectsExist)
        row.setter(object, ARRAY_NO_INDEX, &sum);
    else
        WriteMember(object, id, cache, sum);
}

void RethrowHeld() {
    std::exception_ptr held = t_held;
    t_held = nullptr;
    std::rethrow_exception(held);
}

// The slow paths of Member on an object: the usual case of each (a getter that gives a number; the
// kept entry index on another object of one layout) first, then under HoldThrown whatever may
// throw.
namespace {

ZVS_COLD_ __attribute__((noinline)) RealOrHeld ReadMemberReal(QZObjectBase* object, MemberCache* cache, int32_t id,
                                                           bool strict) noexcept {
    RealOrHeld read{0.0, false};
    read.held = HoldThrown([&] {
        Value value;
        ReadMember(object, id, strict, cache, &value.Raw());
        read.value = value.AsReal();
    });
    return read;
}

ZVS_COLD_ __attribute__((noinline)) RealOrHeld NumberOfReadHeld(const RValue& read) noexcept {
    RealOrHeld number{0.0, false};
    number.held = HoldThrown([&] { number.value = NumberOfRead(read); });
    return number;
}

ZVS_COLD_ __attribute__((noinline)) RealOrHeld ReadBuiltinRealHeld(QZObjectBase* object, MemberCache* cache,
                                                                int32_t id, bool strict) noexcept {
    RealOrHeld read{0.0, false};
    read.held = HoldThrown([&] { read.value = ReadInstanceBuiltinRealSlow(object, id, strict, cache); });
    return read;
}

ZVS_COLD_ __attribute__((noinline)) bool WriteBuiltinRealHeld(QZObjectBase* object, MemberCache* cache, int32_t id,
                                                          double d) noexcept {
    return HoldThrown([&] {
        RValue value;
        value.InitReal(d);
        WriteInstanceBuiltin(object, id, cache, value);
    });
}

ZVS_COLD_ __attribute__((noinline)) bool AddToBuiltinHeld(QZObjectBase* object, MemberCache* cache, int32_t id,
                                                      bool strict, double delta) noexcept {
    return HoldThrown([&] { AddToInstanceBuiltin(object, id, strict, cache, delta); });
}

// cell: the kept cell, when it is one that a number does not overwrite in place.
ZVS_COLD_ __attribute__((noinline)) bool WriteMemberReal(QZObjectBase* object, MemberCache* cache, int32_t id,
                                                     RValue* cell, double d) noexcept {
    return HoldThrown([&] {
        RValue value;
        value.InitReal(d);
        if (cell && IsPlainCell(*cell))
            cell->Assign(value);
        else
            WriteMember(object, id, cache, value);
    });
}

ZVS_COLD_ __attribute__((noinline)) bool AddToMemberHeld(QZObjectBase* object, MemberCache* cache, int32_t id,
                                                     bool strict, double delta) noexcept {
    return HoldThrown([&] { AddToMember(object, id, strict, cache, delta); });
}

}  // namespace

RealOrHeld BuiltinReadReal(QZObjectBase* object, MemberCache* cache, int32_t id, bool strict) noexcept {
    const BuiltinVariableEntry& row = BuiltinVar_InstanceEntry(id);
    // A float field, read strictly (game code reads the others in place): as the general read
    // reads it, its failure flags cleared first.
    if (row.floatField >= 0) {
        if (strict) {
            g_ArrayIndexError.pending = false;
            g_VariableNoInstance = false;
        }
        return RealOrHeld{BuiltinVar_FloatFieldOf(object, row.floatField), false};
    }
    // A non-strict read of a row with a getter asks it once: its number, read in place when the
    // getter leaves a number. The general read answers the rest.
    const BuiltinVarGetter getter = row.getter;
    if (!strict && getter) {
        RValue value;
        value.InitUnset();
        if (HoldThrown([&] { getter(object, ARRAY_NO_INDEX, &value); })) return RealOrHeld{0.0, true};
        if (value.Kind() == VALUE_REAL) return RealOrHeld{value.real, false};
        return NumberOfReadHeld(value);
    }
    return ReadBuiltinRealHeld(object, cache, id, strict);
}

RealOrHeld MemberReadReal(QZObjectBase* object, MemberCache* cache, int32_t id, bool strict) noexcept {
    if (const RValue* cell = KeptOrMoved(object, *cache, id); cell && cell->Kind() == VALUE_REAL)
        return RealOrHeld{cell->real, false};
    return ReadMemberReal(object, cache, id, strict);
}

bool BuiltinReadInto(QZObjectBase* object, MemberCache* cache, int32_t id, bool strict, RValue* out) noexcept {
    return HoldThrown([&] { ReadInstanceBuiltin(object, id, strict, cache, out); });
}

bool MemberReadInto(QZObjectBase* object, MemberCache* cache, int32_t id, bool strict, RValue* out) noexcept {
    return HoldThrown([&] {
        if (const RValue* cell = KeptOrMoved(object, *cache, id); cell && IsPlainCell(*cell))
            Copy(out, *cell);
        else
            ReadMember(object, id, strict, cache, out);
    });
}

bool BuiltinWrite(QZObjectBase* object, MemberCache* cache, int32_t id, const RValue& value) noexcept {
    return HoldThrown([&] { WriteInstanceBuiltin(object, id, cache, value); });
}

namespace {

// MemberWrite's general path.
__attribute__((noinline)) bool WriteMemberHeld(QZObjectBase* object, MemberCache* cache, int32_t id,
                                               const RValue& value) noexcept {
    return HoldThrown([&] {
        // As Member writes a kept cell: objects and arrays go the general way for the write
        // barrier. A plain struct's map answers as quickly as the kept cell (WriteOwnMember).
        const uint32_t kind = value.Kind();
        if (object->objectKind != OBJECT_KIND_STRUCT || object->slots) {
            if (RValue* cell = KeptOrMoved(object, *cache, id); cell && kind != VALUE_OBJECT &&
                                                                 kind != VALUE_ARRAY && kind != VALUE_ACCESSOR &&
                                                                 IsPlainCell(*cell)) {
                cell->Assign(value);
                return;
            }
        }
        if (!WriteOwnMember(object, id, cache, value)) WriteMissingMember(object, id, cache, value);
    });
}

// Whether a write is the first write of a member that a plain struct does not have yet, in the
// case game code meets most (a struct under construction): the member's home entry empty and no
// growth due, a value that is no array (an object's is reported to the collector). Then, unless
// an accessor of the struct's prototype takes the write, AddFreshStructMember does it as
// WriteOwnMember would.
enum class FreshMember {
    kNo,
    kYes,             // and the prototype has no members: none of its accessors takes the write
    kPastPrototype,   // once the prototype's own member of that id is seen to be no accessor
};
ZVS_FAST_ inline FreshMember IsFreshStructMember(QZObjectBase* object, int32_t id, const RValue& value) {
    const VariableMap* const map = object->variables;
    if (object->objectKind != OBJECT_KIND_STRUCT || object->slots || !map || value.Kind() == VALUE_ARRAY)
        return FreshMember::kNo;
    if (map->HomeOf(id).hash != 0 || map->Count() > map->Threshold() || id == g_GCDisposeVariableId)
        return FreshMember::kNo;
    const QZObjectBase* prototype = object->prototype;
    return !prototype || (!prototype->slots && (!prototype->variables || prototype->variables->Count() == 0))
               ? FreshMember::kYes
               : FreshMember::kPastPrototype;
}

// The write IsFreshStructMember allows, into cell (a cell taken from the pool for it), but for the
// report of an object value.
ZVS_FAST_ inline void AddFreshStructMember(QZObjectBase* object, MemberCache* cache, int32_t id, const RValue& value,
                                           RValue* cell) {
    VariableMap* const map = object->variables;
    // The cell is entered first: its stores below cannot then be taken for the map's.
    const int32_t slot = map->InsertNewAtEmptyHomeWithRoom(id, cell);
    cell->bits = value.bits;
    cell->flags = value.flags;
    cell->kind = value.kind;
    if (value.Kind() == VALUE_STRING && value.str) RefString_AddRefInline(value.str);
    if (cache) *cache = MemberCache{map->Stamp(), cell, id, slot, false};
}

// AddFreshStructMember where MemberWrite's fast path leaves it: past a prototype with members (a
// static struct holding statics), whose accessor of the member's id takes the write the general
// way; with no free cell at hand; with an object value, reported against the struct as the owner
// stack would report it.
__attribute__((noinline)) bool AddFreshStructMemberSlow(QZObjectBase* object, MemberCache* cache, int32_t id,
                                                        const RValue& value, bool pastPrototype) noexcept {
    if (pastPrototype) {
        const RValue* inherited = object->prototype->FindVariable(id);
        if (inherited && HoldsAccessorObject(*inherited)) return WriteMemberHeld(object, cache, id, value);
    }
    return HoldThrown([&] {
        AddFreshStructMember(object, cache, id, value, RValuePool_AllocInline());
        if (value.Kind() == VALUE_OBJECT && value.obj) GC_WriteBarrier(object, value.obj);
    });
}

// MemberWrite's body: a first write of a struct's member without a call (a free cell at hand, a
// value that reports nothing), anything else by a call that leaves this frame first.
ZVS_FAST_ inline bool WriteFreshOrHeld(QZObjectBase* object, MemberCache* cache, int32_t id, const RValue& value) {
    const FreshMember fresh = IsFreshStructMember(object, id, value);
    if (fresh == FreshMember::kYes && value.Kind() != VALUE_OBJECT && rvalue_pool_detail::g_freeCells) [[likely]] {
        AddFreshStructMember(object, cache, id, value, RValuePool_AllocInline());
        return false;
    }
    if (fresh == FreshMember::kNo) return WriteMemberHeld(object, cache, id, value);
    return AddFreshStructMemberSlow(object, cache, id, value, fresh == FreshMember::kPastPrototype);
}

}  // namespace

bool MemberWrite(QZObjectBase* object, MemberCache* cache, int32_t id, const RValue& value) noexcept {
    return WriteFreshOrHeld(object, cache, id, value);
}

bool BuiltinWriteReal(QZObjectBase* object, MemberCache* cache, int32_t id, double d) noexcept {
    // The setter's work on a number, called directly (WriteInstanceBuiltin's first case); the rest
    // out of line, so that this path keeps a small frame.
    const BuiltinVarRealSetter setReal = BuiltinVar_InstanceEntry(id).setReal;
    if (setReal && !g_ManagedObjectLock.managedObjectsExist) [[likely]]
        return HoldThrown([&] { setReal(object, d); });
    return WriteBuiltinRealHeld(object, cache, id, d);
}

bool MemberWriteReal(QZObjectBase* object, MemberCache* cache, int32_t id, double d) noexcept {
    RValue* cell = KeptOrMoved(object, *cache, id);
    // As Member writes a kept cell: a number over a number, then any scalar, in place.
    if (cell && IsBareReal(*cell)) {
        cell->real = d;
        return false;
    }
    if (cell && IsScalarCell(*cell)) {
        cell->InitReal(d);
        return false;
    }
    if (!cell) {
        // Usually a new member (a struct under construction): written as MemberWrite writes it.
        RValue value;
        value.InitReal(d);
        return WriteFreshOrHeld(object, cache, id, value);
    }
    return WriteMemberReal(object, cache, id, cell, d);
}

bool BuiltinAdd(QZObjectBase* object, MemberCache* cache, int32_t id, bool strict, double delta) noexcept {
    // AddToInstanceBuiltin's first case (x += ...) here, the rest out of line, so that this path
    // keeps a small frame.
    const BuiltinVariableEntry& row = BuiltinVar_InstanceEntry(id);
    if (!strict && row.floatField >= 0 && row.setReal && !g_ManagedObjectLock.managedObjectsExist) [[likely]] {
        const BuiltinVarRealSetter setReal = row.setReal;
        const double sum = BuiltinVar_FloatFieldOf(object, row.floatField) + delta;
        return HoldThrown([&] { setReal(object, sum); });
    }
    return AddToBuiltinHeld(object, cache, id, strict, delta);
}

bool MemberAdd(QZObjectBase* object, MemberCache* cache, int32_t id, bool strict, double delta) noexcept {
    if (RValue* cell = KeptOrMoved(object, *cache, id); cell && cell->Kind() == VALUE_REAL) {
        cell->real += delta;
        return false;
    }
    return AddToMemberHeld(object, cache, id, strict, delta);
}

RealOrHeld TargetReadReal(RValue target, int32_t id) noexcept {
    RealOrHeld read{0.0, false};
    read.held = HoldThrown([&] {
        Value value;
        ReadSlow(nullptr, target, id, false, &value.Raw());
        read.value = value.AsReal();
    });
    return read;
}

NumberOrHeld TargetNumber(RValue target) noexcept {
    NumberOrHeld number{0, false};
    number.held = HoldThrown([&] { number.value = RValue_ToInt32(target); });
    return number;
}

bool TargetReadInto(RValue target, int32_t id, RValue* out) noexcept {
    return HoldThrown([&] { ReadTargetMember(target, id, out); });
}

bool TargetWrite(RValue target, int32_t id, const RValue& value) noexcept {
    return HoldThrown([&] { WriteTargetMember(target, id, value); });
}

bool TargetWriteReal(RValue target, int32_t id, double d) noexcept {
    return HoldThrown([&] {
        RValue value;
        value.InitReal(d);
        WriteTargetMember(target, id, value);
    });
}

bool TargetAdd(RValue target, int32_t id, double delta) noexcept {
    return HoldThrown([&] { AddToTargetMember(target, id, delta); });
}

void CallMember(QZObjectBase* object, int32_t id, bool strict, MemberCache* cache, int32_t argc, RValue** args,
                RValue* result) {
    // Method_Call reads the callee before the method runs, so the member's own cell serves as the
    // callee even when the method replaces that member.
    const RValue* kept = cache ? KeptOrMoved(object, *cache, id) : nullptr;
    const RValue* cell = kept && IsPlainCell(*kept) ? kept : FindPlainCell(object, id, cache);
    if (cell) {
        // A compiled method is called as Method_Call calls it: on its bound self, else on the
        // object.
        if (cell->Kind() == VALUE_OBJECT && cell->obj && cell->obj->IsMethod()) {
            auto* method = static_cast<CScriptRef*>(cell->obj);
            if (ScriptFunction function = method->compiledFunction) {
                QZObjectBase* bound = method->boundSelf.Kind() == VALUE_OBJECT ? method->boundSelf.obj : nullptr;
                function(bound ? bound : object, CallerSelf(), *result, argc, args);
                return;
            }
        }
        Method_Call(object, CallerSelf(), *result, argc, *cell, args);
        return;
    }
    Value callee;
    ReadSlow(object, g_UndefinedArgument, id, strict, &callee.Raw());
    Method_Call(object, CallerSelf(), *result, argc, callee.Raw(), args);
}

Value CallTargetMember(RValue target, int32_t id, int32_t argc, RValue** args) {
    Value result;
    Value callee;
    ReadSlow(nullptr, target, id, false, &callee.Raw());
    Method_Call(TargetInstance(target), CallerSelf(), result.Raw(), argc, callee.Raw(), args);
    return result;
}

}  // namespace detail

bool Member::Combine(QZObjectBase* object, detail::MemberCache* cache, int32_t id, bool strict, const Value& v,
                     char op) noexcept {
    Member member;
    member.object_ = object;
    member.cache_ = cache;
    member.id_ = id;
    member.strict_ = strict;
    member.target_.InitUndefined();
    return detail::HoldThrown([&] { CombineMemberInto(member, v, op); });
}

bool Member::CombineOnTarget(RValue target, int32_t id, const Value& v, char op) noexcept {
    Member member;
    member.id_ = id;
    member.target_ = target;
    return detail::HoldThrown([&] { CombineMemberInto(member, v, op); });
}

bool Member::CombineArg(QZObjectBase* object, detail::MemberCache* cache, int32_t id, bool strict,
                        const RValue* argument, char op) noexcept {
    // The copy is taken before the member is touched, as a copy made by the caller would be.
    Value v;
    if (detail::HoldThrown([&] { v = Value(*argument); })) return true;
    return Combine(object, cache, id, strict, v, op);
}

bool Member::CombineArgOnTarget(RValue target, int32_t id, const RValue* argument, char op) noexcept {
    Value v;
    if (detail::HoldThrown([&] { v = Value(*argument); })) return true;
    return CombineOnTarget(target, id, v, op);
}

// --- frames ---

Value Frame::Method(const ScriptName& function, Obj target) {
    Value method;
    Method_Make(&method.Raw(), function.Function(), target.ptr);
    return method;
}

Value Frame::NewFromValue(const Value& constructor, int32_t argc, RValue** args) {
    // A compiled constructor is made as New makes it by name (compiled code marks no script a
    // constructor, so the runtime's `new` would refuse it).
    if (constructor.IsMethod()) {
        auto* method = static_cast<CScriptRef*>(constructor.Raw().obj);
        const int32_t index = method->compiledFunction && g_CodeServices.scriptFindByFunction
                                  ? g_CodeServices.scriptFindByFunction(method->compiledFunction)
                                  : -1;
        if (index >= 0) {
            Value made;
            JS_NewObjectWithPrototype(&made.Raw(), Script_StaticStructInline(kFirstScriptFunction + index));
            Value scratch;
            method->compiledFunction(made.Raw().obj, self.ptr, scratch.Raw(), argc, args);
            return made;
        }
    }
    // A script reference or a script's function index, made the same way.
    const RValue& raw = constructor.Raw();
    const bool reference = raw.Kind() == VALUE_REF && uint32_t(raw.bits >> 32) == REFTYPE_SCRIPT;
    ScriptEntryView view;
    const int32_t index = reference || constructor.IsNumber() ? RValue_ToInt32(raw) : -1;
    if (index >= kFirstScriptFunction && g_CodeServices.scriptView &&
        g_CodeServices.scriptView(index - kFirstScriptFunction, &view) && view.function) {
        Value made;
        JS_NewObjectWithPrototype(&made.Raw(), Script_StaticStructInline(index));
        Value scratch;
        view.function(made.Raw().obj, self.ptr, scratch.Raw(), argc, args);
        return made;
    }
    if (!constructor.IsMethod()) {
        const Value shown = constructor.String();
        Script_RuntimeError("new: %s is not a constructor", shown.Chars() ? shown.Chars() : "the value");
        return Value();
    }
    // Any other method goes to the runtime's own `new`, which raises for what it cannot make: the
    // constructor first, then the arguments, side by side (bitwise views of values the caller
    // keeps).
    std::vector<RValue> row(size_t(argc) + 1);
    std::memcpy(static_cast<void*>(&row[0]), &constructor.Raw(), sizeof(RValue));
    for (int32_t i = 0; i < argc; ++i) std::memcpy(static_cast<void*>(&row[size_t(i) + 1]), args[i], sizeof(RValue));
    Value made;
    F_NewZVSObject(made.Raw(), self.ptr, other.ptr, argc + 1, row.data());
    return made;
}

Value ScriptByName(const char* name) {
    Value found;
    if (!name || !g_CodeServices.scriptFind || !g_CodeServices.scriptView) return found;
    std::string stored = "zvs_Script_";
    stored += name;
    const int32_t index = g_CodeServices.scriptFind(stored.c_str());
    ScriptEntryView view;
    // A name the data file lists without a compiled function is not built either.
    if (index < 0 || !g_CodeServices.scriptView(index, &view) || !view.function) return found;
    Method_Make(&found.Raw(), view.function, nullptr);
    return found;
}

Value Frame::Struct(std::initializer_list<Field> fields) {
    Value made;
    JS_NewObject(&made.Raw());
    for (const Field& field : fields) Member(made.Raw().obj, field.name, false) = field.value;
    return made;
}

Value Frame::CallFunction(int32_t id, int32_t argc, RValue** args) {
    Value result;
    ScriptEntryView view;
    if (FunctionIndex_IsBuiltin(id)) {
        Function_CallBuiltin(self.ptr, other.ptr, result.Raw(), argc, id, args);
    } else if (FunctionIndex_IsExtension(id)) {
        Extension_CallFunction(self.ptr, other.ptr, result.Raw(), argc, id, args);
    } else if (g_CodeServices.scriptView && g_CodeServices.scriptView(id - kFirstScriptFunction, &view) && view.function) {
        view.function(self.ptr, other.ptr, result.Raw(), argc, args);
    } else {
        // Bytecode, or no script at all: the method call reports what it cannot run.
        Value callee(id);
        Method_Call(self.ptr, other.ptr, result.Raw(), argc, callee.Raw(), args);
    }
    return result;
}

Value Frame::NewStruct(const ScriptName& constructor, QZObjectBase* caller, int32_t argc, RValue** args) {
    // As the runtime's new makes it: a struct of class "Object" whose prototype is the
    // constructor's static struct.
    Value made;
    JS_NewObjectWithPrototype(&made.Raw(), Script_StaticStructInline(constructor.Id()));
    QZObjectBase* object = made.Raw().obj;
    // The struct's map is made as large as the last one of this constructor ended up, so that
    // a constructor setting many members does not grow it step by step. Game code runs on the
    // main thread only, which alone uses this table (member counts by script index).
    static int32_t* memberCounts = nullptr;
    static uint32_t memberCountsSize = 0;
    const uint32_t script = uint32_t(constructor.Id()) - uint32_t(kFirstScriptFunction);
    // A record new from the heap (no map kept from a former life) gets its map here too, so that
    // the constructor's first writes find one.
    if (script < memberCountsSize && memberCounts[script] > 0 &&
        (!object->variables || memberCounts[script] > VariableMap::kDefaultCapacityHolds))
        object->ReserveVariables(memberCounts[script]);
    Value scratch;
    constructor.Function()(object, caller, scratch.Raw(), argc, args);
    if (!object->variables) return made;
    constexpr uint32_t kLargestKept = 1u << 16;
    if (script >= memberCountsSize && script < kLargestKept) [[unlikely]] {
        const uint32_t size = script + 64;
        auto* grown = new int32_t[size]();
        if (memberCounts) std::memcpy(grown, memberCounts, sizeof(int32_t) * memberCountsSize);
        delete[] memberCounts;
        memberCounts = grown;
        memberCountsSize = size;
    }
    if (script < memberCountsSize) memberCounts[script] = object->variables->Count();
    return made;
}

Obj ScriptFrame::StaticsOf(const ScriptName* script) {
    return Obj(script ? Script_GetStaticStruct(script->Id()) : nullptr);
}

ConstructorFrame::ConstructorFrame(Frame& frame, const ScriptName* script, RValue& result, int32_t argc,
                                   RValue** args)
    : ScriptFrame(frame, script, result, argc, args),
      statics(Obj(script ? Script_StaticStructInline(script->Id()) : nullptr)) {
    // `new` made self with this prototype already; a parent's constructor sets its own.
    if (self.ptr && self.ptr->prototype != statics.ptr) Struct_SetPrototype(self.ptr, statics.ptr);
    // The static struct is named by its first construction, parent or not: is_instanceof walks
    // the chain of static structs by name.
    if (statics.ptr && !(statics.ptr->flags & OBJECT_CLASS_NAME_SET)) [[unlikely]]
        Struct_SetClassName(statics.ptr, script->ShortName());
}

void ConstructorFrame::InheritFrom(const ScriptName& parent, int32_t argc, RValue** args) {
    parent.Function()(self.ptr, other.ptr, result_, argc, args);
    Struct_SetPrototypeChain(self.ptr, statics.ptr, Script_StaticStructInline(parent.Id()));
    // The class name comes from the constructor's stored name (constant text); the one worked
    // out last is kept, since a game builds many structs of one class in a row.
    static thread_local const char* storedName = nullptr;
    static thread_local const char* className = nullptr;
    if (storedName != script_->link.name) {
        className = script_->ShortName();
        storedName = script_->link.name;
    }
    // The static struct keeps the name the first construction gave it: asked again only until then.
    if (statics.ptr && !(statics.ptr->flags & OBJECT_CLASS_NAME_SET)) Struct_SetClassName(statics.ptr, className);
    Struct_SetClassName(self.ptr, className);
}

}  // namespace zvs

namespace zvs {

void ConstructorFrame::BindMethods() {
    bound_ = true;
    if (!script_ || !script_->methods) return;
    for (const detail::MethodBinding* b = script_->methods->first; b; b = b->next)
        self[*b->member] = Method(*b->function);
}

}  // namespace zvs

namespace zvs {

namespace name_check {
// Registrars run before main in the linker's order: the lists are made by the first one.
struct NameLists {
    std::vector<const char*> used;
    std::vector<const char*> written;
};
NameLists& Lists() {
    static NameLists* lists = new NameLists;
    return *lists;
}
bool TextLess(const char* a, const char* b) { return std::strcmp(a, b) < 0; }
// Members the runtime writes on the structs it makes itself (the exception struct).
constexpr const char* kRuntimeMembers[] = {"line", "longMessage", "message", "script", "stacktrace"};
}  // namespace name_check

// --- global built-in variables ---

namespace {
// The id of a global built-in variable (past the instance variables, inside the built-in table);
// any other name raises.
int32_t GlobalBuiltinId(const VarName& name) {
    const int32_t id = name.Id();
    if (id < BuiltinVar_InstanceMark() || id >= BuiltinVar_Count() || id > kLastBuiltinVariableId)
        Script_RuntimeError("%s is no global built-in variable", name.link.name);
    return id;
}
}  // namespace

Value detail::BuiltinGlobal::Get() const {
    const int32_t id = GlobalBuiltinId(*this);
    Value out;
    BuiltinVar_Get(CallerSelf(), id, ARRAY_NO_INDEX, &out.Raw());
    UnsetToUndefined(&out.Raw());
    return out;
}

double detail::BuiltinGlobal::AsReal() const { return Get().AsReal(); }

const detail::BuiltinGlobal& detail::BuiltinGlobal::operator=(const Value& value) const {
    BuiltinVar_Set(CallerSelf(), GlobalBuiltinId(*this), ARRAY_NO_INDEX, &value.Raw());
    return *this;
}

detail::RegisteredVarName::RegisteredVarName(const char* name) : VarName(name) {
    CompiledCode_AddVariableName(&link);
    name_check::Lists().used.push_back(name);
}

void detail::MarkWritten(const char* name) { name_check::Lists().written.push_back(name); }

const char* NameFaults() {
    using name_check::TextLess;
    name_check::NameLists& lists = name_check::Lists();
    std::vector<const char*> written = lists.written;
    written.insert(written.end(), std::begin(name_check::kRuntimeMembers), std::end(name_check::kRuntimeMembers));
    std::sort(written.begin(), written.end(), TextLess);
    std::vector<const char*> used = lists.used;
    std::sort(used.begin(), used.end(), TextLess);
    used.erase(std::unique(used.begin(), used.end(), [](const char* a, const char* b) { return !TextLess(a, b) && !TextLess(b, a); }),
               used.end());
    static std::string faults;
    faults.clear();
    for (const char* name : used) {
        if (std::binary_search(written.begin(), written.end(), name, TextLess)) continue;
        if (BuiltinVar_Find(name) >= 0) continue;
        faults += "variable \"";
        faults += name;
        faults += "\" is read but never written by the game's code (a misspelt name?)\n";
    }
    return faults.c_str();
}

}  // namespace zvs
