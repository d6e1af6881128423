// Writes "FEDS": the effect definitions, each a key name and its JSON text.
#pragma once

#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"

struct EffectDefinitionRecord {
    std::string key;
    std::string json;
};

void WriteEffects(DataFileBuilder& builder, const std::vector<EffectDefinitionRecord>& definitions);
