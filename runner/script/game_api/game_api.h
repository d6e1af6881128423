// The layer the game's code is written in: dynamic structs with prototype chains, method values,
// `new`, `with` and script exceptions, as C++ functions the runner links by name. Game code
// includes this header alone; what it includes from game_api/internal/ is the layer's own.
//
//   // function Creature(_name, _hp) constructor { name = _name; hp = _hp;
//   //     TakeHit = function(_damage) { hp -= _damage; return hp <= 0; }; }
//   ZVS_CONSTRUCTOR(Creature) {
//       self[v<"name">] = Arg(0);
//       self[v<"hp">] = Arg(1);
//   }                                          // its methods are bound after the body
//   ZVS_METHOD(Creature, TakeHit) {
//       self[v<"hp">] -= Arg(0);
//       return self[v<"hp">] <= 0;
//   }
//   // function Goblin(_hp) : Creature("goblin", _hp) constructor { loot = 3; }
//   ZVS_CONSTRUCTOR(Goblin) {
//       Inherit(script<"Creature">, text<"goblin">, Arg(0));
//       self[v<"loot">] = 3;
//   }
//   // function Fight(_c, _rounds) { repeat (_rounds) if (_c.TakeHit(5)) return "won"; return _c.hp; }
//   ZVS_SCRIPT(Fight) {
//       Value c = Arg(0);
//       for (int32_t i = 0, n = Arg(1).AsInt32(); i < n; ++i)
//           if (c.Call(v<"TakeHit">, 5)) return Value(text<"won">);
//       return Value(c[v<"hp">]);
//   }
//
// Three types: Value (any value of the runtime, in a local), Obj (self, other, the global
// struct: an object without a value around it) and Rooted (a value kept outside a function).
// obj[v<"hp">], a[i] and Arg(n) name a member, an element and an argument in place: use them
// within the expression (`Value hp = c[v<"hp">];`, `c[v<"hp">] += 1;`); `auto` cannot hold one.
// A member chain reads as the script does: Fighter.Stat.Crit.Get() > 0 is
// `self[v<"Fighter">][v<"Stat">][v<"Crit">].Call(v<"Get">) > 0`, and hp != noone, hp * 2 ...
// work on a member as on a value. The game's object types are ObjectType constants of
// game/objects.h (made from content/objects.json): `Fight[v<"Enemies">]` reads the member of
// the object's first instance, `oSound.Call(v<"Play">, 9)` calls its method.
//
// Names are written where they are used: v<"hp"> (a variable), fn<"min"> (a function called by
// name), script<"Goblin"> (a script or constructor), text<"goblin"> (a literal). Each is one
// record for the program, given its id when the code is linked; a function name that links to
// nothing, or a variable name the program reads but never writes, stops start-up (NameFaults).
// Source lines are taken by the calls that can raise: error reports point at the game's code.
//
// The collector does not scan the native stack. It runs between frames, so values made while game
// code runs stay alive until it returns; anything kept longer goes into a struct, an instance or a
// Rooted (scripts/lint_game rejects Values kept anywhere else under game/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <source_location>
#include <type_traits>
#include <utility>

#include "runner/script/code/compiled_code.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/game_api/name_check.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/value/variable_map.h"
#include "runner/script/registry/builtin_variables.h"
#include "runner/script/value/rvalue.h"

// Defined by runner/script/error/error.h, which a function with a catch includes.
class QZZVSException;

#include "runner/script/game_api/internal/names.h"

namespace zvs {

// --- names ---
template <detail::NameText N>
inline detail::VarNameOf<N> v{N.text};
template <detail::NameText N>
inline detail::RegisteredFunctionName fn{N.text};
// A method body is script<"anon@Method@Owner"> (or m::Owner::Method where it is defined).
template <detail::NameText N>
inline detail::RegisteredScriptName script{detail::kScriptStoredName<N>.text};

}  // namespace zvs
#include "runner/script/game_api/internal/value_steps.h"
#include "runner/script/game_api/internal/text_literal.h"
namespace zvs {

// --- objects: self, other, static structs, the global struct ---
// At the start of a statement write Obj{p}[v<"x">] = ...: Obj(p)[...] declares an array.
class Obj {
public:
    Obj() = default;
    Obj(QZObjectBase* object) : ptr(object) {}
    explicit operator bool() const { return ptr != nullptr; }
    QZObjectBase* Get() const { return ptr; }
    bool operator==(const Obj& o) const { return ptr == o.ptr; }

    // A member, read as the object's own variable (missing: undefined).
    Member operator[](const VarName& name) const;
    template <detail::NameText N>
    MemberOf<N> operator[](const detail::VarNameOf<N>& name) const {
        return MemberOf<N>(ptr, name, false);
    }
    // obj.method(args...): the member's method called with obj as self (unless the method is
    // bound) and the caller's self as other.
    template <class... A>
    Value Call(At<VarName> method, const A&... args) const;

    QZObjectBase* ptr = nullptr;
};

}  // namespace zvs
#include "runner/script/game_api/internal/call_args.h"
namespace zvs {

// --- values ---
class Value {
public:
    Value() { v_.InitUndefined(); }
    Value(double d) { v_.InitReal(d); }
    // Every integral type is a number (exact up to 2^53, as the runtime's numbers are).
    Value(int32_t i) { v_.InitRealFromInt(i); }
    template <class I>
        requires std::is_integral_v<I> && (!std::is_same_v<I, bool>) && (!std::is_same_v<I, int32_t>)
    Value(I i) {
        v_.InitReal(double(i));
    }
    Value(bool b) { v_.InitBool(b); }
    Value(const char* text);
    Value(const TextLiteral& text) { detail::Copy(&v_, text.Raw()); }
    Value(Obj object) { object.ptr ? v_.InitObject(object.ptr) : v_.InitUndefined(); }
    // A copy of a value of the runtime (a reference taken).
    Value(const RValue& value) { detail::Copy(&v_, value); }
    Value(Member&& member);
    // The value a catch receives: what was thrown, or the exception struct of a runtime error.
    explicit Value(const QZZVSException& thrown);

    Value(const Value& o) { detail::Copy(&v_, o.v_); }
    Value(Value&& o) noexcept : v_(o.v_) { o.v_.InitUndefined(); }
    // Only a named value is assigned to: a write to a temporary would be lost.
    Value& operator=(const Value& o) &;
    Value& operator=(Value&& o) & noexcept;
    ~Value() { detail::Drop(&v_); }

    const RValue& Raw() const { return v_; }
    RValue& Raw() { return v_; }
    operator const RValue&() const { return v_; }

    // --- conversions (a value that does not convert raises the runtime's error) ---
    double AsReal() const { return v_.Kind() == VALUE_REAL ? v_.real : v_.AsReal(); }
    int32_t AsInt32() const { return v_.AsInt32(); }
    int64_t AsInt64() const { return v_.AsInt64(); }
    bool AsBool() const { return v_.AsBool(); }
    explicit operator bool() const { return v_.AsBool(); }
    // The text of a string value (kept while the value holds it); null for any other kind.
    const char* Chars() const { return RValue_StringText(v_); }
    // string(value): the text form as a string value (a struct through its "toString").
    Value String() const;

    uint32_t Kind() const { return v_.Kind(); }
    bool IsUndefined() const { return v_.Kind() == VALUE_UNDEFINED || v_.Kind() == VALUE_UNSET; }
    bool IsNumber() const { return v_.Kind() == VALUE_REAL || v_.Kind() == VALUE_INT32 || v_.Kind() == VALUE_INT64; }
    bool IsString() const { return v_.Kind() == VALUE_STRING; }
    // A struct or an instance (an object that is not a method).
    bool IsStruct() const { return v_.Kind() == VALUE_OBJECT && v_.obj && !v_.obj->IsMethod(); }
    bool IsMethod() const { return v_.Kind() == VALUE_OBJECT && v_.obj && v_.obj->IsMethod(); }
    Obj Object() const { return Obj(v_.AsObject()); }
    // The class name of a struct ("QZZVSException" for a runtime error), or null.
    const char* ClassName() const { return IsStruct() ? v_.obj->className : nullptr; }

    // A member of the target this value names (a struct, an instance, an instance id ...).
    Member operator[](const VarName& name) const;
    template <detail::NameText N>
    MemberOf<N> operator[](const detail::VarNameOf<N>& name) const {
        // As the plain name's: one branch for both tests.
        if ((v_.Kind() == VALUE_OBJECT) & (v_.obj != nullptr)) [[likely]]
            return MemberOf<N>(v_.obj, name, true);
        return MemberOf<N>(v_, name.Id());
    }
    template <class... A>
    Value Call(At<VarName> method, const A&... args) const;

    // --- arrays (copy-on-write: a write by a function whose self does not own the array makes
    // this value a private copy first; one by the owner changes the array every holder sees) ---
    // a[i]: element i, read (a bad index or a value that is no array raises) or written (a write
    // past the end grows the array; a value that is no array becomes a new one).
    // An element of a temporary (`Value(m)[i]`) is read at once: nothing can name into a value
    // that is gone by the end of the statement, and no write goes to one.
    Element operator[](int32_t index) &;
    Value operator[](int32_t index) const&;
    Value operator[](int32_t index) && { return std::as_const(*this)[index]; }
    // array_length: the number of elements; 0 for a value that is no array.
    int32_t Length() const { return v_.Kind() == VALUE_ARRAY && v_.arr ? v_.arr->length : 0; }
    // Appends element at the end (a value that is no array raises).
    void Push(const Value& element);
    // for (Value e : a.Elements()): each element in turn, read when reached.
    ElementRange Elements() const;
    // is_instanceof(value, Constructor): a struct made by Constructor or by a child of it.
    bool IsInstanceof(const ScriptName& constructor) const;

private:
    RValue v_;
};

}  // namespace zvs
#include "runner/script/game_api/internal/elements.h"
#include "runner/script/game_api/internal/arg_value.h"
#include "runner/script/game_api/internal/member_access.h"
#include "runner/script/game_api/internal/object_type.h"
#include "runner/script/game_api/internal/rooted.h"
#include "runner/script/game_api/internal/calls.h"
#include "runner/script/game_api/internal/builtin_globals.h"
namespace zvs {

// Rooted: a value kept beyond the call that made it (a static, a member of a C++ struct, a
// global), a root of every collection while it exists. `Rooted kept = value;`, `kept.Get()`,
// `kept[v<"hp">]`, `kept = other;`. Main thread only, as all game code.

// --- the runtime's operators on values ---
Value operator+(const Value& a, const Value& b);
Value operator-(const Value& a, const Value& b);
Value operator*(const Value& a, const Value& b);
Value operator/(const Value& a, const Value& b);
inline Value operator+(const Value& a, double b) { return a + Value(b); }
inline Value operator-(const Value& a, double b) { return a - Value(b); }
inline Value operator*(const Value& a, double b) { return a * Value(b); }
inline Value operator/(const Value& a, double b) { return a / Value(b); }
// a += b, a -= b: the same operators, the result kept in a.
inline Value& operator+=(Value& a, const Value& b) { return a = a + b; }
inline Value& operator-=(Value& a, const Value& b) { return a = a - b; }
// a % b (the runtime's remainder: the sign of a), -a.
Value operator%(const Value& a, const Value& b);
inline Value operator%(const Value& a, double b) { return a % Value(b); }
Value operator-(const Value& a);
// Comparisons with the runtime's epsilon.
inline bool operator==(const Value& a, const Value& b) { return a.Raw().Equals(b.Raw()); }
inline bool operator<(const Value& a, const Value& b) { return a.Raw().Less(b.Raw()); }
inline bool operator<=(const Value& a, const Value& b) { return a.Raw().LessEquals(b.Raw()); }
inline bool operator>(const Value& a, const Value& b) { return a.Raw().Greater(b.Raw()); }
inline bool operator>=(const Value& a, const Value& b) { return a.Raw().GreaterEquals(b.Raw()); }
inline bool operator==(const Value& a, double b) { return a == Value(b); }
inline bool operator<(const Value& a, double b) { return a < Value(b); }
inline bool operator<=(const Value& a, double b) { return a <= Value(b); }
inline bool operator>(const Value& a, double b) { return a > Value(b); }
inline bool operator>=(const Value& a, double b) { return a >= Value(b); }

// Names that another area of the game writes and this one reads, declared by the reading area
// while the writer is not built into the program, so that the start-up name check (NameFaults)
// takes them as written; the declaration goes when the writer lands. At namespace scope:
//   const zvs::WrittenElsewhere kWrittenByFight{"Enemies", "Buddies"};
struct WrittenElsewhere {
    WrittenElsewhere(std::initializer_list<const char*> names) {
        for (const char* name : names) detail::MarkWritten(name);
    }
};

// The runtime's three-way comparison, as the ordering operators use it but without raising:
// 0 equal (numbers within the epsilon), -1 a before b, 1 a after b (or merely different), and
// kIncomparable for a pair that has no order (a text against a number).
inline constexpr int32_t kIncomparable = COMPARE_INCOMPARABLE;
inline int32_t Compare(const Value& a, const Value& b) { return RValue_Compare(a.Raw(), b.Raw(), g_CompareEpsilon, false); }
// No instance, no struct: the runtime's value for "none".
inline constexpr int32_t noone = -4;
// A sprite of the game's data file by its index, as the game's code names a sprite asset: a
// reference, which is_handle takes for a sprite (a bare number it does not) and every sprite
// built-in draws and measures as that index.
inline Value SpriteAsset(int32_t index) {
    RValue ref;
    ref.InitRef(REFTYPE_SPRITE, uint32_t(index));
    return Value(ref);
}

// Text formatting: Format("frames %d", n) is a string value, by printf's rules, with '.' for the
// decimal point whatever locale the process holds.
[[gnu::format(printf, 1, 2)]] Value Format(const char* format, ...);
// The number at the start of a text, as strtod reads it, with '.' for the decimal point whatever
// locale the process holds (a library may set the user's, where strtod reads "0.5" as 0); *end,
// when given, where the number ended.
double ReadNumber(const char* text, char** end = nullptr);
// show_debug_message(text): the text form of the value and a line end, on the runner's output.
void ShowDebugMessage(const Value& text);
// get_timer(): microseconds since the runner started, read from its one clock.
double Timer();

// A compiled script or constructor named while the game runs, for tables that name the
// constructors of other areas (a catalogue entry's item): its method value (Invoke calls it,
// NewFrom makes a struct of it), or undefined while this program holds no compiled script of that
// name. ScriptByName("WeaponShowel") finds "zvs_Script_WeaponShowel".
Value ScriptByName(const char* name);

// throw value: a catch receives this very value.
[[noreturn]] void Throw(At<Value> value);
// What catches take: `catch (const Thrown& e) { Value caught(e); ... }`.
using Thrown = QZZVSException;

}  // namespace zvs
#include "runner/script/game_api/internal/with_block.h"
#include "runner/script/game_api/internal/frames.h"
#include "runner/script/game_api/internal/function_body.h"

// --- what a function body has (its frame: internal/frames.h) ---
//   self, other                  Obj; a with-block changes them while it runs
//   Arg(n), ArgCount()           the arguments (past the count: undefined)
//   return x;                    the result (a body may also return nothing)
//   Call(script<"S">, args...)   a script, called directly with this self and other
//   Call(fn<"max">, args...)     a built-in, an extension or a script, by name
//   value.Call(v<"M">, args...)  a method member called on its struct
//   Invoke(methodValue, args...) a method value held in a Value
//   New(script<"C">, args...)    new C(args...)
//   NewFrom(constructorValue, args...)  new of a constructor held in a value (ScriptByName, a
//                                catalogue entry's item type)
//   Struct({{v<"a">, 1}, ...})   a struct literal
//   Method(m::Owner::Name[, target])  a method value bound to self (or to target)
//   for (Obj t : With(x)) {...}  with (x) { ... }: self is each target, other the former self
//   Global(), Statics(), StaticsNeedInit()   the global struct, the function's static struct
//   g<"room_width">              a global built-in variable of the runner (read; written where
//                                the runner lets it: g<"room"> = 2 changes room)
//   Throw(value); catch (const Thrown& e) { Value caught(e); }   throw and catch
// In a constructor also: Inherit(script<"Parent">, args...) (`: Parent(args...)`), statics, and
// BindMethods() to bind the type's methods before the body ends (they are bound after it otherwise).

// --- definitions, at namespace scope (each followed by its body) ---
//   ZVS_SCRIPT(Name)               function Name(...) { }                  "zvs_Script_Name"
//   ZVS_CONSTRUCTOR(Name)          function Name(...) constructor { }
//   ZVS_METHOD(Type, Name)         a method of Type, bound as member Name by Type's constructor, in
//                                  the order written (keep a type's methods in its file); a child's
//                                  replaces its parent's, which stays callable: Call(m::Parent::Name)
//   ZVS_FUNCTION_OF(Owner, Name)   a function value no constructor binds    "zvs_Script_anon@Name@Owner"
//   ZVS_GLOBAL_SCRIPT(Asset)       a script asset's top-level code          "zvs_GlobalScript_Asset"
//   ZVS_EVENT(Object, Event, N)    an object's event                        "zvs_Object_Object_Event_N"
//   ZVS_ROOM_CODE(Room_R_Create)   room R's creation code (an instance's:   "zvs_Room_R_Create"
//                                  RoomCC_R_k_Create), as an event
//   ZVS_DECLARE_SCRIPT(Name), ZVS_DECLARE_METHOD(Owner, Name)   for s::Name, m::Owner::Name elsewhere
// A game library must keep its registrars: link it as an object library (or whole-archive).
#include "runner/script/game_api/internal/function_macros.h"
