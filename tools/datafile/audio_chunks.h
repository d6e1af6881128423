// Writes the audio chunks: "SOND" (the sounds), "AGRP" (the audio groups), "AUDO" (the encoded
// data of group 0), and the audio-group files that carry the other groups' data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"

struct SoundRecord {
    bool present = true;  // false leaves the index without a sound
    std::string fileName;  // empty: no name
    uint32_t kind = 0;     // 0/101 WAVE in memory, 1..99 streamed, 100 own file, 102 compressed, 103 decoded on load
    float volume = 1.0f;
    uint32_t group = 0;
    uint32_t dataIndex = 0;
};

void WriteSond(DataFileBuilder& builder, const std::vector<SoundRecord>& sounds);
void WriteAgrp(DataFileBuilder& builder, const std::vector<std::string>& groupNames);
// Each entry is the encoded bytes of one data index; an empty entry writes offset 0 (no data).
void WriteAudo(DataFileBuilder& builder, const std::vector<std::vector<uint8_t>>& entries);
// The whole image of "audiogroup<n>.dat": a "FORM" container holding one "AUDO" chunk whose
// entry offsets count from the start of the file.
std::vector<uint8_t> BuildAudioGroupFile(const std::vector<std::vector<uint8_t>>& entries);
