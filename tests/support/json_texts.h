// JSON texts of many copies of one item, as a hostile file would hold them, and the most copies
// whose read stays within what one read of a text of their length may cost.
//   Many(item, count): `count` copies of `item` in the list "a" of one object; for the item
//   "keys", as many members "k<n>":0 of the object "a", each its own name.
//   MostWithinCost(item, into, cap): the most copies a text of Many may hold and still be read
//   into `into` (what it makes within the read's bounds, its weighed cost within Json_MostCost of
//   its length), and weighed at no more than `cap`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "runner/file/json_convert.h"

namespace json_texts {

inline std::string Many(const std::string& item, size_t count) {
    const bool keys = item == "keys";
    std::string text = keys ? "{\"a\":{" : "{\"a\":[";
    text.reserve(count * (keys ? 12 : item.size() + 1) + 16);
    for (size_t i = 0; i < count; ++i) {
        if (i) text += ',';
        if (keys) text += "\"k" + std::to_string(i) + "\":0";
        else text += item;
    }
    return text + (keys ? "}}" : "]}");
}

inline size_t MostWithinCost(const std::string& item, JsonInto into, size_t cap = SIZE_MAX) {
    // No more than the read's bounds on what a text makes allow (the outer object and "a" first).
    size_t containers = 0, values = 1;
    for (const char c : item) {
        containers += c == '{' || c == '[';
        values += c == '{' || c == '[' || c == ',';
    }
    const size_t most = std::min(containers ? (kJsonMostContainers - 2) / containers : SIZE_MAX, (kJsonMostValues - 2) / values);
    auto fits = [&](size_t n) {
        const std::string text = Many(item, n);
        return n <= most && Json_Cost(text.c_str(), text.size(), into) <= std::min(Json_MostCost(text.size()), cap);
    };
    size_t low = 1, high = 2;
    while (fits(high)) high *= 2;
    while (high - low > 1) (fits((low + high) / 2) ? low : high) = (low + high) / 2;
    return low;
}

}  // namespace json_texts
