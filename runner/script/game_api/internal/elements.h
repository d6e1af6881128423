// Array elements as a[i] names them, the loop over them, and values handed to raising calls. Internals of the game-code layer:
// included by runner/script/game_api/game_api.h at this point, never by game code.
#pragma once

namespace zvs {

inline Value& Value::operator=(const Value& o) & {
    v_.Assign(o.v_);
    return *this;
}
inline Value& Value::operator=(Value&& o) & noexcept {
    if (this != &o) {
        detail::Drop(&v_);
        v_ = o.v_;
        o.v_.InitUndefined();
    }
    return *this;
}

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

inline Element Value::operator[](int32_t index) & { return Element(&v_, index); }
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

}  // namespace zvs
