// Member: what obj[v<"name">] gives, and the fast and slow paths of member reads, writes and calls. Internals of the game-code layer:
// included by runner/script/game_api/game_api.h at this point, never by game code.
#pragma once

namespace zvs {

// Members: obj[v<"hp">] names a member of an object or target. It is read (`Value hp =
// self[v<"hp">];`), assigned, changed with += -= *= /=, or called, within the expression that
// names it: a named one (`auto hp = self[v<"hp">];`) can be neither read nor written, since it
// would go on writing the object.

// ---------------------------------------------------------------------------------------------
// A member of an object or of a target: read and written by variable id.

namespace detail {
// A cell that a plain copy reads and writes: no accessor, no array (whose readers take a share of
// its copy-on-write owner), not unset (a missing member).
inline bool IsPlainCell(const RValue& cell) {
    const uint32_t kind = cell.Kind();
    if (kind == VALUE_OBJECT) return !cell.obj || !cell.obj->IsAccessor();
    return kind != VALUE_ARRAY && kind != VALUE_ACCESSOR && kind != VALUE_UNSET;
}
// A cell whose contents a number overwrites in place: nothing to release, no accessor, no array.
inline bool IsScalarCell(const RValue& cell) {
    constexpr uint32_t kNotScalar = (1u << VALUE_STRING) | (1u << VALUE_ARRAY) | (1u << VALUE_PTR) |
                                    (1u << VALUE_OBJECT) | (1u << VALUE_ACCESSOR) | (1u << (VALUE_UNSET & 31));
    return !((kNotScalar >> (cell.Kind() & 31)) & 1u);
}
// A number with no flags, as InitReal leaves it: kind and flags are both 0, tested at once.
inline bool IsBareReal(const RValue& cell) {
    static_assert(VALUE_REAL == 0 && offsetof(RValue, kind) == offsetof(RValue, flags) + 4);
    uint64_t tag;
    __builtin_memcpy(&tag, &cell.flags, sizeof tag);
    return tag == 0;
}
// Whether cache holds the own cell of member id of object: the map's stamp unchanged (and, for
// an instance, still no managed object). When it does not, the slow paths try the kept entry
// index and the map. Caches hold plain members only: a kept cell is never a built-in of an
// instance.
inline bool HoldsCell(QZObjectBase* object, const MemberCache& cache, int32_t id) {
    const VariableMap* map = object->variables;
    if (__builtin_expect(!map || cache.id != id || map->Stamp() != cache.stamp, 0)) return false;
    return !(__builtin_expect(cache.instance, 0) && g_ManagedObjectLock.managedObjectsExist);
}
// On a stamp miss: whether the entry at the kept index of object's map (which must exist) holds
// member id; when it does (and the member is one a cache may hold), cache is moved over to it.
bool KeepBySlot(QZObjectBase* object, MemberCache& cache, int32_t id);
// Whether cache holds the cell of member id of object (moving it to object by the kept entry
// index when it can).
inline bool IsKept(QZObjectBase* object, MemberCache& cache, int32_t id) {
    if (HoldsCell(object, cache, id)) return true;
    const VariableMap* map = object->variables;
    return map && cache.id == id && map->Stamp() != cache.stamp && KeepBySlot(object, cache, id);
}
// Whether member id of object is a built-in variable of an instance: read and written by its
// row's getter and setter, never found in the variable map nor kept in a cache.
inline bool IsInstanceBuiltin(QZObjectBase* object, int32_t id) {
    // The mark lies within the table: an id past the table's size, as every id of a variable the
    // game declares is, is told by a compare with a constant.
    return __builtin_expect(uint32_t(id) < uint32_t(kMaxBuiltinVariables), 0) &&
           uint32_t(id) < uint32_t(g_BuiltinInstanceView.instanceMark) && object->IsInstance();
}
// The cell of member id on the object or its prototype chain when a plain copy reads it (not a
// built-in of an instance, IsPlainCell). Null when the member is missing or needs the runtime's
// read. An own cell is kept in cache (when given).
const RValue* FindPlainCell(QZObjectBase* object, int32_t id, MemberCache* cache = nullptr);
// The slow paths below are marked cold, so that compilers lay them out away from game code's
// fast paths.
#define ZVS_COLD_ __attribute__((cold))
// Member's fast paths are always inlined whole: a compiler that moves their rare branch out of
// line on its own passes it the member by address, which keeps the member in memory around
// every access.
#define ZVS_FAST_ __attribute__((always_inline))
// Reads (into uninitialised storage), writes and adds to member id of an object (strict: a
// missing member is an error), keeping its own cell in cache (when given) for the next access.
ZVS_COLD_ void ReadMember(QZObjectBase* object, int32_t id, bool strict, MemberCache* cache, RValue* out);
ZVS_COLD_ void WriteMember(QZObjectBase* object, int32_t id, MemberCache* cache, const RValue& value);
ZVS_COLD_ void AddToMember(QZObjectBase* object, int32_t id, bool strict, MemberCache* cache, double delta);
// result: a value holding nothing to release.
ZVS_COLD_ void CallMember(QZObjectBase* object, int32_t id, bool strict, MemberCache* cache, int32_t argc,
                          RValue** args, RValue* result);
// object.method(args...): a compiled method in the kept cell is called here, the rest by
// CallMember.
inline Value CallObjectMember(QZObjectBase* object, const VarName& method, bool strict, int32_t argc, RValue** args);
// The same on a target that is not an object (a missing member reads as undefined). The target
// comes by value so that a member of an object never has its address taken.
ZVS_COLD_ void ReadTargetMember(RValue target, int32_t id, RValue* out);
ZVS_COLD_ void WriteTargetMember(RValue target, int32_t id, const RValue& value);
ZVS_COLD_ void AddToTargetMember(RValue target, int32_t id, double delta);
ZVS_COLD_ Value CallTargetMember(RValue target, int32_t id, int32_t argc, RValue** args);
// The same on a built-in variable of an instance (IsInstanceBuiltin): the row's getter or setter
// called as the general read and write call it, which still answer what these leave to them (a
// row without a getter or setter, the report of a failed strict read, the checks of a write
// while managed objects exist).
void ReadInstanceBuiltin(QZObjectBase* object, int32_t id, bool strict, MemberCache* cache, RValue* out);
void WriteInstanceBuiltin(QZObjectBase* object, int32_t id, MemberCache* cache, const RValue& value);
void AddToInstanceBuiltin(QZObjectBase* object, int32_t id, bool strict, MemberCache* cache, double delta);
// What Member does on a built-in of an instance, on another member when HoldsCell does not
// answer (the kept entry index on another object, then the general paths above), and on a
// target. The parts come by value and only the result comes back, so that the game code around a
// member access keeps its values in registers across these calls. The ones on an object are not
// marked cold: they are the usual path of game code over many objects of one layout and over the
// built-ins of instances.
//
// They never throw: an exception is held and the caller rethrows it at once (RethrowHeld) when
// told, so it leaves the access as before. A call that may throw inside a scope with cleanups
// makes compilers keep every floating-point value live across it out of registers (no register
// survives both the call and the unwinding), and these calls sit in game code's loops; a call
// that cannot return leaves nothing live after it.
struct RealOrHeld {
    double value;
    bool held;  // an exception is held: the caller calls RethrowHeld
};
struct NumberOrHeld {
    int32_t value;
    bool held;
};
[[noreturn]] ZVS_COLD_ void RethrowHeld();
// The number a string or an array names a target by.
ZVS_COLD_ NumberOrHeld TargetNumber(RValue target) noexcept;
// On a built-in variable of an instance (IsInstanceBuiltin).
// A row whose getter only reads a float field is read here, as the getter reads it. A strict read
// goes the general way, which clears the failure flags first.
ZVS_FAST_ inline bool ReadFloatField(QZObjectBase* object, int32_t id, bool strict, double* out) {
    const int32_t field = BuiltinVar_InstanceEntry(id).floatField;
    if (strict || field < 0) return false;
    *out = BuiltinVar_FloatFieldOf(object, field);
    return true;
}
RealOrHeld BuiltinReadReal(QZObjectBase* object, MemberCache* cache, int32_t id, bool strict) noexcept;
bool BuiltinReadInto(QZObjectBase* object, MemberCache* cache, int32_t id, bool strict, RValue* out) noexcept;
bool BuiltinWrite(QZObjectBase* object, MemberCache* cache, int32_t id, const RValue& value) noexcept;
bool BuiltinWriteReal(QZObjectBase* object, MemberCache* cache, int32_t id, double d) noexcept;
bool BuiltinAdd(QZObjectBase* object, MemberCache* cache, int32_t id, bool strict, double delta) noexcept;
// On any other member of an object.
RealOrHeld MemberReadReal(QZObjectBase* object, MemberCache* cache, int32_t id, bool strict) noexcept;
bool MemberReadInto(QZObjectBase* object, MemberCache* cache, int32_t id, bool strict, RValue* out) noexcept;
bool MemberWrite(QZObjectBase* object, MemberCache* cache, int32_t id, const RValue& value) noexcept;
bool MemberWriteReal(QZObjectBase* object, MemberCache* cache, int32_t id, double d) noexcept;
bool MemberAdd(QZObjectBase* object, MemberCache* cache, int32_t id, bool strict, double delta) noexcept;
// On a target that is not an object.
ZVS_COLD_ RealOrHeld TargetReadReal(RValue target, int32_t id) noexcept;
ZVS_COLD_ bool TargetReadInto(RValue target, int32_t id, RValue* out) noexcept;
ZVS_COLD_ bool TargetWrite(RValue target, int32_t id, const RValue& value) noexcept;
ZVS_COLD_ bool TargetWriteReal(RValue target, int32_t id, double d) noexcept;
ZVS_COLD_ bool TargetAdd(RValue target, int32_t id, double delta) noexcept;
ZVS_FAST_ inline void RethrowIfHeld(bool held) {
    if (held) [[unlikely]]
        RethrowHeld();
}
}  // namespace detail

class Member {
public:
    // Own variable of object (strict: a missing one is an error).
    Member(QZObjectBase* object, const VarName& name, bool strict)
        : object_(object), cache_(&name.cache), id_(name.Id()), strict_(strict) {
        // Read only without an object (self or other absent); left alone otherwise, so that the
        // fast paths store nothing there.
        if (!object) target_.InitUndefined();
    }
    // Variable id of a target that is not an object (an instance id, an object index ...). A
    // string or an array names a target by its number, kept as that number: no count is held.
    Member(const RValue& target, int32_t id) : id_(id) {
        if (target.Kind() == VALUE_STRING || target.Kind() == VALUE_ARRAY) {
            const detail::NumberOrHeld number = detail::TargetNumber(target);
            detail::RethrowIfHeld(number.held);
            target_.InitInt32(number.value);
        } else {
            target_ = target;
        }
    }
    Member(const Member&) = default;

    // Reads and writes take the member as a temporary (&&): a member named in a variable
    // (`auto hp = creature[v::hp];`) would go on writing the creature, so it can do nothing;
    // `Value hp = creature[v::hp];` is the copy. Read() is that copy where a Value's own
    // operations follow (`creature[v<"hp">].Read().Kind()`); member chains, calls, arithmetic and
    // comparisons need none (`creature[v<"Stat">][v<"Hp">].Call(v<"Get">) > 0`), and the name
    // leaves Get to the game's own methods.
    Value Read() && { return GetValue(); }
    // out: uninitialised storage, or a value that holds nothing to release (undefined).
    void ReadInto(RValue* out) && { Read(out); }
    double AsReal() && { return Real(); }
    int32_t AsInt32() && { return GetValue().AsInt32(); }
    int64_t AsInt64() && { return GetValue().AsInt64(); }
    bool AsBool() && { return GetValue().AsBool(); }
    explicit operator bool() && { return GetValue().AsBool(); }
    bool IsUndefined() && { return GetValue().IsUndefined(); }
    bool IsString() && { return GetValue().IsString(); }
    bool IsStruct() && { return GetValue().IsStruct(); }
    // The number of elements of the array the member holds (0 for anything else).
    int32_t Length() && { return GetValue().Length(); }
    // string(member): the text form as a string value.
    Value String() && { return GetValue().String(); }

    Member&& operator=(const RValue& value) && { return Assign(value), std::move(*this); }
    Member&& operator=(const Value& value) && { return Assign(value.Raw()), std::move(*this); }
    // An argument is written from where it lies: no copy of it is taken and released around the
    // write.
    Member&& operator=(ArgValue&& a) && { return Assign(*a.p_), std::move(*this); }
    Member&& operator=(Member&& member) && { return Assign(member.GetValue().Raw()), std::move(*this); }
    Member&& operator=(double d) && { return AssignReal(d), std::move(*this); }
    template <class I>
        requires std::is_integral_v<I> && (!std::is_same_v<I, bool>)
    Member&& operator=(I i) && {
        return AssignReal(double(i)), std::move(*this);
    }
    Member&& operator=(bool b) && { return AssignBool(b), std::move(*this); }
    Member&& operator=(const char* text) && { return Assign(Value(text).Raw()), std::move(*this); }
    Member&& operator=(const TextLiteral& text) && { return Assign(text.Raw()), std::move(*this); }
    Member&& operator=(Obj object) && { return Assign(Value(object).Raw()), std::move(*this); }

    Member&& operator+=(double d) && { return Add(d), std::move(*this); }
    Member&& operator-=(double d) && { return Add(-d), std::move(*this); }
    template <class I>
        requires std::is_integral_v<I>
    Member&& operator+=(I i) && {
        return Add(double(i)), std::move(*this);
    }
    template <class I>
        requires std::is_integral_v<I>
    Member&& operator-=(I i) && {
        return Add(-double(i)), std::move(*this);
    }
    Member&& operator++() && { return Add(1.0), std::move(*this); }
    Member&& operator--() && { return Add(-1.0), std::move(*this); }
    // The runtime's operators: numbers add, texts join ...
    Member&& operator+=(const Value& v) && {
        if (v.Kind() == VALUE_REAL) Add(v.Raw().real);
        else CombineWith(v, '+');
        return std::move(*this);
    }
    Member&& operator-=(const Value& v) && {
        if (v.Kind() == VALUE_REAL) Add(-v.Raw().real);
        else CombineWith(v, '-');
        return std::move(*this);
    }
    // An argument: a number is added in place, anything else combined as a copy (made by the
    // slow path, so that nothing the access needs afterwards is kept across a call of its own).
    Member&& operator+=(ArgValue&& a) && {
        if (a.IsReal()) Add(a.p_->real);
        else CombineWithArg(a.p_, '+');
        return std::move(*this);
    }
    Member&& operator-=(ArgValue&& a) && {
        if (a.IsReal()) Add(-a.p_->real);
        else CombineWithArg(a.p_, '-');
        return std::move(*this);
    }
    Member&& operator*=(const Value& v) && { return CombineWith(v, '*'), std::move(*this); }
    Member&& operator/=(const Value& v) && { return CombineWith(v, '/'), std::move(*this); }

    // A member of the value this member holds (member.name).
    Member operator[](const VarName& name) &&;
    template <detail::NameText N>
    MemberOf<N> operator[](const detail::VarNameOf<N>& name) && {
        return GetValue()[name];
    }
    // Element index of the array this member holds, read (a write goes through a Value holding
    // the array, whose copy-on-write owner it names).
    Value operator[](int32_t index) &&;
    // member.method(args...) on the value this member holds.
    template <class... A>
    Value Call(At<VarName> method, const A&... args) && {
        return GetValue().Call(method, args...);
    }

private:
    friend class Value;
    friend void detail::MakeArg(RValue& t, const Member& member);
    friend void CombineMemberInto(Member& member, const Value& v, char op);

    Value GetValue() const {
        Value v;
        Read(&v.Raw());
        return v;
    }
    ZVS_FAST_ void Read(RValue* out) const {
        if (!object_) return detail::RethrowIfHeld(detail::TargetReadInto(target_, id_, out));
        if (Builtin()) [[unlikely]] {
            if (double d; detail::ReadFloatField(object_, id_, strict_, &d)) return out->InitReal(d);
            return detail::RethrowIfHeld(detail::BuiltinReadInto(object_, cache_, id_, strict_, out));
        }
        if (Kept() && detail::IsPlainCell(*cache_->cell)) [[likely]]
            return detail::Copy(out, *cache_->cell);
        detail::RethrowIfHeld(detail::MemberReadInto(object_, cache_, id_, strict_, out));
    }

    ZVS_FAST_ double Real() const {
        detail::RealOrHeld read;
        if (object_) {
            if (Builtin()) [[unlikely]] {
                if (double d; detail::ReadFloatField(object_, id_, strict_, &d)) return d;
                read = detail::BuiltinReadReal(object_, cache_, id_, strict_);
            } else if (Kept() && cache_->cell->Kind() == VALUE_REAL) [[likely]] {
                // A number read in place, the usual case of arithmetic on members.
                return cache_->cell->real;
            } else {
                read = detail::MemberReadReal(object_, cache_, id_, strict_);
            }
        } else {
            read = detail::TargetReadReal(target_, id_);
        }
        detail::RethrowIfHeld(read.held);
        return read.value;
    }
    ZVS_FAST_ void Assign(const RValue& value) {
        if (!object_) {
            detail::RethrowIfHeld(detail::TargetWrite(target_, id_, value));
            return;
        }
        if (Builtin()) [[unlikely]] {
            detail::RethrowIfHeld(detail::BuiltinWrite(object_, cache_, id_, value));
            return;
        }
        // Objects and arrays need the owner stack for the write barrier; the rest is a plain store
        // into the kept cell.
        const uint32_t kind = value.Kind();
        if (Kept() && kind != VALUE_OBJECT && kind != VALUE_ARRAY && kind != VALUE_ACCESSOR &&
            detail::IsPlainCell(*cache_->cell)) [[likely]] {
            cache_->cell->Assign(value);
            return;
        }
        detail::RethrowIfHeld(detail::MemberWrite(object_, cache_, id_, value));
    }
    ZVS_FAST_ void AssignReal(double d) {
        if (!object_) {
            detail::RethrowIfHeld(detail::TargetWriteReal(target_, id_, d));
            return;
        }
        if (Builtin()) [[unlikely]] {
            detail::RethrowIfHeld(detail::BuiltinWriteReal(object_, cache_, id_, d));
            return;
        }
        if (Kept()) [[likely]] {
            // A number over a number only changes the number: the kind and flags the next read
            // tests are not stored again.
            RValue& cell = *cache_->cell;
            if (__builtin_expect(detail::IsBareReal(cell), 1)) {
                cell.real = d;
                return;
            }
            if (detail::IsScalarCell(cell)) {
                cell.InitReal(d);
                return;
            }
        }
        detail::RethrowIfHeld(detail::MemberWriteReal(object_, cache_, id_, d));
    }
    ZVS_FAST_ void AssignBool(bool b) {
        if (object_) {
            if (Kept() && detail::IsScalarCell(*cache_->cell)) [[likely]] {
                cache_->cell->InitBool(b);
                return;
            }
        }
        Assign(Value(b).Raw());
    }
    ZVS_FAST_ void Add(double d) {
        if (!object_) {
            detail::RethrowIfHeld(detail::TargetAdd(target_, id_, d));
        } else if (Builtin()) [[unlikely]] {
            detail::RethrowIfHeld(detail::BuiltinAdd(object_, cache_, id_, strict_, d));
        } else if (Kept() && cache_->cell->Kind() == VALUE_REAL) [[likely]] {
            cache_->cell->real += d;
        } else {
            detail::RethrowIfHeld(detail::MemberAdd(object_, cache_, id_, strict_, d));
        }
    }

    Member() = default;
    // The slow path of member op= v (+ - * /), on an object and on a target. They take the parts
    // by value, so that a member's address is never taken and its fields stay in registers on the
    // fast paths, and hold what they throw (RealOrHeld).
    ZVS_COLD_ static bool Combine(QZObjectBase* object, detail::MemberCache* cache, int32_t id, bool strict,
                                  const Value& v, char op) noexcept;
    ZVS_COLD_ static bool CombineOnTarget(RValue target, int32_t id, const Value& v, char op) noexcept;
    ZVS_FAST_ void CombineWith(const Value& v, char op) {
        detail::RethrowIfHeld(object_ ? Combine(object_, cache_, id_, strict_, v, op)
                                      : CombineOnTarget(target_, id_, v, op));
    }
    // The same with a copy of an argument.
    ZVS_COLD_ static bool CombineArg(QZObjectBase* object, detail::MemberCache* cache, int32_t id, bool strict,
                                     const RValue* argument, char op) noexcept;
    ZVS_COLD_ static bool CombineArgOnTarget(RValue target, int32_t id, const RValue* argument, char op) noexcept;
    ZVS_FAST_ void CombineWithArg(const RValue* argument, char op) {
        detail::RethrowIfHeld(object_ ? CombineArg(object_, cache_, id_, strict_, argument, op)
                                      : CombineArgOnTarget(target_, id_, argument, op));
    }
    // With an object: whether the name's cache holds the object's own cell (HoldsCell), and
    // whether the member is a built-in of an instance, which no cache holds.
    bool Kept() const { return detail::HoldsCell(object_, *cache_, id_); }
    bool Builtin() const { return detail::IsInstanceBuiltin(object_, id_); }

    QZObjectBase* object_ = nullptr;
    detail::MemberCache* cache_ = nullptr;  // with an object: the name's
    int32_t id_ = -1;
    bool strict_ = false;
    RValue target_;  // without an object: a target code or an instance reference (no reference held)
};

// obj[v<"name">]: a Member whose writes mark the name written (NameFaults).
template <detail::NameText N>
class MemberOf : public Member {
public:
    using Member::Member;
    MemberOf(const MemberOf&) = default;
    MemberOf& operator=(const MemberOf&) = delete;

    template <class T>
    ZVS_FAST_ Member&& operator=(T&& value) && {
        detail::NoteWritten<N>();
        return static_cast<Member&&>(*this) = std::forward<T>(value);
    }
    ZVS_FAST_ Member&& operator=(MemberOf&& member) && {
        detail::NoteWritten<N>();
        return static_cast<Member&&>(*this) = static_cast<Member&&>(member);
    }
    template <class T>
    ZVS_FAST_ Member&& operator+=(T&& value) && {
        detail::NoteWritten<N>();
        return static_cast<Member&&>(*this) += std::forward<T>(value);
    }
    template <class T>
    ZVS_FAST_ Member&& operator-=(T&& value) && {
        detail::NoteWritten<N>();
        return static_cast<Member&&>(*this) -= std::forward<T>(value);
    }
    template <class T>
    ZVS_FAST_ Member&& operator*=(T&& value) && {
        detail::NoteWritten<N>();
        return static_cast<Member&&>(*this) *= std::forward<T>(value);
    }
    template <class T>
    ZVS_FAST_ Member&& operator/=(T&& value) && {
        detail::NoteWritten<N>();
        return static_cast<Member&&>(*this) /= std::forward<T>(value);
    }
    ZVS_FAST_ Member&& operator++() && {
        detail::NoteWritten<N>();
        return ++static_cast<Member&&>(*this);
    }
    ZVS_FAST_ Member&& operator--() && {
        detail::NoteWritten<N>();
        return --static_cast<Member&&>(*this);
    }
};

inline Value::Value(Member&& member) { member.Read(&v_); }
inline Member Obj::operator[](const VarName& name) const { return Member(ptr, name, false); }
inline Member Value::operator[](const VarName& name) const {
    // One branch for both tests: a loop over a value that stays an object then tests neither.
    if ((v_.Kind() == VALUE_OBJECT) & (v_.obj != nullptr)) [[likely]]
        return Member(v_.obj, name, true);
    return Member(v_, name.Id());
}
inline void detail::MakeArg(RValue& t, const Member& member) { member.Read(&t); }
inline Value Member::operator[](int32_t index) && { return static_cast<const Value&>(GetValue())[index]; }
inline void detail::MakeArg(RValue& t, const ArgValue& argument) { detail::Copy(&t, *argument.p_); }
inline Member ArgValue::operator[](const VarName& name) && { return Copy()[name]; }

}  // namespace zvs
