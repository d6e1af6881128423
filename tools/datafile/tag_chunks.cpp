/*
 * Writes the version and tag texts, then an offset list of records that each pair a packed asset
 * key with its own tag texts.
 */
#include "tools/datafile/tag_chunks.h"

void WriteTags(DataFileBuilder& b, const std::vector<std::string>& tags, const std::vector<AssetTagRecord>& assets,
               uint32_t version) {
    using Label = DataFileBuilder::Label;
    b.BeginChunk("TAGS");
    b.U32(version);
    b.I32(int32_t(tags.size()));
    for (const std::string& t : tags) b.StringRef(t);
    std::vector<Label> records;
    for (size_t i = 0; i < assets.size(); ++i) records.push_back(b.NewLabel());
    b.OffsetList(records);
    for (size_t i = 0; i < assets.size(); ++i) {
        const AssetTagRecord& a = assets[i];
        b.Place(records[i]);
        // Kind in the top byte, index in the low 24 bits: kind 1, index 5 gives 0x01000005.
        b.U32(uint32_t(a.kind & 0xFF) << 24 | (uint32_t(a.index) & 0xFFFFFF));
        b.I32(int32_t(a.tags.size()));
        for (const std::string& t : a.tags) b.StringRef(t);
    }
    b.EndChunk();
}
