// Rooted: a value kept beyond the call that made it, marked by the collector. Internals of the
// game-code layer: included by runner/script/game_api/game_api.h at this point, never by game code.
#pragma once

namespace zvs {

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

}  // namespace zvs
