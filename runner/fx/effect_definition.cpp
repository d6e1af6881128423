/*
 * Reads one effect's JSON text with json-c into an EffectDefinition. EffectDefinition_Parse fills
 * the head fields, then builds each parameter, whose kind and sizes have to be known before
 * ReadValues can size its value blocks. Missing keys become empty text or zero instead of errors.
 * The JSON tree lives only during the call, so all that is kept is copied into strings and
 * vectors.
 */
#include "runner/fx/effect_definition.h"

#include <json-c/json.h>

#include <cstring>
#include <new>

#include "runner/file/json_convert.h"
#include "runner/platform/number_text.h"
#include "runner/script/error/error.h"

namespace effect_definition_cpp {

// The text belongs to the JSON tree, so callers copy it or finish with it before the tree is
// released.
const char* TextOf(json_object* object, const char* key) {
    json_object* value = nullptr;
    if (!json_object_object_get_ex(object, key, &value) || !value) return "";
    const char* text = json_object_get_string(value);
    return text ? text : "";
}

int32_t IntOf(json_object* object, const char* key) {
    json_object* value = nullptr;
    if (!json_object_object_get_ex(object, key, &value) || !value) return 0;
    return json_object_get_int(value);
}

int32_t KindOf(const char* type) {
    if (std::strcmp(type, "float") == 0) return kEffectParamFloat;
    if (std::strcmp(type, "int") == 0) return kEffectParamInt;
    if (std::strcmp(type, "bool") == 0) return kEffectParamBool;
    if (std::strcmp(type, "sampler") == 0) return kEffectParamSampler;
    return kEffectParamOther;
}

// The vector for this kind must already be longer than at, as no bounds are tested here. A JSON
// null arrives as a null item, which json-c reads as 0 or false, and as null text, stored as "".
void Put(EffectValues& values, int32_t kind, int32_t at, json_object* item) {
    switch (kind) {
        case kEffectParamFloat: {
            // A value may be a string, which json-c reads with the C library's strtod.
            const NumberText_CScope numbers;
            values.floats[size_t(at)] = float(json_object_get_double(item));
            break;
        }
        case kEffectParamInt: values.ints[size_t(at)] = json_object_get_int(item); break;
        case kEffectParamBool: values.bools[size_t(at)] = json_object_get_boolean(item) ? 1 : 0; break;
        case kEffectParamSampler: {
            const char* text = json_object_get_string(item);
            values.texts[size_t(at)] = text ? text : "";
            break;
        }
        default: break;
    }
}

// count zero-filled values, the first ones from an array; a single value when the parameter has
// one element and no array size; else none.
std::unique_ptr<EffectValues> ReadValues(json_object* object, const char* first, const char* second,
                                         const EffectParameter& p) {
    if (p.kind == kEffectParamOther) return nullptr;
    json_object* source = nullptr;
    // A first key that is present but null counts as missing, so the second key is tried as well.
    if (!json_object_object_get_ex(object, first, &source) || !source)
        if (!json_object_object_get_ex(object, second, &source)) source = nullptr;
    if (!source) return nullptr;
    const int32_t count = p.Count();
    const bool array = json_object_is_type(source, json_type_array);
    // A bare value is taken only for elements 1 with arraysize 0. With arraysize 1 the count is
    // also 1, yet the text must use an array.
    if (!array && !(p.elements == 1 && p.arraySize == 0)) return nullptr;
    auto values = std::make_unique<EffectValues>();
    // A negative count gives an empty block, not a huge one. With elements 4 and arraysize 2, n is
    // 8: an array of five numbers fills the first five and the last three stay zero, while items
    // past the eighth are ignored.
    const size_t n = size_t(count > 0 ? count : 0);
    switch (p.kind) {
        case kEffectParamFloat: values->floats.assign(n, 0.0f); break;
        case kEffectParamInt: values->ints.assign(n, 0); break;
        case kEffectParamBool: values->bools.assign(n, 0); break;
        case kEffectParamSampler: values->texts.assign(n, std::string()); break;
        default: break;
    }
    if (array) {
        const size_t length = json_object_array_length(source);
        for (size_t i = 0; i < n && i < length; ++i) Put(*values, p.kind, int32_t(i), json_object_array_get_idx(source, i));
    } else if (n > 0) {
        Put(*values, p.kind, 0, source);
    }
    return values;
}

void ReadOptions(json_object* object, EffectParameter& p) {
    const std::string options = TextOf(object, "options");
    size_t start = 0;
    // For "repeat|filter" (13 characters) the words start at 0 and 7, then start becomes 14 and
    // the loop ends. Unknown and empty words are passed over.
    while (start <= options.size()) {
        size_t end = options.find('|', start);
        if (end == std::string::npos) end = options.size();
        const std::string word = options.substr(start, end - start);
        if (word == "repeat") p.repeat = true;
        if (word == "filter") p.filter = true;
        start = end + 1;
    }
}

}  // namespace effect_definition_cpp

using namespace effect_definition_cpp;

// The match is exact and the first of two equal names wins. The pointer leads into the parameters
// vector, so it lasts only as long as that vector is unchanged.
const EffectParameter* EffectDefinition::Find(const char* parameterName) const {
    if (!parameterName) return nullptr;
    for (const EffectParameter& p : parameters)
        if (p.name == parameterName) return &p;
    return nullptr;
}

void EffectDefinition_Parse(EffectDefinition* d, const char* json) {
    // Through the runner's one bounded read: a text costing far more than its bytes is refused in
    // a line before json-c builds its tree.
    bool ok = false;
    JsonRefusal why = JsonRefusal::kNone;
    // A null text is not parsed and leaves ok false, so it ends in the same error as malformed
    // JSON.
    json_object* root = json ? Json_Parse(json, std::strlen(json), &ok, &why, "effect definition") : nullptr;
    // Memory that ran out says nothing of the text: the game ends for want of memory (its line
    // said), never as a data file that is malformed.
    if (why == JsonRefusal::kOutOfMemory) throw std::bad_alloc();
    if (!ok) {
        Script_RuntimeError("JSON parse error");
        return;
    }
    // Releases the tree on every way out from here on, early returns and exceptions included.
    // Within this function the struct's name hides the Put function above.
    struct Put {
        json_object* root;
        ~Put() { Json_Put(root); }
    } put{root};
    if (!json_object_is_type(root, json_type_object)) return;
    d->name = TextOf(root, "name");
    d->displayName = TextOf(root, "displayname");
    const std::string type = TextOf(root, "type");
    d->type = type == "filter" ? kEffectTypeFilter : type == "effect" ? kEffectTypeEffect : kEffectTypeNone;
    // A filter named "blur" looks for the shader "blur_shader", while an effect named "rain" looks
    // for the script "rain". An unknown type also gets the suffix, but CreateEffect makes nothing
    // from it.
    d->shaderName = d->type == kEffectTypeEffect ? d->name : d->name + "_shader";
    d->parameters.clear();
    json_object* list = nullptr;
    // A definition without a parameter array is valid and simply has no parameters.
    if (!json_object_object_get_ex(root, "parameters", &list) || !json_object_is_type(list, json_type_array)) return;
    const size_t count = json_object_array_length(list);
    for (size_t i = 0; i < count; ++i) {
        json_object* item = json_object_array_get_idx(list, i);
        if (!json_object_is_type(item, json_type_object)) {
            DebugConsole_Output("Malformed parameter in filter/effect %s\n", d->name.c_str());
            continue;
        }
        EffectParameter p;
        p.name = TextOf(item, "name");
        p.displayName = TextOf(item, "displayname");
        p.kind = KindOf(TextOf(item, "type"));
        p.elements = IntOf(item, "elements");
        p.arraySize = IntOf(item, "arraysize");
        // Has to follow kind, elements and arraySize, since ReadValues takes the block's type and
        // length from them.
        p.defaults = ReadValues(item, "defaults", "default", p);
        // Limits are read for number kinds only. Passing the same key twice means there is no
        // second spelling to fall back on.
        if (p.kind == kEffectParamFloat || p.kind == kEffectParamInt) {
            p.min = ReadValues(item, "min", "min", p);
            p.max = ReadValues(item, "max", "max", p);
        }
        if (p.kind == kEffectParamSampler) ReadOptions(item, p);
        d->parameters.push_back(std::move(p));
    }
}
