/*
 * Serialises sounds, group names and encoded audio as chunks that start with a count and an offset
 * list. The first three writers go through DataFileBuilder, which takes labels for offsets;
 * BuildAudioGroupFile makes a separate file image and patches its offsets and sizes by hand.
 */
#include "tools/datafile/audio_chunks.h"

namespace audio_chunk_writers {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Overwrites four bytes already in the buffer, so at + 4 must not pass its end.
void Patch32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace audio_chunk_writers

using namespace audio_chunk_writers;

void WriteSond(DataFileBuilder& b, const std::vector<SoundRecord>& sounds) {
    using Label = DataFileBuilder::Label;
    b.BeginChunk("SOND");
    std::vector<Label> records;
    b.U32(uint32_t(sounds.size()));
    for (const SoundRecord& sound : sounds) {
        if (!sound.present) {
            // An absent sound keeps its place in both lists, so later sounds keep their index; the
            // label 0 pushed here is never placed.
            b.U32(0);
            records.push_back(0);
            continue;
        }
        records.push_back(b.NewLabel());
        b.LabelRef(records.back());
    }
    for (size_t i = 0; i < sounds.size(); ++i) {
        const SoundRecord& s = sounds[i];
        if (!s.present) continue;
        b.Place(records[i]);
        b.U32(0);
        b.U32(s.kind);
        b.U32(0);
        if (s.fileName.empty())
            b.NullStringRef();
        else
            b.StringRef(s.fileName);
        b.U32(0);
        b.F32(s.volume);
        b.U32(0);
        b.U32(s.group);
        b.U32(s.dataIndex);
    }
    b.EndChunk();
}

void WriteAgrp(DataFileBuilder& b, const std::vector<std::string>& groupNames) {
    using Label = DataFileBuilder::Label;
    b.BeginChunk("AGRP");
    std::vector<Label> records;
    for (size_t i = 0; i < groupNames.size(); ++i) records.push_back(b.NewLabel());
    b.OffsetList(records);
    for (size_t i = 0; i < groupNames.size(); ++i) {
        b.Place(records[i]);
        b.StringRef(groupNames[i]);
    }
    b.EndChunk();
}

void WriteAudo(DataFileBuilder& b, const std::vector<std::vector<uint8_t>>& entries) {
    using Label = DataFileBuilder::Label;
    b.BeginChunk("AUDO");
    std::vector<Label> records;
    b.U32(uint32_t(entries.size()));
    for (const auto& entry : entries) {
        if (entry.empty()) {
            b.U32(0);
            records.push_back(0);
            continue;
        }
        records.push_back(b.NewLabel());
        b.LabelRef(records.back());
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].empty()) continue;
        // Aligning comes before placing, so that the offset points at the length and not at the
        // padding.
        b.Align(4);
        b.Place(records[i]);
        b.U32(uint32_t(entries[i].size()));
        b.Bytes(entries[i]);
    }
    b.EndChunk();
}

// One entry of 3 bytes: the list is at 20, the entry at 24 (its length, then data at 28), and the
// file ends at 31. The FORM size is then 23 and the AUDO size 15, each counted from just after its
// own size field.
std::vector<uint8_t> BuildAudioGroupFile(const std::vector<std::vector<uint8_t>>& entries) {
    std::vector<uint8_t> out = {'F', 'O', 'R', 'M'};
    Put32(out, 0);
    out.insert(out.end(), {'A', 'U', 'D', 'O'});
    Put32(out, 0);
    Put32(out, uint32_t(entries.size()));
    const size_t listAt = out.size();
    for (size_t i = 0; i < entries.size(); ++i) Put32(out, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].empty()) continue;
        while (out.size() % 4) out.push_back(0);
        Patch32(out, listAt + 4 * i, uint32_t(out.size()));
        Put32(out, uint32_t(entries[i].size()));
        out.insert(out.end(), entries[i].begin(), entries[i].end());
    }
    Patch32(out, 4, uint32_t(out.size() - 8));
    Patch32(out, 12, uint32_t(out.size() - 16));
    return out;
}
