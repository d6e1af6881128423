#include "runner/graphics/texture_load_manager.h"

#include <atomic>
#include <cstdlib>
#include <list>
#include <memory>
#include <mutex>

#include "runner/graphics/image_decode.h"
#include "runner/graphics/image_decode_async.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_group.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/script/error/console.h"

TextureFileServices g_TextureFileServices;

namespace texture_load_manager_cpp {

// Page request states.
enum : int32_t {
    kPageStart = 0, kPageRead = 1, kPageReading = 2, kPageDecode = 3, kPageDecoding = 4, kPageMake = 5,
    kPageMakeDecoded = 6, kPageFetch = 7, kPageDone = 8, kPageCancelled = 9, kPageFinal = 10, kPageGone = 11,
    kPageReadFailed = 12, kPageDecodeFailed = 13,
};
// Group request states.
enum : int32_t { kGroupStart = 0, kGroupWait = 1, kGroupDone = 2, kGroupCancelled = 3, kGroupFinal = 4,
                 kGroupGone = 5, kGroupFailed = 6 };

struct PageRequest {
    int32_t id = 0;
    int32_t page = -1;
    bool fetch = false;
    char fileName[260] = {};
    uint8_t* data = nullptr;
    size_t size = 0;
    uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0;
    std::atomic<int32_t> state{kPageStart};
    std::atomic<bool> cancelled{false};
    bool result = false;
};

struct GroupRequest {
    int32_t id = 0;
    int32_t group = -1;
    bool fetch = false;
    int32_t state = kGroupStart;
    bool cancelled = false;
    bool result = true;
};

std::recursive_mutex g_lock;  // the request lists, and every worker's look-up by id
std::list<std::unique_ptr<PageRequest>> g_pageRequests;
std::list<std::unique_ptr<GroupRequest>> g_groupRequests;
int32_t g_pageIds = 0, g_groupIds = 0;
bool g_implicit = true;
bool g_asynchronous = true;
int32_t g_loadingSprite = -1;

int32_t NextId(int32_t& counter) {
    const int32_t id = counter;
    counter = counter == INT32_MAX ? 0 : counter + 1;
    return id;
}

void FreeFile(uint8_t*& data) {
    if (data) {
        if (g_TextureFileServices.freeFile) g_TextureFileServices.freeFile(data);
        else std::free(data);
    }
    data = nullptr;
}
void FreePixels(uint8_t*& pixels) {
    Image_FreePixels(pixels);
    pixels = nullptr;
}

bool Owned(const TexturePage* p) { return p && p->texture && !p->borrowed; }

PageRequest* FindPage(int32_t id) {
    for (auto& r : g_pageRequests)
        if (r->id == id) return r.get();
    return nullptr;
}

void ReadDone(uint8_t* block, size_t size, void* user) {
    TextureLoadManager::OnPageFileRead(block, size, int32_t(reinterpret_cast<intptr_t>(user)));
}
void Decoded(uint8_t* pixels, int32_t width, int32_t height, uint64_t user) {
    TextureLoadManager::OnPageDecoded(pixels, width, height, int32_t(user));
}

// A page that has its own texture now: made from the data file's bytes or from decoded pixels.
void GivePage(int32_t index, DeviceTexture* t) {
    TexturePage* p = Texture_Find(index);
    if (!p || !t) return;
    p->texture = t;
    p->borrowed = false;
    p->deviceWidth = int16_t(t->width);
    p->deviceHeight = int16_t(t->height);
    p->width = int16_t(t->width);
    p->height = int16_t(t->height);
    p->texelWidth = t->width > 0 ? 1.0f / float(t->width) : 1.0f;
    p->texelHeight = t->height > 0 ? 1.0f / float(t->height) : 1.0f;
    t->pageIndex = index;
}

// One step (stepwise) or the whole run of a page request; result is true once it ended through
// success or cancellation.
void StepPage(PageRequest& r, bool stepwise) {
    for (;;) {
        TexturePage* p = Texture_Find(r.page);
        const int32_t state = r.state.load();
        int32_t next = state;
        auto fail = [&](int32_t to) {
            if (p) p->loadFailed = -1;
            next = to;
        };
        auto ownedMeanwhile = [&]() {
            FreeFile(r.data);
            FreePixels(r.pixels);
            next = r.fetch && state != kPageMakeDecoded ? kPageFetch : kPageDone;
        };
        switch (state) {
            case kPageStart: next = p ? kPageRead : kPageGone; break;
            case kPageRead:
                if (r.cancelled) next = kPageCancelled;
                else if (!p) next = kPageGone;
                else if (Owned(p)) next = r.fetch ? kPageFetch : kPageDone;
                else {
                    TextureGroup_PageFileName(r.page, r.fileName, sizeof r.fileName);
                    const TextureFileServices& f = g_TextureFileServices;
                    uint8_t* data = nullptr;
                    size_t size = 0;
                    bool queued = false;
                    if (f.saveFileExists && f.saveFileExists(r.fileName) && f.readSaveFile) {
                        data = f.readSaveFile(r.fileName, &size);
                    } else if (stepwise) {
                        r.state.store(kPageReading);
                        queued = f.readBundleFileAsync &&
                                 f.readBundleFileAsync(r.fileName, ReadDone, reinterpret_cast<void*>(intptr_t(r.id)));
                        if (queued) return;
                    } else if (f.readBundleFile) {
                        data = f.readBundleFile(r.fileName, &size);
                    }
                    if (!data || size == 0) {
                        FreeFile(data);
                        fail(kPageReadFailed);
                    } else {
                        r.data = data;
                        r.size = size;
                        next = stepwise && r.fetch ? kPageDecode : kPageMake;
                    }
                }
                break;
            case kPageReading:
            case kPageDecoding: return;  // a worker moves it on
            case kPageDecode:
                if (r.cancelled) {
                    FreeFile(r.data);
                    next = kPageCancelled;
                } else if (!p) next = kPageGone;
                else if (Owned(p)) ownedMeanwhile();
                else if (!r.data) fail(kPageReadFailed);
                else {
                    r.state.store(kPageDecoding);
                    if (Image_DecodeAsync(r.data, uint32_t(r.size), Decoded, uint64_t(uint32_t(r.id)))) return;
                    next = kPageMake;  // no worker to decode on: here and now
                }
                break;
            case kPageMake:
            case kPageMakeDecoded:
                if (r.cancelled) {
                    FreeFile(r.data);
                    FreePixels(r.pixels);
                    next = kPageCancelled;
                } else if (!p) {
                    next = kPageGone;
                } else if (Owned(p)) {
                    ownedMeanwhile();
                } else if (!r.data) {
                    fail(kPageReadFailed);
                } else {
                    DeviceTexture* t = nullptr;
                    if (state == kPageMakeDecoded && r.pixels) {
                        t = GR_Texture_CreateFromPixels(r.pixels, uint32_t(r.width) * uint32_t(r.height) * 4, r.width,
                                                        r.height, nullptr, kTexFormatRGBA8);
                    } else {
                        TextureImageInfo info;
                        t = Texture_DecodeImage(r.data, uint32_t(r.size), &info, kTexFormatRGBA8, true, true);
                    }
                    FreeFile(r.data);
                    FreePixels(r.pixels);
                    if (!t) {
                        DebugConsole.Output("Texture file %s could not be read as an image\n", r.fileName);
                        fail(kPageDecodeFailed);
                    } else {
                        GivePage(r.page, t);
                        next = r.fetch && state == kPageMake ? kPageFetch : kPageDone;
                        if (state == kPageMakeDecoded) GR_Texture_Prepare(t);
                    }
                }
                break;
            case kPageFetch:
                if (r.cancelled) next = kPageCancelled;
                else {
                    if (Owned(p)) GR_Texture_Prepare(p->texture);
                    next = kPageDone;
                }
                break;
            case kPageDone:
            case kPageCancelled:
                if (p) TextureGroup_UpdateStatus(p->group);
                r.result = true;
                next = kPageFinal;
                break;
            case kPageGone:
            case kPageReadFailed:
            case kPageDecodeFailed:
                // A worker that failed leaves the mark to be set here, on the main thread.
                if (p && state != kPageGone) p->loadFailed = -1;
                if (p) TextureGroup_UpdateStatus(p->group);
                r.result = false;
                next = kPageFinal;
                break;
            default: return;  // final
        }
        r.state.store(next);
        if (next == kPageFinal || stepwise) return;
    }
}

void StepGroup(GroupRequest& r, bool stepwise) {
    for (;;) {
        TextureGroup* g = TextureGroup_Get(r.group);
        const int32_t state = r.state;
        int32_t next = state;
        switch (state) {
            case kGroupStart:
                if (!g) {
                    next = kGroupGone;
                    break;
                }
                for (int32_t page : g->pages) {
                    if (!Texture_Find(page)) continue;
                    auto request = std::make_unique<PageRequest>();
                    request->id = NextId(g_pageIds);
                    request->page = page;
                    request->fetch = r.fetch;
                    PageRequest* raw = request.get();
                    if (stepwise) g_pageRequests.push_back(std::move(request));
                    StepPage(*raw, stepwise);
                }
                next = kGroupWait;
                break;
            case kGroupWait:
                if (r.cancelled) next = kGroupCancelled;
                else if (!g) next = kGroupGone;
                else if (g->failed) next = kGroupFailed;
                else if (g->loaded && (!r.fetch || g->fetched)) next = kGroupDone;
                else if (!stepwise) next = kGroupFailed;  // everything ran and it is still not loaded
                break;
            case kGroupDone:
            case kGroupCancelled:
                r.result = true;
                next = kGroupFinal;
                break;
            case kGroupGone:
            case kGroupFailed:
                r.result = false;
                next = kGroupFinal;
                break;
            default: return;
        }
        r.state = next;
        if (next == kGroupFinal || stepwise) return;
    }
}

}  // namespace texture_load_manager_cpp

using namespace texture_load_manager_cpp;

bool TextureLoadManager::ImplicitLoading() { return g_implicit; }
void TextureLoadManager::SetImplicitLoading(bool on) { g_implicit = on; }
bool TextureLoadManager::Asynchronous() { return g_asynchronous; }
void TextureLoadManager::SetAsynchronous(bool on) { g_asynchronous = on; }
int32_t TextureLoadManager::LoadingSprite() { return g_loadingSprite; }
void TextureLoadManager::SetLoadingSprite(int32_t sprite) { g_loadingSprite = sprite; }

bool TextureLoadManager::LoadGroup(int32_t group, bool fetch, bool asynchronous) {
    TextureGroup* g = TextureGroup_Get(group);
    if (!g) {
        DebugConsole.Output("TextureLoadManager::LoadGroup(): Texture group with index %d not found\n", group);
        return false;
    }
    if (g->type == 0) {
        DebugConsole.Output("TextureLoadManager::LoadGroup(): Only dynamic groups can be loaded with texturegroup_load() - "
                            "\"%s\" is of type Default\n",
                            g->name);
        return true;
    }
    if (g->loaded && (!fetch || g->fetched)) return true;
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (FindGroupRequest(group, fetch) >= 0) return false;
    auto request = std::make_unique<GroupRequest>();
    request->id = NextId(g_groupIds);
    request->group = group;
    request->fetch = fetch;
    GroupRequest* raw = request.get();
    if (asynchronous) {
        g_groupRequests.push_back(std::move(request));
        StepGroup(*raw, true);
        return raw->result;
    }
    StepGroup(*raw, false);
    return g->loaded && (!fetch || g->fetched);
}

bool TextureLoadManager::UnloadGroup(int32_t group) {
    TextureGroup* g = TextureGroup_Get(group);
    if (!g) {
        DebugConsole.Output("TextureLoadManager::UnloadGroup(): Texture group with index %d not found\n", group);
        return false;
    }
    if (g->type == 0) {
        DebugConsole.Output("TextureLoadManager::UnloadGroup(): Texture group %s is in WAD and can't be unloaded\n",
                            g->name);
        return false;
    }
    CancelGroupRequests(group, true);
    VertexBuilder_Flush();
    for (int32_t page : g->pages)
        if (Texture_Find(page)) Texture_Unload(page);
    TextureGroup_UpdateStatus(group);
    return true;
}

void TextureLoadManager::Update() {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (auto it = g_pageRequests.begin(); it != g_pageRequests.end();) {
        auto next = std::next(it);
        StepPage(**it, true);
        if ((*it)->state.load() == kPageFinal) g_pageRequests.erase(it);
        it = next;
    }
    for (auto it = g_groupRequests.begin(); it != g_groupRequests.end();) {
        auto next = std::next(it);
        StepGroup(**it, true);
        if ((*it)->state == kGroupFinal) g_groupRequests.erase(it);
        it = next;
    }
}

int32_t TextureLoadManager::FindGroupRequest(int32_t group, bool fetch) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (auto& r : g_groupRequests)
        if (r->group == group && (!fetch || r->fetch)) return r->id;
    return -1;
}

void TextureLoadManager::RequestPage(int32_t page, bool stepwise) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (auto& r : g_pageRequests)
        if (r->page == page && r->fetch) return;  // already under way
    auto request = std::make_unique<PageRequest>();
    request->id = NextId(g_pageIds);
    request->page = page;
    request->fetch = true;
    PageRequest* raw = request.get();
    if (stepwise) g_pageRequests.push_back(std::move(request));
    StepPage(*raw, stepwise);
}

void TextureLoadManager::RequestGroup(int32_t group, bool stepwise) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (FindGroupRequest(group, true) >= 0) return;
    auto request = std::make_unique<GroupRequest>();
    request->id = NextId(g_groupIds);
    request->group = group;
    request->fetch = true;
    GroupRequest* raw = request.get();
    if (stepwise) g_groupRequests.push_back(std::move(request));
    StepGroup(*raw, stepwise);
}

void TextureLoadManager::CancelGroupRequests(int32_t group, bool withPages) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (auto& r : g_groupRequests)
        if (r->group == group) r->cancelled = true;
    if (!withPages) return;
    for (auto& r : g_pageRequests)
        if (const TexturePage* p = Texture_Find(r->page); p && p->group == group) r->cancelled = true;
}

void TextureLoadManager::CancelTextureRequests(int32_t page, bool withGroup) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (auto& r : g_pageRequests)
        if (r->page == page) r->cancelled = true;
    const TexturePage* p = Texture_Find(page);
    if (withGroup && p && p->group >= 0)
        for (auto& r : g_groupRequests)
            if (r->group == p->group) r->cancelled = true;
}

int32_t TextureLoadManager::QueuedPageRequests() {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return int32_t(g_pageRequests.size());
}
int32_t TextureLoadManager::QueuedGroupRequests() {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return int32_t(g_groupRequests.size());
}

void TextureLoadManager::OnPageFileRead(uint8_t* data, size_t size, int32_t id) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    PageRequest* r = FindPage(id);
    if (!r || r->state.load() != kPageReading) {
        FreeFile(data);  // its request is gone: nobody else will free it
        return;
    }
    if (data && size > 0) {
        r->data = data;
        r->size = size;
        r->state.store(r->fetch ? kPageDecode : kPageMake);
    } else {
        FreeFile(data);
        r->state.store(kPageReadFailed);
    }
}

void TextureLoadManager::OnPageDecoded(uint8_t* pixels, int32_t width, int32_t height, int32_t id) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    PageRequest* r = FindPage(id);
    if (!r || r->state.load() != kPageDecoding) {
        Image_FreePixels(pixels);
        return;
    }
    if (pixels && width > 0 && height > 0) {
        r->pixels = pixels;
        r->width = width;
        r->height = height;
        r->state.store(kPageMakeDecoded);
    } else {
        Image_FreePixels(pixels);
        r->state.store(kPageDecodeFailed);
    }
}

void TextureLoadManager::Reset() {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (auto& r : g_pageRequests) {
        FreeFile(r->data);
        FreePixels(r->pixels);
    }
    g_pageRequests.clear();
    g_groupRequests.clear();
    g_implicit = true;
    g_asynchronous = true;
    g_loadingSprite = -1;
}
