// The lists of code indices the runtime runs at the game's edges: "GLOB" (the global
// initialisation, handed to the script runtime as it is read) and "ZVEN" (the game end).
#pragma once

#include <cstdint>
#include <vector>

bool GLOB_Load(const uint8_t* body, uint32_t length);
bool ZVEN_Load(const uint8_t* body, uint32_t length);

const std::vector<int32_t>& DataFile_GlobalInitCodes();
const std::vector<int32_t>& DataFile_GameEndCodes();
void CodeLists_Forget();
