// Helpers shared by the conversion files (and their tests); not for the rest of the runtime.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>
#include "runner/script/value/rvalue.h"

// The NaN that the object protocol's number conversion produces.
inline const double kProtocolNaN = std::bit_cast<double>(uint64_t(0x7fffffffffffffffull));

// Truncation toward zero as the processor's conversion does it: NaN and values outside the
// range give the most negative integer.
inline int64_t Real_TruncToInt64(double d) {
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return int64_t(d);
    return INT64_MIN;
}
inline int32_t Real_TruncToInt32(double d) {
    if (d > -2147483649.0 && d < 2147483648.0) return int32_t(d);
    return INT32_MIN;
}
inline int32_t Low32(uint64_t bits) { return int32_t(uint32_t(bits)); }

// The number of a struct or instance value through the object protocol (NaN while it is absent).
double Struct_ToNumber(QZObjectBase* object);

// Writes the text of a value that needs no rendering of members (number, int32, int64, bool,
// ptr, undefined, ref) and returns its length; -1 for any other kind. size >= 400 fits all.
int32_t Value_FormatScalar(const RValue& value, char* buffer, size_t size);
constexpr size_t SCALAR_TEXT_SIZE = 400;

// The arrays and structs on the current rendering path, in address order.
class RenderPath {
public:
    void Clear() { items_.clear(); }
    bool Contains(const void* container) const;
    // Adds container and returns the position it took.
    size_t Add(const void* container);
    // Removes container from the position its addition returned; anything else there is
    // reported on the debug console and leaves the set unchanged.
    void Remove(const void* container, size_t position);
    size_t Size() const { return items_.size(); }

private:
    std::vector<const void*> items_;
};
