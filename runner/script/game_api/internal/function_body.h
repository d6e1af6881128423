// The frame around a game function's body: its result, and member calls by a kept cell. Internals of the game-code layer:
// included by runner/script/game_api/game_api.h at this point, never by game code.
#pragma once

namespace zvs {

namespace detail {
// `return x;` from a body: x becomes the function's result.
inline void SetResult(RValue& result, Value&& value) {
    Drop(&result);
    result = value.Raw();
    value.Raw().InitUndefined();
}
template <class T>
inline void SetResult(RValue& result, T&& value) {
    SetResult(result, Value(std::forward<T>(value)));
}
// Runs a body of type Body on the function's frame. A template, so that the body's return type
// is known when it is instantiated (the body is defined after the function that calls this).
template <class Body>
ZVS_FAST_ inline RValue& RunBody(Frame& frame, int32_t line, const ScriptName* script, RValue& result, int32_t argc,
                                 RValue** args) {
    frame.Line(line);
    Body body(frame, script, result, argc, args);
    if constexpr (std::is_void_v<decltype(body.Run())>) {
        body.Run();
    } else {
        SetResult(result, body.Run());
    }
    if constexpr (std::is_base_of_v<ConstructorFrame, Body>) {
        body.BindMethodsOnce();
    }
    return result;
}

inline Value CallObjectMember(QZObjectBase* object, const VarName& method, bool strict, int32_t argc, RValue** args) {
    // One result returned from every path: the callee writes the caller's value in place.
    Value result;
    const int32_t id = method.Id();
    MemberCache& cache = method.cache;
    // Another object of the layout the name last saw is moved to by CallMember. The kept cell is
    // only read here, so an instance's serves while managed objects exist too (HoldsCell turns it
    // away for their writes, which are checked; a read of the cell finds the same value).
    const VariableMap* map = object->variables;
    if (map && cache.id == id && map->Stamp() == cache.stamp) [[likely]] {
        const RValue& cell = *cache.cell;
        // Kinds are compared whole: a kind with any of its high bits set is left to CallMember,
        // which gives the same answer, and the usual one costs no mask.
        if (cell.kind == VALUE_OBJECT && cell.obj && cell.obj->IsMethod()) [[likely]] {
            const auto* callee = static_cast<const CScriptRef*>(cell.obj);
            const uint32_t boundKind = callee->boundSelf.kind;
            ScriptFunction function = callee->compiledFunction;
            if (function && (boundKind == VALUE_OBJECT || (boundKind & KIND_MASK) != VALUE_OBJECT)) {
                // As Method_Call calls it: on the bound self, else on the object; the caller's
                // self (the global struct outside game code) as other.
                QZObjectBase* bound = boundKind == VALUE_OBJECT ? callee->boundSelf.obj : nullptr;
                QZObjectBase* caller = g_CurrentFrame ? g_CurrentFrame->self.ptr : GlobalStruct_Get();
                function(bound ? bound : object, caller, result.Raw(), argc, args);
                return result;
            }
        }
    }
    CallMember(object, id, strict, &cache, argc, args, &result.Raw());
    return result;
}
}  // namespace detail

}  // namespace zvs
