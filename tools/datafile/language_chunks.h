// Writes "LANG": the localised texts, one row per language for a common list of keys.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"

struct LanguageChunkRecord {
    std::string name, region;
    std::vector<std::optional<std::string>> values;  // one per key; none writes a null reference
};

void WriteLanguages(DataFileBuilder& builder, const std::vector<std::string>& keys,
                    const std::vector<LanguageChunkRecord>& languages, int32_t languageCount = -1);
