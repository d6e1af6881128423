// Member calls on objects and values: obj.method(args...). Internals of the game-code layer:
// included by runner/script/game_api/game_api.h at this point, never by game code.
#pragma once

namespace zvs {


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

}  // namespace zvs
