/*
 * Keeps the tags of assets, loaded from the data file and edited by scripts. Each tag text is
 * interned once, so lists hold plain pointers and tags are compared by address. Lists are found by
 * a key made of kind and index, and a separate order vector keeps searches in a stable order.
 * Reset frees the interned texts, so pointers obtained before it must not be used afterwards.
 */
#include "runner/sprite/asset_tags.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "runner/datafile/data_file.h"
#include "runner/datafile/image_reader.h"
#include "runner/script/error/console.h"

namespace asset_tags_cpp {

struct Tags {
    // Interned texts: the map's keys are the stored texts themselves.
    std::unordered_map<std::string, std::unique_ptr<std::string>> interned;
    std::unordered_map<int32_t, std::vector<const char*>> lists;
    // ListFor adds a key here exactly when it creates the list, and clearing an asset's tags
    // removes neither.
    std::vector<int32_t> order;  // keys in the order their lists were made
};

// Allocated on first use and never deleted, so it remains usable while other static objects are
// destroyed at exit.
Tags& TagState() {
    static auto* tags = new Tags();
    return *tags;
}

// Returns null for an unknown text unless create is set, and for an empty text even then. Each
// stored string has its own heap allocation, so its pointer survives a rehash of the map.
const char* Intern(const std::string& text, bool create) {
    auto& interned = TagState().interned;
    const auto it = interned.find(text);
    if (it != interned.end()) return it->second->c_str();
    if (!create || text.empty()) return nullptr;
    auto stored = std::make_unique<std::string>(text);
    const char* p = stored->c_str();
    interned.emplace(text, std::move(stored));
    return p;
}

// The interned texts of the tags that are known (or made, with create), in order.
std::vector<const char*> InternAll(const std::vector<std::string>& tags, bool create) {
    std::vector<const char*> out;
    for (const std::string& t : tags)
        if (const char* p = Intern(t, create)) out.push_back(p);
    return out;
}

// Creates an empty list for a new key. An asset can therefore have a list without having tags.
std::vector<const char*>& ListFor(int32_t key) {
    auto& state = TagState();
    const auto [it, made] = state.lists.try_emplace(key);
    if (made) state.order.push_back(key);
    return it->second;
}

bool TagsRefuse(const char* why) {
    DebugConsole.Output("TAGS: %s\n", why);
    return false;
}

}  // namespace asset_tags_cpp

using namespace asset_tags_cpp;

namespace TagManager {

void Reset() { TagState() = Tags{}; }

bool LoadChunk(const uint8_t* body, uint32_t length) {
    Reset();
    const ImageReader image(DataFile_Image(), DataFile_Size());
    uint32_t at = 0, version = 0;
    int32_t tagCount = 0;
    if (!image.OffsetOf(body, length, &at) || length < 8) return TagsRefuse("chunk too short for its header");
    image.U32(at, &version);
    if (version != 1) {
        // Another version's tags are left out; the rest of the file still loads.
        DebugConsole.Output("unknown TAGS_VERSION:%d expected:%d\n", int32_t(version), 1);
        return true;
    }
    image.I32(uint64_t(at) + 4, &tagCount);
    // The size is worked out in 64 bits so that a huge count cannot wrap. Three tags need 8 + 12 +
    // 4 = 24 bytes: the header, the offsets and the asset count.
    if (tagCount < 0 || 8 + 4ull * uint64_t(tagCount) + 4 > length) return TagsRefuse("tag count runs past the chunk");
    // A zero offset is accepted as no text and gives null; a nonzero offset that yields no text
    // fails the load.
    const auto text = [&](uint64_t where, const char** out) {
        uint32_t ref = 0;
        image.U32(where, &ref);
        *out = ref ? image.Text(ref) : nullptr;
        return ref == 0 || *out != nullptr;
    };
    for (int32_t i = 0; i < tagCount; ++i) {
        const char* t = nullptr;
        if (!text(uint64_t(at) + 8 + 4ull * uint64_t(i), &t)) return TagsRefuse("a tag is not a text inside the file");
        if (t) Intern(t, true);
    }
    int32_t assets = 0;
    const uint64_t listAt = uint64_t(at) + 8 + 4ull * uint64_t(tagCount);
    image.I32(listAt, &assets);
    if (assets < 0 || listAt + 4 + 4ull * uint64_t(assets) > uint64_t(at) + length)
        return TagsRefuse("asset count runs past the chunk");
    for (int32_t a = 0; a < assets; ++a) {
        uint32_t record = 0;
        int32_t key = 0, count = 0;
        image.U32(listAt + 4 + 4ull * uint64_t(a), &record);
        // Records are reached by offsets into the file, so they are checked against the whole
        // image and not the chunk.
        if (!image.I32(record, &key) || !image.I32(uint64_t(record) + 4, &count) || count < 0 ||
            !image.Has(uint64_t(record) + 8, 4ull * uint64_t(count)))
            return TagsRefuse("an asset record runs past the end of the file");
        std::vector<const char*> list;
        for (int32_t k = 0; k < count; ++k) {
            const char* t = nullptr;
            if (!text(uint64_t(record) + 8 + 4ull * uint64_t(k), &t)) return TagsRefuse("a tag is not a text inside the file");
            // Interned here too, so that the lists compare by pointer whatever the file shares.
            list.push_back(t ? Intern(t, true) : nullptr);
        }
        // A repeated key replaces the earlier list.
        ListFor(key) = std::move(list);
    }
    return true;
}

// Tags already present are skipped, including repeats within the argument. True means that the
// list grew.
bool AddTags(int32_t index, int32_t kind, const std::vector<std::string>& tags) {
    if (index < 0) return false;
    std::vector<const char*>& list = ListFor(AssetTag_Key(kind, index));
    const size_t before = list.size();
    for (const char* t : InternAll(tags, true))
        if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
    return list.size() > before;
}

bool RemoveTags(int32_t index, int32_t kind, const std::vector<std::string>& tags) {
    if (index < 0) return false;
    const auto it = TagState().lists.find(AssetTag_Key(kind, index));
    if (it == TagState().lists.end()) return false;
    auto& list = it->second;
    bool removed = false;
    // Looked up without creating, since a text that was never interned cannot be in a list.
    for (const char* t : InternAll(tags, false)) {
        const auto at = std::find(list.begin(), list.end(), t);
        if (at == list.end()) continue;
        // The last tag takes the removed one's place.
        *at = list.back();
        list.pop_back();
        removed = true;
    }
    return removed;
}

// True means that a list existed, even one that was already empty. The list itself stays, so the
// asset keeps its place in the search order.
bool ClearTags(int32_t index, int32_t kind) {
    if (index < 0) return false;
    const auto it = TagState().lists.find(AssetTag_Key(kind, index));
    if (it == TagState().lists.end()) return false;
    it->second.clear();
    return true;
}

const std::vector<const char*>* GetTags(int32_t index, int32_t kind) {
    const auto it = TagState().lists.find(AssetTag_Key(kind, index));
    return it == TagState().lists.end() ? nullptr : &it->second;
}

bool HasTags(int32_t index, int32_t kind, const std::vector<std::string>& tags, bool all) {
    const auto* list = GetTags(index, kind);
    if (!list) return false;
    const std::vector<const char*> known = InternAll(tags, false);
    // A tag that was never interned is missing from known, and so the asset cannot have them all.
    if (all && known.size() < tags.size()) return false;
    for (const char* t : known) {
        const bool present = std::find(list->begin(), list->end(), t) != list->end();
        if (all && !present) return false;
        if (!all && present) return true;
    }
    // Reached with all set when nothing was missing, and otherwise when nothing matched. An empty
    // tag list thus gives true for all and false for any, provided the asset has a list.
    return all;
}

// Returns the keys of assets with at least one of the tags, in the order their lists were first
// made. A kind of -1 accepts every kind; otherwise the key's top byte must match, so kind 4 takes
// 0x04000007.
std::vector<int32_t> FindAssets(const std::vector<std::string>& tags, int32_t kind) {
    std::vector<int32_t> out;
    const std::vector<const char*> known = InternAll(tags, false);
    if (known.empty()) return out;
    for (int32_t key : TagState().order) {
        if (kind != -1 && (uint32_t(key) >> 24) != uint32_t(kind & 0xFF)) continue;
        const auto& list = TagState().lists[key];
        const bool any = std::any_of(known.begin(), known.end(),
                                     [&](const char* t) { return std::find(list.begin(), list.end(), t) != list.end(); });
        if (any) out.push_back(key);
    }
    return out;
}

}  // namespace TagManager
