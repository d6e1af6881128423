// Feeds one input through the JSON reader as saves go through it: parsed with the nesting limit,
// built into maps and lists, and written back. What must hold of any text: a tree that parses
// prints to text that parses, and from there printing is stable (the first print may differ: the
// library keeps a real's text as it was read, "08e" prints "08" and reads back as the integer 8);
// a map built from an object writes text that parses.
#include <json-c/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/quiet_streams.h"
#include "runner/ds/ds_core.h"
#include "runner/file/json_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    const QuietStreams quietStreams;
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool ok = false;
    json_object* tree = Json_Parse(text.c_str(), text.size(), &ok);
    if (!ok) return 0;
    const std::string first = json_object_to_json_string_ext(tree, JSON_C_TO_STRING_PLAIN);
    json_object* again = Json_Parse(first.c_str(), first.size(), &ok);
    if (!ok) std::abort();
    const std::string printed = json_object_to_json_string_ext(again, JSON_C_TO_STRING_PLAIN);
    json_object* third = Json_Parse(printed.c_str(), printed.size(), &ok);
    if (!ok || printed != json_object_to_json_string_ext(third, JSON_C_TO_STRING_PLAIN)) std::abort();
    json_object_put(third);
    json_object_put(again);

    if (json_object_get_type(tree) == json_type_object) {
        JsonDs_InstallTables();
        const int32_t map = Json_ObjectToMap(tree);
        std::string written;
        if (map < 0 || !Json_MapToText(map, &written)) std::abort();
        json_object* back = Json_Parse(written.c_str(), written.size(), &ok);
        if (!ok) std::abort();
        json_object_put(back);
        Ds_DestroyAll();
    }
    json_object_put(tree);
    return 0;
}
