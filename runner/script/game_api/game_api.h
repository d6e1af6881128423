// The layer compiled game code is written in. A game function is a C++ function with the shape and
// name the runner expects (zvs_Script_<Name>, zvs_Object_<Object>_<Event>_<n>,
// zvs_GlobalScript_<asset>, zvs_Script_anon@<Method>@<Owner>); this header writes the shape, the
// frame around the body and the registration for it, and gives the body the runtime's model:
// dynamic structs with prototype chains, method values, `new`, `with` and script exceptions.
//
//   ZVS_VAR(hp);                  // v::hp: a variable name, given its id at start-up
//   ZVS_DECLARE_SCRIPT(Creature);
//
//   // function Goblin(_hp) : Creature(_hp, "goblin") constructor { loot = 3; }
//   ZVS_CONSTRUCTOR(Goblin) {
//       Line(1);
//       Inherit(s::Creature, Arg(0), ZVS_TEXT("goblin"));
//       self[v::loot] = 3;
//   }
//   // function Hit(_target, _damage) { _target.hp -= _damage; return _target.hp <= 0; }
//   ZVS_SCRIPT(Hit) {
//       Value target = Arg(0);
//       target[v::hp] -= Arg(1);
//       return Return(target[v::hp] <= 0);
//   }
//
// Names. Every variable, script and built-in that game code names is one link record, defined once
// (ZVS_VAR, ZVS_SCRIPT ..., ZVS_FUNCTION in one source file; ZVS_DECLARE_* in headers, in the
// same namespace) and registered before main. The link step writes the run-time id into the
// record, and every use reads it from there: nothing hashes a name while the game runs. A game
// library must keep its registrars: link it as an object library (or whole-archive).
//
// Reading members. self, other and the static struct are read as compiled code reads its own
// variables: a member that is not there reads as undefined. Any other value is a target: a
// missing member of a struct is an error ("Unable to get variable ..."), and a number is a target
// code or an instance id, read and written through the runtime's target entry points. Each name
// remembers the own cell it last led to (detail::MemberCache), so repeated access to the same
// object's member costs no map probe. A built-in variable of an instance (x, hspeed ...) goes
// straight to its row's getter and setter.
//
// The fast paths and the records behind these types live in game_api/internal/, which this header
// includes where they are needed; game code never opens them.
//
// Values in locals only: the collector does not scan the native stack. It runs between frames,
// so values made while game code runs stay alive until it returns; anything kept longer must be
// stored into a struct or an instance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <source_location>
#include <type_traits>
#include <utility>

#include "runner/script/registry/builtin_variables.h"
#include "runner/script/code/compiled_code.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/gc/gc.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/object/script_ref.h"
#include "runner/script/object/variable_map.h"
#include "runner/script/game_api/name_check.h"

// A function with a catch includes runner/script/error/error.h, which defines the exception; the rest
// of the game's code does without it (and without <string> and <memory>, which it brings).
class QZZVSException;

namespace zvs {

// ---------------------------------------------------------------------------------------------
// Names

}  // namespace zvs
#include "runner/script/game_api/internal/member_cache.h"
namespace zvs {

// A variable name. Before linking its id is -1.
struct VarName {
    CodeLinkName link;
    mutable detail::MemberCache cache;
    constexpr explicit VarName(const char* name) : link{name, -1} {}
    int32_t Id() const { return link.id; }
};

// A function the game calls by name (a built-in, an extension function, or a script it does not
// call directly). Before linking its id is 0.
struct FunctionName {
    CodeLinkName link;
    constexpr explicit FunctionName(const char* name) : link{name, 0} {}
    int32_t Id() const { return link.id; }
};

namespace detail {
struct MethodList;
}

// A compiled function of the game: its record (stored name, and after linking 100000 + its
// script index) and its native function, which calls and `new` reach directly.
struct ScriptName {
    CodeLinkName link;
    // Null for a record named where it is used (script<"Name">): found from the linked id at the
    // first call.
    mutable ScriptFunction function;
    // A constructor's methods (ZVS_METHOD of its type), bound to each struct it makes; else null.
    const detail::MethodList* methods = nullptr;
    constexpr ScriptName(const char* storedName, ScriptFunction fn, const detail::MethodList* typeMethods = nullptr)
        : link{storedName, 0}, function(fn), methods(typeMethods) {}
    int32_t Id() const { return link.id; }
    ScriptFunction Function() const { return function ? function : Resolve(); }
    // The linked script's function, kept; raises the runtime's error when the name is no script.
    ScriptFunction Resolve() const;
    // The name without "zvs_Script_" (class names of constructors).
    const char* ShortName() const;
};


// Names written where they are used: v<"hp">, fn<"min">, script<"Creature">. Each is one
// record for the whole program, whichever file or namespace names it, registered with the link
// tables by its first definition. A function or script name that links to nothing fails the
// link at start-up. A variable name that the program's game code never writes (no assignment,
// no += ..., no struct literal field, no method of that name) and that the runtime does not know
// is taken for a misspelling: start-up and the test world refuse the program, naming it
// (NameFaults).
}  // namespace zvs
#include "runner/script/game_api/internal/name_text.h"
namespace zvs {

// A variable (a member, a global, a built-in variable): self[v<"hp">].
template <detail::NameText N>
inline detail::VarNameOf<N> v{N.text};
// A function called by name (a built-in, an extension, a script): Call(fn<"min">, a, b).
template <detail::NameText N>
inline detail::RegisteredFunctionName fn{N.text};
// A compiled script of the game (function Name ... / a constructor): New(script<"Goblin">, 10).
// A method body is script<"anon@Method@Owner">.
template <detail::NameText N>
inline detail::RegisteredScriptName script{detail::kScriptStoredName<N>.text};

namespace detail {
// The methods of a type, in the order their definitions run (the order they are written in the
// type's file): one list per type name, filled before main by ZVS_METHOD.
struct MethodBinding {
    const VarName* member;
    const ScriptName* function;
    MethodBinding* next;
};
struct MethodList {
    MethodBinding* first;
    MethodBinding* last;
};
template <NameText N>
inline constinit MethodList kMethodsOf{};
struct MethodRegistrar {
    MethodRegistrar(MethodList& list, MethodBinding& binding) {
        (list.last ? list.last->next : list.first) = &binding;
        list.last = &binding;
    }
};

// The running game function's current line (a call about to be made); nothing outside game code.
inline void SetCallLine(int32_t line);
}  // namespace detail

// Where in the game's C++ source a call is made: taken by the call itself, so that stack traces
// and error reports name the line that made it.
template <class T>
struct At {
    At(const T& target, std::source_location where = std::source_location::current())
        : what(target), line(int32_t(where.line())) {}
    const T& what;
    int32_t line;
};

class Value;
class Element;
class ElementRange;
class ArgValue;
class Member;
template <detail::NameText N>
class MemberOf;
class Rooted;
class Frame;
class Obj;

}  // namespace zvs
#include "runner/script/game_api/internal/value_steps.h"
namespace zvs {

// ---------------------------------------------------------------------------------------------
// Objects: self, other, static structs and the global struct, held without a value around them.
// At the start of a statement write Obj{p}[v::x] = ...: Obj(p)[v::x] declares an array.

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
        return MemberOf<N>((*this)[static_cast<const VarName&>(name)]);
    }
    // obj.method(args...): the member's method called with obj as self (unless the method is
    // bound) and the caller's self as other.
    template <class... A>
    Value Call(At<VarName> method, const A&... args) const;

    QZObjectBase* ptr = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Text literals. text<"goblin"> is the string value of a literal of game code: one value,
// made when the program starts and shared by every use, as a literal of compiled code is (the
// record points at the literal's own text; a use takes a reference to it instead of copying the
// text into a new string). The value holds a reference of its own that it never gives back, so
// the record is never freed. Plain C text (a `const char*`) is still copied at each use.

}  // namespace zvs
#include "runner/script/game_api/internal/text_literal.h"
namespace zvs {

// ---------------------------------------------------------------------------------------------
// Arguments of calls made by game code: each argument becomes a value pointer without copying a
// value that already exists; numbers, texts, objects and member reads become temporaries. A
// temporary holding a number is left as it is after the call: callees never take over nor replace
// their arguments, so a number has nothing to release.

}  // namespace zvs
#include "runner/script/game_api/internal/call_args.h"
namespace zvs {

// ---------------------------------------------------------------------------------------------
// Values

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
    Value& operator=(const Value& o) {
        v_.Assign(o.v_);
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        if (this != &o) {
            detail::Drop(&v_);
            v_ = o.v_;
            o.v_.InitUndefined();
        }
        return *this;
    }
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
        return MemberOf<N>((*this)[static_cast<const VarName&>(name)]);
    }
    template <class... A>
    Value Call(At<VarName> method, const A&... args) const;

    // --- arrays (copy-on-write: a write by a function whose self does not own the array makes
    // this value a private copy first; one by the owner changes the array every holder sees) ---
    // a[i]: element i, read (a bad index or a value that is no array raises) or written (a write
    // past the end grows the array; a value that is no array becomes a new one).
    Element operator[](int32_t index);
    Value operator[](int32_t index) const;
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

// An element of an array value, as a[i] names it: used within the expression that names it
// (`Value e = a[i];`, `a[i] = x;`, `a[i] += 1;`), as a member is.
class Element {
public:
    Element(RValue* array, int32_t index) : array_(array), index_(index) {}
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    operator Value() && { return Read(); }
    void operator=(const Value& value) && { Write(value); }
    void operator+=(const Value& delta) &&;
    void operator-=(const Value& delta) &&;

private:
    Value Read() const;
    void Write(const Value& value) const;

    RValue* array_;
    int32_t index_;
};

// The elements of an array value; it holds the array, so the loop may replace the value it came from.
class ElementRange {
public:
    explicit ElementRange(const Value& array) : array_(array) {}
    struct End {};
    struct Cursor {
        const Value* array;
        int32_t index;
        Value operator*() const { return (*array)[index]; }
        void operator++() { ++index; }
        bool operator!=(End) const { return index < array->Length(); }
    };
    Cursor begin() const { return Cursor{&array_, 0}; }
    End end() const { return End{}; }

private:
    Value array_;
};

inline Element Value::operator[](int32_t index) { return Element(&v_, index); }
inline ElementRange Value::Elements() const { return ElementRange(*this); }

// A value handed to a call that raises (throw, a call of a method value), with where it was made.
template <>
struct At<Value> {
    template <class U>
        requires(!std::is_same_v<std::remove_cvref_t<U>, At>)
    At(U&& made, std::source_location where = std::source_location::current())
        : what(std::forward<U>(made)), line(int32_t(where.line())) {}
    Value what;
    int32_t line;
};

// ---------------------------------------------------------------------------------------------
// An argument of the running game function, as its frame's Arg(n) gives it: it stands for a copy
// of the argument, which it makes only when one is needed, so that `x += Arg(0)` adds a number
// without taking and releasing a value. It is used within the expression that names it: a named
// one (`auto a = Arg(0);`) cannot be read, since the argument it points at could change before
// it is; `Value a = Arg(0);` keeps a copy.

}  // namespace zvs
#include "runner/script/game_api/internal/arg_value.h"
namespace zvs {

// Members: obj[v<"hp">] names a member of an object or target. It is read (`Value hp =
// self[v<"hp">];`), assigned, changed with += -= *= /=, or called, within the expression that
// names it: a named one (`auto hp = self[v<"hp">];`) can be neither read nor written, since it
// would go on writing the object.
}  // namespace zvs
#include "runner/script/game_api/internal/member_access.h"
namespace zvs {

// ---------------------------------------------------------------------------------------------
// A value kept beyond the call that made it (a static, a member of a C++ struct, a global). The
// collector does not scan the native stack, so a Value kept there would lose its struct at the
// next collection; a Rooted is a root of every collection for as long as it exists. Main thread
// only, as all game code. A Value in a function body needs none of this.

class Rooted {
public:
    Rooted() {
        v_.InitUndefined();
        Link();
    }
    Rooted(const Value& value) {
        detail::Copy(&v_, value.Raw());
        Link();
    }
    Rooted(const Rooted& o) : Rooted(o.Get()) {}
    Rooted& operator=(const Value& value) {
        v_.Assign(value.Raw());
        return *this;
    }
    Rooted& operator=(const Rooted& o) { return *this = o.Get(); }
    ~Rooted() {
        GC_UnlinkRootCell(&cell_);
        detail::Drop(&v_);
    }

    Value Get() const { return Value(v_); }
    operator Value() const { return Get(); }
    const RValue& Raw() const { return v_; }
    Member operator[](const VarName& name) const { return Get()[name]; }
    template <detail::NameText N>
    MemberOf<N> operator[](const detail::VarNameOf<N>& name) const {
        return MemberOf<N>(Get()[static_cast<const VarName&>(name)]);
    }

private:
    void Link() {
        cell_.value = &v_;
        GC_LinkRootCell(&cell_);
    }

    RValue v_;
    GCRootCell cell_;
};

inline void detail::MakeArg(RValue& t, const Rooted& kept) { detail::Copy(&t, kept.Raw()); }

template <class... A>
Value Obj::Call(At<VarName> method, const A&... args) const {
    ArgPack pack(args...);
    detail::SetCallLine(method.line);
    if (ptr) return detail::CallObjectMember(ptr, method.what, false, pack.count, pack.pointers);
    RValue none;
    none.InitUndefined();
    return detail::CallTargetMember(none, method.what.Id(), pack.count, pack.pointers);
}
template <class... A>
Value Value::Call(At<VarName> method, const A&... args) const {
    ArgPack pack(args...);
    detail::SetCallLine(method.line);
    if ((v_.Kind() == VALUE_OBJECT) & (v_.obj != nullptr)) [[likely]]  // one branch, as operator[]
        return detail::CallObjectMember(v_.obj, method.what, true, pack.count, pack.pointers);
    return detail::CallTargetMember(v_, method.what.Id(), pack.count, pack.pointers);
}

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

// The runtime's three-way comparison, as the ordering operators use it but without raising:
// 0 equal (numbers within the epsilon), -1 a before b, 1 a after b (or merely different), and
// kIncomparable for a pair that has no order (a text against a number).
inline constexpr int32_t kIncomparable = COMPARE_INCOMPARABLE;
inline int32_t Compare(const Value& a, const Value& b) { return RValue_Compare(a.Raw(), b.Raw(), g_CompareEpsilon, false); }
// No instance, no struct: the runtime's value for "none".
inline constexpr int32_t noone = -4;

// Text formatting: Format("frames %d", n) is a string value, by printf's rules.
[[gnu::format(printf, 1, 2)]] Value Format(const char* format, ...);
// show_debug_message(text): the text form of the value and a line end, on the runner's output.
void ShowDebugMessage(const Value& text);
// get_timer(): microseconds since the runner started, read from its one clock.
double Timer();

// throw value: a catch receives this very value.
[[noreturn]] void Throw(At<Value> value);
// What catches take: `catch (const Thrown& e) { Value caught(e); ... }`.
using Thrown = QZZVSException;

// ---------------------------------------------------------------------------------------------
// With-blocks: `for (Obj target : With(x)) { ... }` runs the body with each target as self and
// the former self as other; both come back when the block ends, however it ends.

}  // namespace zvs
#include "runner/script/game_api/internal/with_block.h"
namespace zvs {

// ---------------------------------------------------------------------------------------------
// Frames: the prologue and epilogue of every compiled function, and what its body calls.

// The frame of the game function running now (null outside game code): a call made on a value
// passes its self as other.
extern Frame* g_CurrentFrame;

class Frame {
public:
    Frame(const char* name, QZObjectBase* selfObject, QZObjectBase* otherObject)
        : self(selfObject), other(otherObject), owner_(selfObject), savedFrame_(g_CurrentFrame) {
        trace_.Push(name);
        g_CurrentFrame = this;
    }
    ~Frame() {
        trace_.Pop();
        g_CurrentFrame = savedFrame_;
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // The source line of the statement about to run (error reports show it).
    void Line(int32_t line) { trace_.line = line; }

    // script(args...): a known compiled script, called directly with this self and other.
    template <class... A>
    Value Call(At<ScriptName> script, const A&... args) {
        ArgPack pack(args...);
        Value result;
        Line(script.line);
        script.what.Function()(self.ptr, other.ptr, result.Raw(), pack.count, pack.pointers);
        return result;
    }
    // A function by its link record: a built-in, a script or an extension function.
    template <class... A>
    Value Call(At<FunctionName> function, const A&... args) {
        ArgPack pack(args...);
        Line(function.line);
        return CallFunction(function.what.Id(), pack.count, pack.pointers);
    }
    // callee(args...) for a method value (or a function index) held in a value.
    template <class... A>
    Value Invoke(At<Value> callee, const A&... args) {
        ArgPack pack(args...);
        Value result;
        Line(callee.line);
        Method_Call(self.ptr, other.ptr, result.Raw(), pack.count, callee.what.Raw(), pack.pointers);
        return result;
    }
    // new Constructor(args...): a new struct whose prototype is the constructor's static
    // struct, built by the constructor with this self as other.
    template <class... A>
    Value New(At<ScriptName> constructor, const A&... args) {
        ArgPack pack(args...);
        Line(constructor.line);
        return NewStruct(constructor.what, self.ptr, pack.count, pack.pointers);
    }
    // A struct literal with interned member names: Struct({{v<"code">, 7}, {v<"name">, "x"}}).
    struct Field {
        template <detail::NameText N>
        Field(const detail::VarNameOf<N>& field, Value fieldValue) : name(field), value(std::move(fieldValue)) {
            detail::NoteWritten<N>();
        }
        const VarName& name;
        Value value;
    };
    Value Struct(std::initializer_list<Field> fields);
    // A method value of a compiled function bound to self (to target, when given; an Obj() for
    // none).
    Value Method(const ScriptName& function) { return Method(function, self); }
    Value Method(const ScriptName& function, Obj target);

    WithBlock With(const Value& target) { return WithBlock(self.ptr, other.ptr, target.Raw()); }
    WithBlock With(Obj target) { return With(Value(target)); }
    // A target code (all, noone ...), an object index or an instance id.
    WithBlock With(int32_t code) { return With(Value(code)); }

    Obj Global() { return Obj(GlobalStruct_Get()); }

    Obj self;
    Obj other;

protected:
    Value CallFunction(int32_t id, int32_t argc, RValue** args);
    static Value NewStruct(const ScriptName& constructor, QZObjectBase* caller, int32_t argc, RValue** args);

private:
    ArrayOwnerScope owner_;  // self owns the arrays it writes in place
    ScriptTraceFrame trace_;
    Frame* savedFrame_;
};

// What the body of a script function, a method body or a script asset's top-level code runs in:
// the function's Frame (made by the function around it) and its own call: result, arguments,
// record. The call's parts are kept apart from the Frame, which the runtime and every callee can
// reach (g_CurrentFrame, the stack trace): a compiler then keeps them in registers instead of
// storing each into the frame for callees that never read them.
class ScriptFrame {
public:
    // result: preset to undefined by the function (detail::IsPresetResult).
    ScriptFrame(Frame& frame, const ScriptName* script, RValue& result, int32_t argc, RValue** args)
        : self(frame.self), other(frame.other), frame_(frame), script_(script), result_(result), argc_(argc),
          args_(args) {}
    ScriptFrame(const ScriptFrame&) = delete;
    ScriptFrame& operator=(const ScriptFrame&) = delete;

    // Argument n (past the count, undefined), read as a Value reads: `Value a = Arg(0);`,
    // `Arg(0).AsInt32()`, `x += Arg(0)`.
    ArgValue Arg(int32_t n) const { return ArgValue(n < argc_ ? args_[n] : &g_UndefinedArgument); }
    int32_t ArgCount() const { return argc_; }
    // Sets the result: `return Return(value);`.
    void Return(const Value& value) { result_.Assign(value.Raw()); }
    // The function's static struct (made on first use), and whether its statics are still to be
    // initialised (true once).
    Obj Statics() const { return StaticsOf(script_); }
    bool StaticsNeedInit() const { return ::Statics_NeedInit(Statics().ptr); }

    // What a Frame gives its body, on the function's own frame.
    void Line(int32_t line) { frame_.Line(line); }
    template <class... A>
    Value Call(At<ScriptName> script, const A&... args) {
        return frame_.Call(script, args...);
    }
    template <class... A>
    Value Call(At<FunctionName> function, const A&... args) {
        return frame_.Call(function, args...);
    }
    template <class... A>
    Value Invoke(At<Value> callee, const A&... args) {
        return frame_.Invoke(callee, args...);
    }
    template <class... A>
    Value New(At<ScriptName> constructor, const A&... args) {
        return frame_.New(constructor, args...);
    }
    Value Struct(std::initializer_list<Frame::Field> fields) { return frame_.Struct(fields); }
    Value Method(const ScriptName& function) { return frame_.Method(function); }
    Value Method(const ScriptName& function, Obj target) { return frame_.Method(function, target); }
    WithBlock With(const Value& target) { return frame_.With(target); }
    WithBlock With(Obj target) { return frame_.With(target); }
    WithBlock With(int32_t code) { return frame_.With(code); }
    Obj Global() { return frame_.Global(); }

    // The frame's own self and other (a with-block changes them).
    Obj& self;
    Obj& other;

protected:
    static Obj StaticsOf(const ScriptName* script);

    Frame& frame_;
    const ScriptName* script_;
    RValue& result_;
    int32_t argc_;
    RValue** args_;
};

// A constructor's frame: self's prototype is the constructor's static struct from the start.
class ConstructorFrame : public ScriptFrame {
public:
    ConstructorFrame(Frame& frame, const ScriptName* script, RValue& result, int32_t argc, RValue** args);

    // `: Parent(args...)`: runs the parent constructor on self, then links the static
    // prototype chain (this static -> the parent's static) and names self's class.
    template <class... A>
    void Inherit(At<ScriptName> parent, const A&... args) {
        ArgPack pack(args...);
        Line(parent.line);
        InheritFrom(parent.what, pack.count, pack.pointers);
    }
    // Binds the type's methods (each ZVS_METHOD of this type) as members of self, in the order
    // they are written, replacing what the parent bound under the same names. Done once: here
    // when the body calls it (a body that calls its own methods), else when the body ends.
    void BindMethods();
    // When the body ends: the methods, unless the body bound them.
    void BindMethodsOnce() {
        if (!bound_ && script_->methods && script_->methods->first) BindMethods();
    }

    Obj statics;

private:
    void InheritFrom(const ScriptName& parent, int32_t argc, RValue** args);
    bool bound_ = false;
};

// An object event's (or room creation code's) frame: no arguments, no result.
using EventFrame = Frame;

inline void detail::SetCallLine(int32_t line) {
    if (g_CurrentFrame) g_CurrentFrame->Line(line);
}

}  // namespace zvs
#include "runner/script/game_api/internal/function_body.h"

// ---------------------------------------------------------------------------------------------
// Definitions and declarations, at namespace scope. A name declared in a header is declared in
// the namespace where it is defined. Declarations and names end with a semicolon; a function
// definition is followed by its body.

#include "runner/script/game_api/internal/function_macros.h"

// function Name(...) { ... }: "zvs_Script_Name", record s::Name. ZVS_CONSTRUCTOR for
// function Name(...) constructor { ... }.
#define ZVS_DECLARE_SCRIPT(Name)          \
    namespace s {                         \
    extern ::zvs::ScriptName Name;        \
    }                                     \
    ZVS_SCRIPT_SIGNATURE_(zvs_Script_##Name)
#define ZVS_SCRIPT_RECORD_(Name)                                           \
    ZVS_SCRIPT_SIGNATURE_(zvs_Script_##Name);                              \
    namespace s {                                                          \
    ::zvs::ScriptName Name{"zvs_Script_" #Name, &zvs_Script_##Name};       \
    }                                                                      \
    ZVS_REGISTER_(zvs_Script_##Name, s::Name.link.name, &s::Name.link);
#define ZVS_SCRIPT(Name)     \
    ZVS_SCRIPT_RECORD_(Name) \
    ZVS_DEFINE_FUNCTION_(zvs_Script_##Name, "zvs_Script_" #Name, ScriptFrame, &s::Name)
#define ZVS_CONSTRUCTOR(Name)                                                                        \
    ZVS_SCRIPT_SIGNATURE_(zvs_Script_##Name);                                                        \
    namespace s {                                                                                    \
    ::zvs::ScriptName Name{"zvs_Script_" #Name, &zvs_Script_##Name, &::zvs::detail::kMethodsOf<#Name>}; \
    }                                                                                                \
    ZVS_REGISTER_(zvs_Script_##Name, s::Name.link.name, &s::Name.link);                              \
    ZVS_DEFINE_FUNCTION_(zvs_Script_##Name, "zvs_Script_" #Name, ConstructorFrame, &s::Name)

// A method of type Owner, bound as member Method of every struct Owner's constructor makes (after
// its body, or where the body calls BindMethods()), in the order the type's methods are written:
// "zvs_Script_anon@Method@Owner", record m::Owner::Method. A child type's method of the same name
// replaces its parent's; the parent's stays callable as Call(m::Parent::Method, ...). Keep a
// type's methods in the file of its constructor, so that their order is the file's.
#define ZVS_METHOD(Owner, Method)                                                                        \
    ZVS_ANON_RECORD_(Owner, Method);                                                                             \
    static ::zvs::detail::MethodBinding zvs_binding_##Owner##_##Method{&::zvs::v<#Method>, &m::Owner::Method, \
                                                                      nullptr};                          \
    [[maybe_unused]] static const auto& zvs_written_##Owner##_##Method = ::zvs::detail::kWritten<#Method>; \
    static const ::zvs::detail::MethodRegistrar zvs_binder_##Owner##_##Method{                          \
        ::zvs::detail::kMethodsOf<#Owner>, zvs_binding_##Owner##_##Method};                               \
    ZVS_DEFINE_FUNCTION_(zvs_Script_anon_##Method##_##Owner, "zvs_Script_anon@" #Method "@" #Owner, ScriptFrame, \
                         &m::Owner::Method)

// An anonymous function of Owner that no constructor binds (a callback, a body given to
// Method(function, target)): "zvs_Script_anon@Name@Owner", record m::Owner::Name.
#define ZVS_FUNCTION_OF(Owner, Name)                                                                 \
    ZVS_ANON_RECORD_(Owner, Name);                                                                           \
    ZVS_DEFINE_FUNCTION_(zvs_Script_anon_##Name##_##Owner, "zvs_Script_anon@" #Name "@" #Owner, ScriptFrame, \
                         &m::Owner::Name)
#define ZVS_DECLARE_METHOD(Owner, Method)  \
    namespace m::Owner {                   \
    extern ::zvs::ScriptName Method;       \
    }                                      \
    ZVS_SCRIPT_SIGNATURE_(zvs_Script_anon_##Method##_##Owner)
#define ZVS_ANON_RECORD_(Owner, Method)                                                                           \
    ZVS_SCRIPT_SIGNATURE_(zvs_Script_anon_##Method##_##Owner);                                             \
    namespace m::Owner {                                                                                   \
    ::zvs::ScriptName Method{"zvs_Script_anon@" #Method "@" #Owner, &zvs_Script_anon_##Method##_##Owner};   \
    }                                                                                                      \
    ZVS_REGISTER_(zvs_Script_anon_##Method##_##Owner, m::Owner::Method.link.name, &m::Owner::Method.link)

// A script asset's top-level code: "zvs_GlobalScript_Asset" (the script shape).
#define ZVS_GLOBAL_SCRIPT(Asset)                                                       \
    ZVS_SCRIPT_SIGNATURE_(zvs_GlobalScript_##Asset);                                   \
    ZVS_REGISTER_(zvs_GlobalScript_##Asset, "zvs_GlobalScript_" #Asset, nullptr);      \
    ZVS_DEFINE_FUNCTION_(zvs_GlobalScript_##Asset, "zvs_GlobalScript_" #Asset, ScriptFrame, nullptr)

// An object event: "zvs_Object_Object_Event_N", with self and other. The body is taken in by the
// event function, its one caller: one call and one frame set-up fewer per instance.
#define ZVS_EVENT(Object, Event, N)                                                                     \
    void zvs_Object_##Object##_##Event##_##N(QZObjectBase* self, QZObjectBase* other);                  \
    ZVS_REGISTER_(zvs_Object_##Object##_##Event##_##N, "zvs_Object_" #Object "_" #Event "_" #N, nullptr); \
    namespace {                                                                                         \
    struct zvs_Object_##Object##_##Event##_##N##_body final : ::zvs::Frame {                            \
        using Frame::Frame;                                                                             \
        ZVS_FAST_ inline void Run();                                                                  \
    };                                                                                                  \
    }                                                                                                   \
    void zvs_Object_##Object##_##Event##_##N(QZObjectBase* self, QZObjectBase* other) {                 \
        zvs_Object_##Object##_##Event##_##N##_body frame("zvs_Object_" #Object "_" #Event "_" #N, self,  \
                                                         other);                                         \
        frame.Run();                                                                                    \
    }                                                                                                   \
    void zvs_Object_##Object##_##Event##_##N##_body::Run()
