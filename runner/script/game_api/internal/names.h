// The records behind names: variables, functions called by name, scripts, a type's methods, call sites. Internals of the game-code layer:
// included by runner/script/game_api/game_api.h at this point, never by game code.
#pragma once

namespace zvs {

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

}  // namespace zvs
#include "runner/script/game_api/internal/name_text.h"
namespace zvs {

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
class ObjectType;

}  // namespace zvs
