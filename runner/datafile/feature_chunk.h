// "FEAT": the names of the features the game uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool FEAT_Load(const uint8_t* body, uint32_t length);
const std::vector<std::string>& DataFile_FeatureNames();
void FeatureChunk_Forget();
