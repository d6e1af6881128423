/*
 * Builds the language table in a local copy and moves it into the shared one as the last step, so
 * readers get either a complete table or an empty one. Loading resets the shared table, checks
 * both counts against the chunk length, and only then sizes the vectors and resolves each string
 * reference through the game image. Any reference that fails abandons the local copy.
 */
#include "runner/sprite/language.h"

#include "runner/datafile/data_file.h"
#include "runner/datafile/image_reader.h"
#include "runner/script/error/console.h"

namespace language_cpp {

// Allocated on first use and never deleted, so it stays valid while other statics are destroyed at
// exit.
LanguageTable& LanguageTableRef() {
    static auto* table = new LanguageTable();
    return *table;
}

bool LangRefuse(const char* why) {
    DebugConsole.Output("LANG: %s\n", why);
    return false;
}

// A string reference: null for 0; false when it does not name a text inside the file.
bool TextAt(const ImageReader& image, uint64_t at, const char** out) {
    uint32_t ref = 0;
    if (!image.U32(at, &ref)) return false;
    *out = ref == 0 ? nullptr : image.Text(ref);
    return ref == 0 || *out != nullptr;
}

}  // namespace language_cpp

using namespace language_cpp;

const LanguageTable& Language_Table() { return LanguageTableRef(); }

void Language_Reset() { LanguageTableRef() = LanguageTable{}; }

bool Language_LoadChunk(const uint8_t* body, uint32_t length) {
    Language_Reset();
    const ImageReader image(DataFile_Image(), DataFile_Size());
    uint32_t at = 0;
    int32_t languages = 0, keys = 0;
    // References are resolved against the whole image, so the body pointer is first turned into an
    // offset within it.
    if (!image.OffsetOf(body, length, &at) || length < 12) return LangRefuse("chunk too short for its counts");
    image.I32(uint64_t(at) + 4, &languages);
    image.I32(uint64_t(at) + 8, &keys);
    // Counts of zero or less are a success: the table stays empty and current stays -1.
    if (languages <= 0 || keys <= 0) return true;  // no table
    // Every reference must lie inside the chunk: the counts cannot ask for more than it holds.
    const uint64_t needed = 12 + 4ull * uint64_t(keys) + uint64_t(languages) * (8 + 4ull * uint64_t(keys));
    // For 2 languages and 3 keys: 12 + 12 + 2 * (8 + 12) = 64 bytes. Checking this before the
    // resizes below keeps a bad count from asking for a huge allocation.
    if (needed > length) return LangRefuse("language and key counts run past the end of the chunk");
    LanguageTable table;
    table.languageCount = languages;
    table.keyCount = keys;
    table.keys.resize(size_t(keys));
    for (int32_t i = 0; i < keys; ++i)
        if (!TextAt(image, uint64_t(at) + 12 + 4ull * uint64_t(i), &table.keys[size_t(i)]))
            return LangRefuse("a key is not a text inside the file");
    table.languages.resize(size_t(languages));
    for (int32_t j = 0; j < languages; ++j) {
        // Records have equal size: name at +0, region at +4, then one reference per key from +8.
        const uint64_t record = uint64_t(at) + 12 + 4ull * uint64_t(keys) + uint64_t(j) * (8 + 4ull * uint64_t(keys));
        LanguageRecord& l = table.languages[size_t(j)];
        if (!TextAt(image, record, &l.name) || !TextAt(image, record + 4, &l.region))
            return LangRefuse("a language name is not a text inside the file");
        l.values.resize(size_t(keys));
        for (int32_t i = 0; i < keys; ++i)
            if (!TextAt(image, record + 8 + 4ull * uint64_t(i), &l.values[size_t(i)]))
                return LangRefuse("a value is not a text inside the file");
    }
    table.current = 0;
    LanguageTableRef() = std::move(table);
    return true;
}
