// Skeleton sprite data: the block of "SPRT", file pairs, atlas page textures and name lists.
#include "runner/sprite/skeleton_sprite_data.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <span>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/image_decode_async.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_load_manager.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/error/console.h"
#include "runner/script/jobs/job_manager.h"
#include "runner/script/value/ref_string.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_add_ext.h"
#include "runner/sprite/sprite_builtins.h"
#include "runner/sprite/sprite_epoch.h"

namespace skeleton_sprite_data_cpp {

// The chunk page list the page hook hands out while a chunk's atlas is read (main thread only).
const std::vector<SkeletonSpriteData::ChunkPage>* g_chunkPages = nullptr;
// Index into the chunk page list of the page handed out next; CreateFromChunk sets it back to 0
// for each atlas.
size_t g_nextChunkPage = 0;
// Raised while SkeletonSpriteData::Free disposes an atlas: only then do page textures go. Per
// thread: a worker whose parse came too late disposes its atlas while the main thread frees.
thread_local bool g_freeing = false;

// Turns the bytes of a page file into pixels, or gives null when they cannot be read. For the "RAW
// " form the result points into bytes itself, so the caller must keep the vector alive and must
// not free the pixels; raw tells the two cases apart.
uint8_t* DecodePage(const std::vector<uint8_t>& bytes, int32_t* w, int32_t* h, bool* raw) {
    *raw = false;
    const uint32_t n = uint32_t(bytes.size());
    if (n >= 16 && std::memcmp(bytes.data(), "RAW ", 4) == 0) {
        int32_t width = 0, height = 0;
        std::memcpy(&width, bytes.data() + 4, 4);
        std::memcpy(&height, bytes.data() + 8, 4);
        // The product is taken in 64 bits, where even the two largest positive sizes times 4 do
        // not wrap. A page of 256 by 256 needs 262144 bytes after the 16 of the header.
        if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) * 4 > n - 16) return nullptr;
        *w = width, *h = height, *raw = true;
        return const_cast<uint8_t*>(bytes.data() + 16);
    }
    switch (Image_KindOf(bytes.data(), n)) {
        case kImagePNG: return PNG_Decode(bytes.data(), n, w, h);
        case kImageGIF: return ReadGIF(bytes.data(), n, w, h, false);
        case kImageQOI:
        case kImageQOIBzip2: return QOI_Decode(bytes.data(), n, w, h);
        case kImageJPEG: return JPEG_Decode(bytes.data(), n, w, h);
        default: return nullptr;  // other kinds leave the page without texture
    }
}

// Page hook of the atlas reader. It tries three sources in order: a load in flight gets only the
// file name noted, a chunk's atlas takes the next entry of the chunk page list, and otherwise the
// file is read and decoded at once. A page whose file cannot be read or decoded keeps no record,
// and SkeletonPage_Texture then gives -1 for it.
void CreatePageTexture(skel::AtlasPage* page, const char* path, skel::Atlas* atlas) {
    // A load in flight only lists its page files; the manager reads them.
    if (atlas && atlas->rendererObject) {
        static_cast<SkeletonSpriteData::AsyncAtlas*>(atlas->rendererObject)->pagePaths.push_back(path ? path : "");
        return;
    }
    if (g_chunkPages && !g_chunkPages->empty()) {
        const SkeletonSpriteData::ChunkPage& cp = (*g_chunkPages)[g_nextChunkPage];
        page->width = cp.width;
        page->height = cp.height;
        // The record refers to the chunk's entry and carries -1 as its own texture, so disposing
        // it unloads nothing.
        auto* record = new SkeletonPageTexture{cp.entry, -1, false};
        page->rendererObject = record;
        if (g_nextChunkPage + 1 < g_chunkPages->size()) ++g_nextChunkPage;  // surplus pages reuse the last
        return;
    }
    std::vector<uint8_t> bytes;
    if (!g_SpriteBuiltinServices.readFile || !g_SpriteBuiltinServices.readFile(path, &bytes) || bytes.size() < 4) return;
    int32_t w = 0, h = 0;
    bool raw = false;
    uint8_t* pixels = DecodePage(bytes, &w, &h, &raw);
    if (!pixels) return;
    const int32_t tex = Texture_CreateFromPixels(w, h, pixels, uint32_t(w) * uint32_t(h) * 4, 6);
    // Raw pixels lie inside bytes and go with it; only a decoder's block is freed here.
    if (!raw) Image_FreePixels(pixels);
    page->width = w;
    page->height = h;
    page->rendererObject = new SkeletonPageTexture{nullptr, tex, false};
}

void DisposePageTexture(skel::AtlasPage* page) {
    if (!g_freeing) return;
    auto* record = static_cast<SkeletonPageTexture*>(page->rendererObject);
    if (!record) return;
    // Unloads just the textures made from page files; a chunk page's record has -1 here and is
    // merely deleted.
    if (!record->notOwned && record->page != -1) Texture_Unload(record->page);
    delete record;
    page->rendererObject = nullptr;
}

}  // namespace skeleton_sprite_data_cpp

// Subtracts a running key from each byte in place. The key depends on the seed and the position,
// not on the text, and wraps at 256: a key of 2 is followed by 6, then 42, then 14 (42 * 43 =
// 1806, less 7 * 256).
void Skeleton_Unscramble(uint8_t* text, size_t length) {
    uint8_t key = kSkeletonScrambleSeed;
    for (size_t i = 0; i < length; ++i) {
        text[i] = uint8_t(text[i] - key);
        key = uint8_t(key * (key + 1));
    }
}

// Exact inverse of Skeleton_Unscramble. Both must start from the same seed and step the key in the
// same way, or texts no longer survive the round trip.
void Skeleton_Scramble(uint8_t* text, size_t length) {
    uint8_t key = kSkeletonScrambleSeed;
    for (size_t i = 0; i < length; ++i) {
        text[i] = uint8_t(text[i] + key);
        key = uint8_t(key * (key + 1));
    }
}

// Sets hooks shared by the whole process; calling it again stores the same functions. It has to
// run before an atlas is read, and the parse job relies on LoadAsync having done so.
void Skeleton_InstallPageHooks() {
    skel::g_AtlasHooks.createPage = skeleton_sprite_data_cpp::CreatePageTexture;
    skel::g_AtlasHooks.disposePage = skeleton_sprite_data_cpp::DisposePageTexture;
    skel::g_MessageHook = [](const char* text) { DebugConsole.Output("%s\n", text); };
}

int32_t SkeletonPage_Texture(const skel::AtlasPage* page) {
    const auto* record = page ? static_cast<const SkeletonPageTexture*>(page->rendererObject) : nullptr;
    if (!record) return -1;
    // The entry's number is read at each call instead of being kept in the record, so a later
    // change to the entry is seen.
    return record->entry ? record->entry->page : record->page;
}

void Skeleton_SplitPath(const char* path, std::string* directory, std::string* baseName) {
    const std::string p = path ? path : "";
    size_t end = p.size();
    size_t sep = std::string::npos;
    // Scans from the end, so only the last dot counts and a dot in a folder name is not reached.
    // "sprites/hero.v2.json" gives "sprites/" and "hero.v2".
    for (size_t i = p.size(); i-- > 0;) {
        if (p[i] == '/' || p[i] == '\\') {
            sep = i;
            break;
        }
        if (p[i] == '.' && end == p.size()) end = i;
    }
    // Without a separator the whole path (less its extension) is the base name in the bundle's
    // own folder.
    *directory = sep == std::string::npos ? "" : p.substr(0, sep + 1);
    const size_t start = sep == std::string::npos ? 0 : sep + 1;
    *baseName = p.substr(start, end - start);
}

// Parses the atlas first, because the JSON reader is built on it and uses its pointer. On failure
// the parts read so far stay in the object, without data, until Free or the next load.
bool SkeletonSpriteData::ReadTexts(const char* jsonText, const char* atlasText, size_t atlasLength,
                                   const std::string& directory) {
    Skeleton_InstallPageHooks();
    atlas = skel::Atlas::Read(atlasText, atlasLength, directory.c_str(), nullptr);
    if (!atlas) {
        DebugConsole.Output("Error: %s\n", skel::LastError().c_str());
        return false;
    }
    json = std::make_unique<skel::SkeletonJson>(atlas.get());
    data = json->Read(jsonText);
    if (!data) {
        DebugConsole.Output("Error: %s\n", json->error.c_str());
        return false;
    }
    return true;
}

bool SkeletonSpriteData::CreateFromChunk(const uint8_t* jsonBytes, uint32_t jsonLength, const uint8_t* atlasBytes,
                                         uint32_t atlasLength, const std::vector<ChunkPage>& pages) {
    using namespace skeleton_sprite_data_cpp;
    // The old atlas is released before the page list is replaced and the new texts are read.
    Free();
    chunkPages = pages;
    std::vector<uint8_t> jsonText(jsonBytes, jsonBytes + jsonLength), atlasText(atlasBytes, atlasBytes + atlasLength);
    Skeleton_Unscramble(jsonText.data(), jsonText.size());
    Skeleton_Unscramble(atlasText.data(), atlasText.size());
    jsonText.push_back(0);  // read up to its first zero byte
    // The page hook has no parameter for the list, so it travels through these globals. The
    // pointer is cleared right after the read; left set, a later load from files would be given
    // this chunk's pages.
    g_chunkPages = &chunkPages;
    g_nextChunkPage = 0;
    const bool ok = ReadTexts(reinterpret_cast<const char*>(jsonText.data()),
                              reinterpret_cast<const char*>(atlasText.data()), atlasText.size(), "");
    g_chunkPages = nullptr;
    return ok;
}

// Loads a file pair named by either file or by the bare path, as the extension is dropped. With a
// request id of 0 or more, a true result only means that the load was started; whether the texts
// parse shows later in the request's state.
bool SkeletonSpriteData::CreateFromPath(const char* path, int32_t requestId) {
    Free();
    std::string directory, baseName;
    Skeleton_SplitPath(path, &directory, &baseName);
    chunkPages.clear();
    if (requestId >= 0) return LoadAsync(baseName, directory, requestId);
    return Load(baseName, directory);
}

namespace skeleton_sprite_data_cpp {

// A worker's user word: the request id and which text (0 atlas, 1 JSON).
void* TextKey(int32_t id, int which) { return reinterpret_cast<void*>(uintptr_t(uint32_t(id)) << 1 | uintptr_t(which)); }

// A text of a load in flight arrived (block null: the file was in neither place); the request
// may be gone by now.
void TextRead(uint8_t* block, size_t size, void* user) {
    // Undoes TextKey: id 5 with the JSON text travels as 11, so the lowest bit tells the text and
    // the rest gives 5 again.
    const uintptr_t key = reinterpret_cast<uintptr_t>(user);
    const int32_t id = int32_t(uint32_t(key >> 1));
    const TextureFileServices& f = g_TextureFileServices;
    TextureLoadManager::RequestLock lock;
    TextureLoadRequest* r = TextureLoadManager::FindRequest(id);
    if (r && block && size > 0) {
        std::string& text = (key & 1) ? r->skeletonJson : r->skeletonAtlas;
        text.assign(reinterpret_cast<const char*>(block), size);
    }
    // Freed even when the request has gone, since nobody else holds the block by then.
    if (block && f.freeFile) f.freeFile(block);
    // Counted down for a missing file too, because the parse job waits for zero. The text that
    // stayed empty then makes it report that there is no data.
    if (r) r->pending.fetch_sub(1);
}

// Runs the parse on the calling thread when there is no job manager or the queue refuses the task,
// so the request is not left waiting for a job.
void QueueParse(int32_t id) {
    JobManager* jobs = Image_JobManager();
    void* argument = reinterpret_cast<void*>(uintptr_t(uint32_t(id)));
    if (!jobs || jobs->QueueTask(Skeleton_ParseJob, 0, argument, -1, nullptr, 0, false) < 0) Skeleton_ParseJob(argument);
}

// The request's state, when it is still there.
void SetState(int32_t id, int32_t state) { TextureLoadManager::SetRequestState(id, state); }

}  // namespace skeleton_sprite_data_cpp

// Starts a load for a request: both texts are fetched, by workers where possible, and the parse
// job is queued. Skeleton_ParseJob then fills this object and hands the page files to the manager,
// and FinishAsyncLoad makes the textures.
bool SkeletonSpriteData::LoadAsync(const std::string& baseName, const std::string& directory, int32_t requestId) {
    using namespace skeleton_sprite_data_cpp;
    Skeleton_InstallPageHooks();
    {
        // Held only for this block, as TextRead takes the lock itself further down.
        TextureLoadManager::RequestLock lock;
        TextureLoadRequest* r = TextureLoadManager::FindRequest(requestId);
        if (!r) return false;
        asyncDirectory_ = directory;
        // Set to the full two before any read starts, because a worker may deliver the first text
        // before the loop reaches the second.
        r->pending.store(2);
    }
    const TextureFileServices& f = g_TextureFileServices;
    // Without workers the bundle is read here too, so the parse below finds both texts.
    const bool workers = Image_JobManager() != nullptr;
    const std::string names[2] = {directory + baseName + ".atlas", directory + baseName + ".json"};
    for (int which = 0; which < 2; ++which) {
        const char* name = names[which].c_str();
        size_t size = 0;
        uint8_t* block = nullptr;
        // A file in the save area wins over the one in the bundle and is read on this thread.
        if (f.saveFileExists && f.saveFileExists(name) && f.readSaveFile) {
            block = f.readSaveFile(name, &size);
        } else if (workers && f.readBundleFileAsync && f.readBundleFileAsync(name, TextRead, TextKey(requestId, which))) {
            // The worker will call TextRead itself; falling through would count this text down
            // twice.
            continue;
        } else if (f.readBundleFile) {
            block = f.readBundleFile(name, &size);
        }
        // Reached with a null block when the file was found nowhere, which still counts the text
        // as done.
        TextRead(block, size, TextKey(requestId, which));
    }
    // The reads may still be running at this point; the job puts itself back in the queue until
    // they are done.
    QueueParse(requestId);
    return true;
}

// Works in three steps: it copies the texts and the folder under the lock, parses them without it,
// then takes the lock again to store the results. The request and its record are looked up afresh
// in the last step, since either may have gone during the parse.
void Skeleton_ParseJob(void* argument) {
    using namespace skeleton_sprite_data_cpp;
    const int32_t id = int32_t(uint32_t(reinterpret_cast<uintptr_t>(argument)));
    std::string atlasText, jsonText, directory;
    {
        TextureLoadManager::RequestLock lock;
        TextureLoadRequest* r = TextureLoadManager::FindRequest(id);
        if (!r) return;
        if (r->pending.load() > 0) {
            // A read still runs: look again later.
            JobManager* jobs = Image_JobManager();
            if (jobs && jobs->QueueTask(Skeleton_ParseJob, 0, argument, -1, nullptr, 0, false) >= 0) return;
            // Without a queue there is no later turn in which to wait for the read, so the load
            // ends here.
            r->state.store(SPRITE_LOAD_NO_DATA);
            return;
        }
        SkeletonSpriteData* record = SpriteLoad_SkeletonOf(*r);
        if (!record) {
            r->state.store(SPRITE_LOAD_NO_SLOT);
            return;
        }
        if (r->skeletonAtlas.empty() || r->skeletonJson.empty()) {
            r->state.store(SPRITE_LOAD_NO_DATA);
            return;
        }
        atlasText = r->skeletonAtlas;
        jsonText = r->skeletonJson;
        directory = record->asyncDirectory_;
    }
    // Parsed outside the lock: the main thread steps its requests meanwhile.
    auto pending = std::make_unique<SkeletonSpriteData::AsyncAtlas>();
    pending->request = id;
    // Passing the pending object makes the page hook list file names instead of creating textures,
    // so this job creates none.
    std::unique_ptr<skel::Atlas> atlas = skel::Atlas::Read(atlasText.c_str(), atlasText.size(), directory.c_str(), pending.get());
    std::unique_ptr<skel::SkeletonJson> json;
    std::unique_ptr<skel::SkeletonData> data;
    std::string error;
    if (atlas) {
        json = std::make_unique<skel::SkeletonJson>(atlas.get());
        data = json->Read(jsonText.c_str());
        if (!data) error = json->error;
    } else {
        error = skel::LastError();
    }
    if (!data) DebugConsole.Output("Error: %s\n", error.c_str());
    TextureLoadManager::RequestLock lock;
    TextureLoadRequest* r = TextureLoadManager::FindRequest(id);
    SkeletonSpriteData* record = r ? SpriteLoad_SkeletonOf(*r) : nullptr;
    if (!record) return;  // gone meanwhile: what was parsed goes with this job
    // A pair that does not read keeps its atlas and reader and stays invalid.
    record->atlas = std::move(atlas);
    record->json = std::move(json);
    record->data = std::move(data);
    if (!record->data) {
        r->state.store(SPRITE_LOAD_NO_DATA);
        return;
    }
    // One entry for each listed page, in the atlas's order, because FinishAsyncLoad pairs pages
    // and files by index.
    for (const std::string& path : pending->pagePaths) {
        r->atlasPages.emplace_back();
        r->atlasPages.back().fileName = path;
    }
    // Moving the pointer leaves the object at its address, which the atlas still holds and
    // FinishAsyncLoad compares.
    record->asyncAtlas_ = std::move(pending);
    r->state.store(2);  // the texts read: the manager reads the pages next
}

// Turns the page files that were read into textures. The test first makes sure that the atlas
// still belongs to this very request: a record loaded again under another id, or one already
// finished, gives false and is left alone.
bool SkeletonSpriteData::FinishAsyncLoad(TextureLoadRequest& request) {
    if (!atlas || !asyncAtlas_ || atlas->rendererObject != asyncAtlas_.get() || asyncAtlas_->request != request.id)
        return false;
    for (size_t i = 0; i < atlas->pages.size() && i < request.atlasPages.size(); ++i) {
        skel::AtlasPage& page = *atlas->pages[i];
        const TextureLoadRequest::AtlasPage& file = request.atlasPages[i];
        // A page without usable data stays without a texture, and the load as a whole still
        // finishes.
        if (!file.data || file.size == 0 || file.size > UINT32_MAX) continue;
        int32_t texture = -1;
        int32_t rawWidth = 0, rawHeight = 0;
        // Same layout as in DecodePage: width at byte 4, height at byte 8 and pixels from byte 16.
        // The size test comes first, which keeps the subtraction of 16 below from wrapping.
        if (file.size >= 16 && std::memcmp(file.data, "RAW ", 4) == 0) {
            std::memcpy(&rawWidth, file.data + 4, 4);
            std::memcpy(&rawHeight, file.data + 8, 4);
            if (rawWidth > 0 && rawHeight > 0 && uint64_t(rawWidth) * uint64_t(rawHeight) * 4 <= file.size - 16)
                texture = Texture_CreateFromPixels(rawWidth, rawHeight, file.data + 16,
                                                   uint32_t(rawWidth) * uint32_t(rawHeight) * 4, 6);
        } else {
            texture = Texture_CreateFromImage(file.data, uint32_t(file.size));
        }
        if (texture < 0) continue;
        page.rendererObject = new SkeletonPageTexture{nullptr, texture, false};
        // Decoded ahead: the page goes on the device now.
        if (file.pixels) {
            const TexturePage* p = Texture_Resolve(texture, false, false, false, false);
            if (p && p->texture && !p->borrowed)
                GR_Texture_Ensure(p->texture, int32_t(RenderStateManager::GetSamplerState(0, 9)), file.pixels,
                                  file.width, file.height);
        }
    }
    // Cleared before the pending object is destroyed, since it points at it. A pointer left behind
    // would also make the page hook treat the atlas as still loading.
    atlas->rendererObject = nullptr;
    asyncAtlas_.reset();
    return true;
}

// Blocking counterpart of LoadAsync. Both files must be read before anything is parsed, so a
// missing one leaves the object without an atlas.
bool SkeletonSpriteData::Load(const std::string& baseName, const std::string& directory) {
    std::vector<uint8_t> atlasText, jsonText;
    const std::string atlasPath = directory + baseName + ".atlas", jsonPath = directory + baseName + ".json";
    if (!g_SpriteBuiltinServices.readFile || !g_SpriteBuiltinServices.readFile(atlasPath.c_str(), &atlasText) ||
        !g_SpriteBuiltinServices.readFile(jsonPath.c_str(), &jsonText))
        return false;
    // The JSON reader is given no length and needs the closing zero; the atlas text is passed with
    // its size.
    jsonText.push_back(0);
    chunkPages.clear();
    Skeleton_InstallPageHooks();
    atlas = skel::Atlas::Read(reinterpret_cast<const char*>(atlasText.data()), atlasText.size(), directory.c_str(), nullptr);
    if (!atlas) {
        DebugConsole.Output("Error: %s\n", skel::LastError().c_str());
        return false;
    }
    if (!atlas->regions.empty())
        DebugConsole.Output("First region name: %s, x: %d, y: %d\n", atlas->regions[0]->name.c_str(), atlas->regions[0]->x,
                            atlas->regions[0]->y);
    if (!atlas->pages.empty())
        DebugConsole.Output("First page name: %s, size: %d, %d\n", atlas->pages[0]->name.c_str(), atlas->pages[0]->width,
                            atlas->pages[0]->height);
    json = std::make_unique<skel::SkeletonJson>(atlas.get());
    data = json->Read(reinterpret_cast<const char*>(jsonText.data()));
    if (!data) {
        DebugConsole.Output("Error: %s\n", json->error.c_str());
        return false;
    }
    DebugConsole.Output("Default skin name: %s\n", data->defaultSkin ? data->defaultSkin->name.c_str() : "");
    return true;
}

// Releases the parsed data and the reader before the atlas they were built on. The flag is up just
// while the atlas goes, which is when DisposePageTexture may unload textures. The chunk page list
// is kept.
void SkeletonSpriteData::Free() {
    data.reset();
    json.reset();
    clipper.reset();
    asyncAtlas_.reset();
    skeleton_sprite_data_cpp::g_freeing = true;
    atlas.reset();
    skeleton_sprite_data_cpp::g_freeing = false;
}

int32_t SkeletonSpriteData::GetPageCount() const { return atlas ? int32_t(atlas->pages.size()) : 0; }

int32_t SkeletonSpriteData::GetPageTexture(int32_t n) const {
    if (!atlas || atlas->pages.empty()) return -1;
    // An index out of range falls back to the first page: with 3 pages, both -1 and 5 give the
    // texture of page 0.
    if (n <= 0 || size_t(n) >= atlas->pages.size()) n = 0;
    const skel::AtlasPage* page = atlas->pages[size_t(n)].get();
    if (!page->rendererObject) return -1;
    return SkeletonPage_Texture(page);
}

std::vector<std::string> SkeletonSpriteData::AnimationNames() const {
    std::vector<std::string> out;
    if (data)
        for (auto& a : data->animations) out.push_back(a->name);
    return out;
}

std::vector<std::string> SkeletonSpriteData::SkinNames() const {
    std::vector<std::string> out;
    if (data)
        for (auto& s : data->skins) out.push_back(s->name);
    return out;
}

std::vector<std::string> SkeletonSpriteData::SlotNames() const {
    std::vector<std::string> out;
    if (data)
        for (auto& s : data->slots) out.push_back(s->name);
    return out;
}

std::vector<std::string> SkeletonSpriteData::BoneNames() const {
    std::vector<std::string> out;
    if (data)
        for (auto& b : data->bones) out.push_back(b->name);
    return out;
}

bool SkeletonSpriteData::ListNames(int32_t list, const std::vector<std::string>& names) const {
    if (!data) return false;
    // Held from the lookup to the last addition, because the list pointer is used throughout the
    // loop.
    DsMutexGuard guard;
    CDS_List* l = g_DsLists.Get(list);
    if (!l) return false;
    for (const std::string& n : names) {
        RValue v;
        RValue_InitString(&v, n.c_str());
        l->Add(v);
        v.Free();
    }
    return true;
}

bool SkeletonSpriteData::ListSlotData(int32_t list) const {
    if (!data) return false;
    // Tested before any map is made, so a bad list id leaves no maps without an owner.
    if (!g_DsLists.Get(list)) return false;
    for (auto& s : data->slots) {
        // Each slot becomes one map of three texts, with "(none)" standing for a slot that has no
        // attachment in its setup.
        const char* keys[3] = {"name", "bone", "attachment"};
        const char* texts[3] = {s->name.c_str(), s->bone->name.c_str(),
                                s->attachmentName.empty() ? "(none)" : s->attachmentName.c_str()};
        const double reals[3] = {0, 0, 0};
        const int32_t map = DsMap_CreateFromPairs(3, keys, reals, texts);
        DsList_AddMap(list, map);
    }
    return true;
}

std::vector<std::string> SkeletonSpriteData::GetSlotAttachmentNames(const std::string& slot) const {
    // The set merges a name that several skins use for the slot and returns the names sorted. An
    // unknown slot, or no data, gives an empty list.
    std::set<std::string> names;
    if (data) {
        const int32_t index = data->FindSlotIndex(slot);
        if (index >= 0)
            for (auto& skin : data->skins)
                for (auto& [key, a] : skin->entries)
                    if (key.first == index) names.insert(key.second);
    }
    return {names.begin(), names.end()};
}

namespace skeleton_sprite_data_cpp {

// Widens the range by the world points the slots show.
bool AddPosePoints(const skel::Skeleton& skeleton, double range[4], bool truncate) {
    bool any = false;
    std::vector<float> w;
    for (const skel::Slot* slot : skeleton.drawOrder) {
        const skel::Attachment* a = slot->attachment;
        if (!a) continue;
        if (a->type == skel::AttachmentType::kRegion) {
            // Four corners with an x and a y each; the resize also drops what a larger mesh left
            // in the buffer.
            w.resize(8);
            static_cast<const skel::RegionAttachment*>(a)->ComputeWorldVertices(*slot->bone, w.data(), 0, 2);
        } else if (a->type == skel::AttachmentType::kMesh) {
            const auto* mesh = static_cast<const skel::MeshAttachment*>(a);
            w.resize(size_t(mesh->WorldVerticesLength()));
            mesh->ComputeWorldVertices(*slot, w.data());
        } else {
            continue;
        }
        for (size_t k = 0; k + 1 < w.size(); k += 2) {
            any = true;
            range[0] = std::min(range[0], double(w[k])), range[1] = std::min(range[1], double(w[k + 1]));
            range[2] = std::max(range[2], double(w[k])), range[3] = std::max(range[3], double(w[k + 1]));
            // Cuts all four bounds towards zero after each point, so -3.7 becomes -3 and 10.9
            // becomes 10. The cast goes through 64 bits because the starting bound 2147483648 does
            // not fit in 32.
            if (truncate)
                for (double& r : std::span<double>(range, 4)) r = double(int64_t(r));
        }
    }
    return any;
}

}  // namespace skeleton_sprite_data_cpp

// Measures the setup pose with the default skin, if there is one. When that shows no points, the
// skins are tried in order until one does, this time with truncated bounds.
bool SkeletonSpriteData::ComputeSize(int32_t* width, int32_t* height) const {
    using namespace skeleton_sprite_data_cpp;
    if (!data) return false;
    skel::Skeleton skeleton(data.get());
    if (data->defaultSkin) skeleton.SetSkin(data->defaultSkin);
    skeleton.SetSlotsToSetupPose();
    skeleton.UpdateWorldTransform();
    // Starts inside out, so that the first point replaces the bounds whatever its sign.
    double range[4] = {2147483648.0, 2147483648.0, -2147483648.0, -2147483648.0};
    bool any = AddPosePoints(skeleton, range, false);
    // A skin without points does not touch the range, so the next one starts from the same bounds.
    for (size_t i = 0; !any && i < data->skins.size(); ++i) {
        skeleton.SetSkin(data->skins[i].get());
        skeleton.SetSlotsToSetupPose();
        skeleton.UpdateWorldTransform();
        any = AddPosePoints(skeleton, range, true);
    }
    // Leaves width and height unwritten when nothing is shown. Otherwise the extent is rounded:
    // from -10.2 to 20.4 is 30.6, and adding 0.5 before the cut gives 31.
    if (!any) return false;
    *width = int32_t(range[2] - range[0] + 0.5);
    *height = int32_t(range[3] - range[1] + 0.5);
    return true;
}

// Gives null for a failed read as well as for data that is not valid, so callers do not receive a
// half-loaded object.
std::unique_ptr<SkeletonSpriteData> Skeleton_LoadFilePair(const char* path) {
    auto data = std::make_unique<SkeletonSpriteData>();
    if (!data->CreateFromPath(path) || !data->IsValid()) return nullptr;
    return data;
}

void Sprite_SetSkeleton(CSprite& sprite, std::unique_ptr<SkeletonSpriteData> data) {
    sprite.frameCount = 2147483647;
    sprite.spriteType = SPRITE_SKELETON;
    ++g_SpriteSkeletonEpoch;
    int32_t w = 0, h = 0;
    // Measured before the move below, which empties data. A skeleton that shows nothing keeps the
    // sprite's earlier size.
    if (data->ComputeSize(&w, &h)) sprite.width = w, sprite.height = h;
    sprite.skeleton = std::move(data);
}

bool Sprite_LoadSkeletonFile(CSprite& sprite, const char* path) {
    // Loaded in full before the sprite is touched, so a failed load leaves the sprite as it was.
    std::unique_ptr<SkeletonSpriteData> data = Skeleton_LoadFilePair(path);
    if (!data) return false;
    Sprite_SetSkeleton(sprite, std::move(data));
    return true;
}
