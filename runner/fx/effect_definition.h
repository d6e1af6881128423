// Effect definitions: what an effect is called, whether a shader ("filter") or a constructor
// script ("effect") drives it, and its parameters with their defaults and limits. They come from
// the data file's JSON texts, from a global "<name>_info" text, or are made up from the name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum EffectParamKind : int32_t {
    kEffectParamOther = 0,
    kEffectParamFloat = 1,
    kEffectParamInt = 2,
    kEffectParamBool = 3,
    kEffectParamSampler = 4,
};

enum EffectType : int32_t { kEffectTypeNone = 0, kEffectTypeFilter = 1, kEffectTypeEffect = 2 };

// A block of count values of one kind: floats, int32s, bools (one byte each) or sprite names.
struct EffectValues {
    std::vector<float> floats;
    std::vector<int32_t> ints;
    std::vector<uint8_t> bools;
    std::vector<std::string> texts;
};

struct EffectParameter {
    std::string name, displayName;
    int32_t kind = kEffectParamOther;
    int32_t elements = 0;
    int32_t arraySize = 0;
    std::unique_ptr<EffectValues> defaults, min, max;  // null when absent
    bool repeat = false, filter = false;

    // Values per parameter: elements x max(array size, 1).
    int32_t Count() const { return elements * (arraySize > 1 ? arraySize : 1); }
};

struct EffectDefinition {
    std::string name, displayName, shaderName;
    int32_t type = kEffectTypeNone;
    std::vector<EffectParameter> parameters;

    const EffectParameter* Find(const char* parameterName) const;
};

// Fills the definition from a JSON text. A text that does not parse raises "JSON parse error"; a
// text that is not an object leaves the definition empty; parameters that are not objects are
// logged and skipped.
void EffectDefinition_Parse(EffectDefinition* definition, const char* json);
