// Writes "TAGS": the tag texts, then each tagged asset's key and tags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"

struct AssetTagRecord {
    int32_t kind = 1, index = 0;
    std::vector<std::string> tags;
};

void WriteTags(DataFileBuilder& builder, const std::vector<std::string>& tags, const std::vector<AssetTagRecord>& assets,
               uint32_t version = 1);
