/*
 * Writes the "FEDS" chunk: the word 1, the offset list, then one record of two string references
 * per definition, placed at the label the list refers to.
 */
#include "tools/datafile/effect_chunks.h"

void WriteEffects(DataFileBuilder& b, const std::vector<EffectDefinitionRecord>& definitions) {
    using Label = DataFileBuilder::Label;
    b.BeginChunk("FEDS");
    b.U32(1);
    std::vector<Label> entries;
    for (size_t i = 0; i < definitions.size(); ++i) entries.push_back(b.NewLabel());
    b.OffsetList(entries);
    for (size_t i = 0; i < definitions.size(); ++i) {
        b.Place(entries[i]);
        b.StringRef(definitions[i].key);
        b.StringRef(definitions[i].json);
    }
    b.EndChunk();
}
