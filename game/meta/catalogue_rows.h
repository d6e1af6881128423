// The short texts the catalogues' tables write their number lists in, read into the arrays the
// entries hold: "0,5,7" and "1-4" (a range includes both ends), and a gear design's description
// numbers ("25/50" one list, "4/3/2/1;4" one list per part, "-4" none, "s1,2,3" key suffixes),
// and the members a list of names picks; and the item constructor an entry names.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "runner/script/game_api/game_api.h"

namespace meta::catalogue_rows {

// The constructor of an entry's item, found by name. Items are written by other areas: until one
// is built into the program the entry keeps the name itself, so that making its item stops with
// an error that names what is missing ("new: GearWeaponShowel is not a constructor").
inline zvs::Value ItemConstructor(const char* name) {
    const zvs::Value built = zvs::ScriptByName(name);
    return built.IsMethod() ? built : zvs::Value(name);
}

// The parts of a text between the separators, in order ("" is one empty part).
inline std::vector<std::string> Parts(const std::string& text, char separator = ',') {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(separator, at);
        if (end == std::string::npos) end = text.size();
        parts.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// "0,5,7", "1-5", "2,4", "0.5": the numbers in order, as an array (a range gives each whole
// number from one end to the other).
inline zvs::Value Numbers(const std::string& text, char separator = ',') {
    zvs::Value out;
    int32_t count = 0;
    for (const std::string& item : Parts(text, separator)) {
        const size_t dash = item.find('-', 1);
        if (dash != std::string::npos) {
            const int32_t first = std::atoi(item.c_str());
            const int32_t last = std::atoi(item.c_str() + dash + 1);
            for (int32_t n = first; n <= last; ++n) out[count++] = n;
        } else if (!item.empty()) {
            out[count++] = zvs::ReadNumber(item.c_str());
        }
    }
    return out;
}

// A gear design's Values: -4 (none), the suffixes of "s...", one list, or one list per ";" part.
inline zvs::Value GearValues(const std::string& text) {
    if (text == "-4") return zvs::Value(-4);
    if (!text.empty() && text[0] == 's') return Numbers(text.substr(1));
    if (text.find(';') == std::string::npos) return Numbers(text, '/');
    zvs::Value out;
    int32_t count = 0;
    for (const std::string& part : Parts(text, ';')) out[count++] = Numbers(part, '/');
    return out;
}

// "Jungle,Sewers": the members of the struct of those names, in order, as an array.
template <class F>
zvs::Value Members(F& f, const zvs::Value& of, const std::string& names) {
    zvs::Value members = f.Call(zvs::fn<"array_create">, 0);
    for (const std::string& name : Parts(names)) members.Push(f.Call(zvs::fn<"variable_struct_get">, of, name.c_str()));
    return members;
}

}  // namespace meta::catalogue_rows
