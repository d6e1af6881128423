// "STRG": the string table, read by the pre-pass.
#pragma once

#include <cstdint>

bool STRG_Load(const uint8_t* body, uint32_t length);
// Entry i is the text of the i-th entry, or null when malformed.
uint32_t DataFile_StringCount();
const char* DataFile_StringEntry(uint32_t index);
void StringChunk_Forget();
