// The localised texts of the "LANG" chunk: one row of values per language for a common list of
// keys. The texts point into the loaded game data and live as long as it does.
#pragma once

#include <cstdint>
#include <vector>

struct LanguageRecord {
    const char* name = nullptr;
    const char* region = nullptr;
    std::vector<const char*> values;  // one per key, null for none
};

struct LanguageTable {
    int32_t languageCount = 0;
    int32_t keyCount = 0;
    std::vector<const char*> keys;
    std::vector<LanguageRecord> languages;
    int32_t current = -1;  // 0 once a table is loaded
};

const LanguageTable& Language_Table();
// The "LANG" reader. Refuses (false, with a message) a table whose counts or references leave
// the game data.
bool Language_LoadChunk(const uint8_t* body, uint32_t length);
void Language_Reset();
