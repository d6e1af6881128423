// How a call's arguments become value pointers, copying only what does not exist yet. Internals of the game-code layer:
// included by runner/script/game_api/game_api.h at this point, never by game code.
#pragma once

namespace zvs {

// Arguments of calls made by game code: each argument becomes a value pointer without copying a
// value that already exists; numbers, texts, objects and member reads become temporaries. A
// temporary holding a number is left as it is after the call: callees never take over nor replace
// their arguments, so a number has nothing to release.

namespace detail {
// A temporary argument made from what game code passed (the conversions a call accepts).
inline void MakeArg(RValue& t, double d) { t.InitReal(d); }
inline void MakeArg(RValue& t, int32_t i) { t.InitRealFromInt(i); }
inline void MakeArg(RValue& t, bool b) { t.InitBool(b); }
template <class I>
    requires std::is_integral_v<I> && (!std::is_same_v<I, bool>) && (!std::is_same_v<I, int32_t>)
inline void MakeArg(RValue& t, I i) {
    t.InitReal(double(i));
}
void MakeArg(RValue& t, const char* text);
inline void MakeArg(RValue& t, Obj object) { object.ptr ? t.InitObject(object.ptr) : t.InitUndefined(); }
inline void MakeArg(RValue& t, const ObjectType& type);
inline void MakeArg(RValue& t, const Member& member);
inline void MakeArg(RValue& t, const Rooted& kept);
// A copy, as the callee's arguments hold one.
inline void MakeArg(RValue& t, const ArgValue& argument);

// An existing value (a Value, a value of the runtime, a text literal): passed as itself.
struct KeptArg {
    KeptArg(RValue*& pointer, const RValue& value) { pointer = const_cast<RValue*>(&value); }
};
// A number, made here; nothing to release afterwards.
struct NumberArg {
    template <class A>
    NumberArg(RValue*& pointer, const A& a) {
        MakeArg(t, a);
        pointer = &t;
    }
    RValue t;
};
// Anything else, made here and released after the call.
struct MadeArg {
    template <class A>
    MadeArg(RValue*& pointer, const A& a) {
        MakeArg(t, a);
        pointer = &t;
    }
    ~MadeArg() { Drop(&t); }
    MadeArg(const MadeArg&) = delete;
    MadeArg& operator=(const MadeArg&) = delete;
    RValue t;
};
// Arithmetic types convert to a number whichever conversion MakeArg picks for them.
template <class A>
using ArgSlot = std::conditional_t<std::is_convertible_v<const A&, const RValue&>, KeptArg,
                                   std::conditional_t<std::is_arithmetic_v<A>, NumberArg, MadeArg>>;

// One slot per argument, each a member of its own: when making one throws (a member read), the
// ones made before it are released.
template <class... A>
struct ArgSlots {
    explicit ArgSlots(RValue**) {}
};
template <class A, class... R>
struct ArgSlots<A, R...> {
    ArgSlots(RValue** pointers, const A& a, const R&... rest) : first(pointers[0], a), others(pointers + 1, rest...) {}
    [[no_unique_address]] ArgSlot<A> first;
    [[no_unique_address]] ArgSlots<R...> others;
};
}  // namespace detail

template <class... A>
struct ArgPack {
    explicit ArgPack(const A&... a) : slots(pointers, a...) {}
    static constexpr int32_t count = int32_t(sizeof...(A));
    RValue* pointers[sizeof...(A)];
    detail::ArgSlots<A...> slots;
};
template <>
struct ArgPack<> {
    static constexpr int32_t count = 0;
    RValue** pointers = nullptr;
};

}  // namespace zvs
