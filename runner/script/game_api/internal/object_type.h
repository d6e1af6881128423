// ObjectType: an object type of the game named by its index, as game/objects.h declares each.
// Internals of the game-code layer: included by runner/script/game_api/game_api.h at this point,
// never by game code.
#pragma once

namespace zvs {

// A member read on an object type reads (and writes) the member of its first instance, and a
// call calls that instance's method, as the runtime does for an object index.
class ObjectType {
public:
    constexpr explicit ObjectType(int32_t index) : index_(index) {}
    constexpr int32_t Index() const { return index_; }
    // The object index as a value (with, instance_exists, instance_create ... take it).
    operator Value() const { return Value(index_); }

    template <detail::NameText N>
    MemberOf<N> operator[](const detail::VarNameOf<N>& name) const {
        return MemberOf<N>(Target(), name.Id());
    }
    Member operator[](const VarName& name) const { return Member(Target(), name.Id()); }
    template <class... A>
    Value Call(At<VarName> method, const A&... args) const {
        ArgPack pack(args...);
        detail::SetCallLine(method.line);
        return detail::CallTargetMember(Target(), method.what.Id(), pack.count, pack.pointers);
    }

private:
    RValue Target() const {
        RValue target;
        target.InitRealFromInt(index_);
        return target;
    }
    int32_t index_;
};

inline void detail::MakeArg(RValue& t, const ObjectType& type) { t.InitRealFromInt(type.Index()); }

}  // namespace zvs
