// Every number the content builder reads from content/ comes through here, so that a bad one fails
// the build by its place instead of reaching the game wrapped, cut or as 0: an integer is a whole
// number (not text, a truth value or 1.5) that its field's type holds; a real is a finite number
// its field's type holds. A refusal is a std::runtime_error naming the value's place, its key and
// what it should be ("content/sprites.json: sprite sHero: xorigin is 1e12, not an integer from
// -2147483648 to 2147483647").
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

struct json_object;

namespace content_numbers {

// Whether the value is an integer of [low, high] (a whole real such as 2.0 is one), kept in *out.
bool WholeIn(json_object* value, int64_t low, int64_t high, int64_t* out);
// Whether the value is a number of [-limit, limit], kept in *out.
bool FiniteIn(json_object* value, double limit, double* out);
[[noreturn]] void RefuseInteger(json_object* value, const std::string& place, std::string_view key, int64_t low, int64_t high);
[[noreturn]] void RefuseReal(json_object* value, const std::string& place, std::string_view key, double limit);

}  // namespace content_numbers

// value: the key's value (an absent key keeps its default where it is read). place: called only
// for a refusal, it gives "<file>" or "<file>: <item>".
template <typename T, typename Place>
T ContentNumber(json_object* value, std::string_view key, const Place& place) {
    using Limits = std::numeric_limits<T>;
    if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) < 8 || std::is_signed_v<T>, "an unsigned 64-bit field needs a wider reader");
        int64_t whole = 0;
        if (!content_numbers::WholeIn(value, int64_t(Limits::min()), int64_t(Limits::max()), &whole))
            content_numbers::RefuseInteger(value, place(), key, int64_t(Limits::min()), int64_t(Limits::max()));
        return T(whole);
    } else {
        double real = 0;
        if (!content_numbers::FiniteIn(value, double(Limits::max()), &real)) content_numbers::RefuseReal(value, place(), key, double(Limits::max()));
        return T(real);
    }
}
