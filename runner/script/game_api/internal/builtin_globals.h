// The runner's global built-in variables as game code reads and writes them (g<"room_width">).
// Internals of the game-code layer: included by runner/script/game_api/game_api.h at this point,
// never by game code.
#pragma once

namespace zvs {
namespace detail {

// A global built-in variable named where it is used. Linked as every variable name is (a built-in
// name takes the built-in's id); a name that is no global built-in raises at its first use, and a
// misspelt one is also read-but-never-written for NameFaults.
struct BuiltinGlobal : RegisteredVarName {
    using RegisteredVarName::RegisteredVarName;
    BuiltinGlobal(const BuiltinGlobal&) = delete;
    BuiltinGlobal& operator=(const BuiltinGlobal&) = delete;

    // The variable's value now, asked of the runner each time.
    Value Get() const;
    operator Value() const { return Get(); }
    double AsReal() const;
    // Hands the value to the runner's setter; a read-only variable raises the runtime's error.
    const BuiltinGlobal& operator=(const Value& value) const;
};

}  // namespace detail

// g<"room">, g<"room_width">, g<"fps">, g<"current_time">...: `Value w = g<"room_width">;`,
// `g<"room_speed"> = 30;`. Instance built-ins (x, depth ...) are members: self[v<"x">].
template <detail::NameText N>
inline detail::BuiltinGlobal g{N.text};

}  // namespace zvs
