// Text tags on assets: the tags of the "TAGS" chunk and those scripts add at run time. Tag texts
// are interned (one stored text per tag, compared by its text when interned and by pointer in
// the lists); an asset is named by its key, (kind << 24) | (index & 0xFFFFFF).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t AssetTag_Key(int32_t kind, int32_t index) { return int32_t(uint32_t(kind & 0xFF) << 24 | (uint32_t(index) & 0xFFFFFF)); }

namespace TagManager {

// The "TAGS" reader: a version other than 1 is reported and read as no tags; false (with a
// message) for counts or references outside the file.
bool LoadChunk(const uint8_t* body, uint32_t length);
void Reset();

// Each true when the asset's list changed (add, remove) or existed (clear).
bool AddTags(int32_t index, int32_t kind, const std::vector<std::string>& tags);
bool RemoveTags(int32_t index, int32_t kind, const std::vector<std::string>& tags);
bool ClearTags(int32_t index, int32_t kind);
// Null when the asset never had a list.
const std::vector<const char*>* GetTags(int32_t index, int32_t kind);
// all: every tag must be on the asset (a tag never seen anywhere fails); otherwise any one.
bool HasTags(int32_t index, int32_t kind, const std::vector<std::string>& tags, bool all);
// Assets carrying any of the tags, in the order their lists were first made: their keys.
std::vector<int32_t> FindAssets(const std::vector<std::string>& tags, int32_t kind);

}  // namespace TagManager
