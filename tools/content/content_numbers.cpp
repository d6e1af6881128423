#include "tools/content/content_numbers.h"

#include <json-c/json.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace content_numbers {

bool WholeIn(json_object* value, int64_t low, int64_t high, int64_t* out) {
    if (json_object_is_type(value, json_type_int)) {
        const int64_t whole = json_object_get_int64(value);
        // json-c keeps what lies past int64's top as unsigned, and gives int64's top for it.
        if (whole == std::numeric_limits<int64_t>::max() && json_object_get_uint64(value) > uint64_t(whole)) return false;
        if (whole < low || whole > high) return false;
        *out = whole;
        return true;
    }
    if (json_object_is_type(value, json_type_double)) {
        const double real = json_object_get_double(value);
        // Within int64 before the cast; the field's bounds are whole numbers a double holds exactly.
        if (!std::isfinite(real) || real != std::trunc(real) || real < -0x1p63 || real >= 0x1p63) return false;
        const int64_t whole = int64_t(real);
        if (whole < low || whole > high) return false;
        *out = whole;
        return true;
    }
    return false;
}

bool FiniteIn(json_object* value, double limit, double* out) {
    if (!json_object_is_type(value, json_type_int) && !json_object_is_type(value, json_type_double)) return false;
    const double real = json_object_get_double(value);
    if (!std::isfinite(real) || std::fabs(real) > limit) return false;
    *out = real;
    return true;
}

namespace {

// The value as the file writes it (json-c keeps a real's own text), cut short when long.
std::string Shown(json_object* value) {
    std::string text = json_object_to_json_string_ext(value, JSON_C_TO_STRING_PLAIN | JSON_C_TO_STRING_NOSLASHESCAPE);
    constexpr size_t kLongest = 40;
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    return text;
}

[[noreturn]] void Refuse(json_object* value, const std::string& place, std::string_view key, const std::string& wanted) {
    throw std::runtime_error(place + ": " + std::string(key) + " is " + Shown(value) + ", not " + wanted);
}

}  // namespace

void RefuseInteger(json_object* value, const std::string& place, std::string_view key, int64_t low, int64_t high) {
    Refuse(value, place, key, "an integer from " + std::to_string(low) + " to " + std::to_string(high));
}

void RefuseReal(json_object* value, const std::string& place, std::string_view key, double limit) {
    if (limit >= std::numeric_limits<double>::max()) Refuse(value, place, key, "a finite number");
    char bound[32];
    std::snprintf(bound, sizeof bound, "%g", limit);
    Refuse(value, place, key, "a number from -" + std::string(bound) + " to " + bound);
}

}  // namespace content_numbers
