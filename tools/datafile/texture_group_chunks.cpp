/*
 * Writes each texture group as a fixed run of words, four of them offsets to its number lists,
 * followed directly by those lists. Labels join the two parts.
 */
#include "tools/datafile/texture_group_chunks.h"

void WriteTextureGroups(DataFileBuilder& b, const std::vector<TextureGroupRecord>& groups, int32_t version) {
    using Label = DataFileBuilder::Label;
    b.BeginChunk("TGIN");
    b.I32(version);
    std::vector<Label> records;
    for (size_t i = 0; i < groups.size(); ++i) records.push_back(b.NewLabel());
    b.OffsetList(records);  // the count, then each record's offset
    for (size_t i = 0; i < groups.size(); ++i) {
        const TextureGroupRecord& g = groups[i];
        const std::vector<int32_t>* lists[4] = {&g.pages, &g.sprites, &g.fonts, &g.tilesets};
        Label listLabels[4];
        b.Place(records[i]);
        b.StringRef(g.name);
        // An empty folder is written as a null reference, not as a reference to an empty text.
        if (g.directory.empty()) b.NullStringRef();
        else b.StringRef(g.directory);
        b.StringRef(g.extension);
        b.I32(g.type);
        // An empty list is written as offset 0, which reads as no entries.
        for (int k = 0; k < 4; ++k) {
            listLabels[k] = b.NewLabel();
            if (lists[k]->empty()) b.U32(0);
            else b.LabelRef(listLabels[k]);
        }
        // A second pass keeps the four offsets together. It must skip the same empty lists as the
        // first, so that referenced labels are placed.
        for (int k = 0; k < 4; ++k) {
            if (lists[k]->empty()) continue;
            b.Place(listLabels[k]);
            b.I32(int32_t(lists[k]->size()));
            for (int32_t entry : *lists[k]) b.I32(entry);
        }
    }
    b.EndChunk();
}
