// json_stringify and json_parse over any value; json_encode and json_decode over maps.
#include <json-c/json.h>

#include <algorithm>
#include <cstring>

#include "runner/file/file_builtins_internal.h"
#include "runner/file/json_convert.h"
#include "runner/platform/json_decode_outcome.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"

namespace json_builtins {

void Print(RValue& result, json_object* tree, bool pretty) {
    try {
        RValue_SetString(&result, Json_Text(tree, pretty ? JSON_C_TO_STRING_PRETTY : JSON_C_TO_STRING_PLAIN));
    } catch (...) {
        json_object_put(tree);
        throw;
    }
    json_object_put(tree);
}

bool PrettyFlag(const ArgView& a) { return a.Count() > 1 && a[1].AsBool(); }

// The line for a text that is not JSON: where its parse stopped, by offset and by line and column
// (the byte the parse could not take; counted from 1, as an editor shows them), and why.
void SayNotJson(const char* what, const char* text, size_t length, const JsonStop& stop) {
    const size_t line = 1 + size_t(std::count(text, text + stop.offset, '\n'));
    const void* lastBreak = memrchr(text, '\n', stop.offset);
    const size_t column = 1 + stop.offset - (lastBreak ? size_t(static_cast<const char*>(lastBreak) - text) + 1 : 0);
    DebugConsole.Output("%s: a text of %zu bytes is not JSON: its read stops at byte %zu%s (line %zu, column %zu): %s\n", what,
                        length, stop.offset + 1, stop.offset >= length ? ", past its end" : "", line, column, stop.why);
}

}  // namespace json_builtins

BUILTIN(F_JsonStringify) {
    ArgView a(argc, args);
    if (argc < 1) {
        Script_RuntimeError("json_stringify expects a parameter");
        return;
    }
    json_builtins::Print(result, Json_ValueToObjectDs(a[0]), json_builtins::PrettyFlag(a));
}

BUILTIN(F_JsonParse) {
    ArgView a(argc, args);
    if (a[0].Kind() != VALUE_STRING) {
        Script_RuntimeError("json_parse : expects a string argument");
        return;
    }
    const char* text = RValue_StringText(a[0]);
    if (!text) return;
    bool ok = false;
    JsonRefusal why = JsonRefusal::kNone;
    json_object* tree = Json_Parse(text, a[0].str->Length(), &ok, &why, "json_parse");
    // JSON null gives no tree: it has no value to return either.
    if (!ok || !tree) {
        Script_RuntimeError(why == JsonRefusal::kPastBound     ? "JSON parse error: the text makes more than one read may"
                            : why == JsonRefusal::kOutOfMemory ? "JSON parse error: out of memory"
                                                               : "JSON parse error");
        return;
    }
    Json_ObjectToValue(&result, tree);
    Json_Put(tree);
}

BUILTIN(F_JsonEncode) {
    ArgView a(argc, args);
    const int32_t map = a.Int32(0);
    RValue_SetString(&result, "");
    if (map < 0) return;
    json_object* tree = Json_MapToObject(map);
    if (tree) json_builtins::Print(result, tree, json_builtins::PrettyFlag(a));
}

BUILTIN(F_JsonDecode) {
    ArgView a(argc, args);
    const char* text = a[0].Kind() == VALUE_STRING ? RValue_StringText(a[0]) : nullptr;
    result.Free();
    result.InitRef(REFTYPE_DS_MAP, uint32_t(-1));
    if (!text) return;
    const size_t length = size_t(a[0].str->Length());
    bool ok = false;
    JsonRefusal why = JsonRefusal::kNone;
    JsonStop stop;
    bool& outOfMemory = json_decode_outcome::t_outOfMemory;
    outOfMemory = false;
    json_object* tree = Json_Parse(text, length, &ok, &why, "json_decode", &stop, JsonInto::kMaps);
    outOfMemory = why == JsonRefusal::kOutOfMemory;
    // A text past the read's bound, nested too deep, or that ran out of memory, makes no map at
    // all (its line is said): a save that asks for too much is set aside as a damaged one, one
    // whose read ran out of memory is not (json_decode_outcome.h).
    if (why == JsonRefusal::kPastBound || why == JsonRefusal::kTooDeep || why == JsonRefusal::kOutOfMemory) return;
    if (why == JsonRefusal::kNotJson) json_builtins::SayNotJson("json_decode", text, length, stop);
    // What is not an object (text that does not parse included) is kept under "default".
    if (!ok || json_object_get_type(tree) != json_type_object) {
        // json-c answers null when it runs out of memory: the read makes nothing then, as a parse that does.
        json_object* wrapped = json_object_new_object();
        json_object* kept = ok ? tree : json_object_new_string(text);
        if (!wrapped || (!ok && !kept) || json_object_object_add(wrapped, "default", kept) != 0) {
            json_object_put(wrapped);
            json_object_put(kept);
            Json_SayOutOfMemory("json_decode", length);
            outOfMemory = true;
            return;
        }
        tree = wrapped;
    }
    const int32_t map = Json_ObjectToMapOrNone(tree, "json_decode", length, &outOfMemory);
    Json_Put(tree);
    result.InitRef(REFTYPE_DS_MAP, uint32_t(map));
}
