// Writes "TGIN": the texture groups, each with its name, the folder and extension of its page
// files, its type (0 pages inside the data file, 1 pages in files beside the game) and its lists
// of texture pages, sprites, fonts and tile sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"

struct TextureGroupRecord {
    std::string name;
    std::string directory;  // empty: the pages lie beside the game
    std::string extension = ".png";
    int32_t type = 0;
    std::vector<int32_t> pages, sprites, fonts, tilesets;
};

void WriteTextureGroups(DataFileBuilder& builder, const std::vector<TextureGroupRecord>& groups, int32_t version = 1);
