// What Arg(n) gives: an argument read in place until a copy is needed. Internals of the game-code layer:
// included by runner/script/game_api/game_api.h at this point, never by game code.
#pragma once

namespace zvs {

// An argument of the running game function, as its frame's Arg(n) gives it: it stands for a copy
// of the argument, which it makes only when one is needed, so that `x += Arg(0)` adds a number
// without taking and releasing a value. It is used within the expression that names it: a named
// one (`auto a = Arg(0);`) cannot be read, since the argument it points at could change before
// it is; `Value a = Arg(0);` keeps a copy.


class ArgValue {
public:
    explicit ArgValue(const RValue* argument) : p_(argument) {}
    ArgValue(const ArgValue&) = delete;
    ArgValue& operator=(const ArgValue&) = delete;

    operator Value() && { return Copy(); }
    double AsReal() && { return IsReal() ? p_->real : Copy().AsReal(); }
    int32_t AsInt32() && { return Copy().AsInt32(); }
    int64_t AsInt64() && { return Copy().AsInt64(); }
    bool AsBool() && { return Copy().AsBool(); }
    explicit operator bool() && { return Copy().AsBool(); }
    // The text of a string argument (kept while the function runs); null for any other kind.
    const char* Chars() && { return RValue_StringText(*p_); }
    Value String() && { return Copy().String(); }
    uint32_t Kind() && { return Copy().Kind(); }
    bool IsUndefined() && { return Copy().IsUndefined(); }
    bool IsNumber() && { return Copy().IsNumber(); }
    bool IsString() && { return Copy().IsString(); }
    bool IsStruct() && { return Copy().IsStruct(); }
    bool IsMethod() && { return Copy().IsMethod(); }
    Obj Object() && { return Copy().Object(); }
    const char* ClassName() && { return Copy().ClassName(); }
    inline Member operator[](const VarName& name) &&;
    template <detail::NameText N>
    MemberOf<N> operator[](const detail::VarNameOf<N>& name) && {
        return MemberOf<N>(std::move(*this)[static_cast<const VarName&>(name)]);
    }
    template <class... A>
    Value Call(At<VarName> method, const A&... args) && {
        return Copy().Call(method, args...);
    }

private:
    friend class Member;
    friend void detail::MakeArg(RValue& t, const ArgValue& argument);
    // A number with no reference to take (a bare real, as arithmetic reads in place). The kind
    // is compared whole: one with high bits set takes the general path, which reads it the same.
    bool IsReal() const { return p_->kind == VALUE_REAL; }
    Value Copy() const { return Value(*p_); }

    const RValue* p_;  // past the argument count: the shared undefined value
};

}  // namespace zvs
