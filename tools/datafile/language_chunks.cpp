#include "tools/datafile/language_chunks.h"

void WriteLanguages(DataFileBuilder& b, const std::vector<std::string>& keys,
                    const std::vector<LanguageChunkRecord>& languages, int32_t languageCount) {
    b.BeginChunk("LANG");
    b.U32(1);
    // A count other than the records written makes hostile fixtures.
    b.I32(languageCount >= 0 ? languageCount : int32_t(languages.size()));
    b.I32(int32_t(keys.size()));
    for (const std::string& key : keys) b.StringRef(key);
    for (const LanguageChunkRecord& l : languages) {
        b.StringRef(l.name);
        b.StringRef(l.region);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i < l.values.size() && l.values[i]) b.StringRef(*l.values[i]);
            else b.U32(0);
        }
    }
    b.EndChunk();
}
