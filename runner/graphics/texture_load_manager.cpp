/*
 * Loads texture pages, whole groups and sprite images through queues of small state machines.
 * Update advances each queued request by one step; file reads and decodes may run on workers,
 * whose callbacks find their request by id under g_lock and set its next state. A blocking page or
 * group request uses the same step functions but runs to its end without being queued. A group
 * request creates page requests and then waits on the group's flags, which finished pages refresh
 * through TextureGroup_UpdateStatus. Reset keeps alive what a decode worker still reads.
 */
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
ImageRequestServices g_ImageRequestServices;

namespace texture_load_manager_cpp {

// Page request states.
enum : int32_t {
    // A stepwise fetch from the bundle goes 0, 1, 2, 3, 4, 6, 8, 10; the same without fetch goes
    // 0, 1, 2, 5, 8, 10; a blocking fetch goes 0, 1, 5, 7, 8, 10. In states 2 and 4 a worker has
    // the job, and its callback moves the request on.
    kPageStart = 0, kPageRead = 1, kPageReading = 2, kPageDecode = 3, kPageDecoding = 4, kPageMake = 5,
    kPageMakeDecoded = 6, kPageFetch = 7, kPageDone = 8, kPageCancelled = 9, kPageFinal = 10, kPageGone = 11,
    kPageReadFailed = 12, kPageDecodeFailed = 13,
};
// Group request states.
enum : int32_t { kGroupStart = 0, kGroupWait = 1, kGroupDone = 2, kGroupCancelled = 3, kGroupFinal = 4,
                 kGroupGone = 5, kGroupFailed = 6 };

// Destroying a request does not free data or pixels; Reset and OnPageDecoded free them by hand
// before they drop one.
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
    // Starts as true, so the first step of an asynchronous load already reports success although
    // the pages are still to come.
    bool result = true;
};

// Recursive because calls nest on one thread: LoadGroup calls FindGroupRequest with the lock held,
// and ImageReadAtlas calls AtlasRead directly from inside Update.
std::recursive_mutex g_lock;  // the request lists, and every worker's look-up by id
std::list<std::unique_ptr<PageRequest>> g_pageRequests;
std::list<std::unique_ptr<GroupRequest>> g_groupRequests;
// Requests dropped by a reset while a worker still decodes their bytes: kept until the decode
// calls back, so the worker never reads freed memory.
std::list<std::unique_ptr<PageRequest>> g_orphans;
std::list<std::unique_ptr<TextureLoadRequest>> g_imageRequests;
// Image requests dropped by a reset while workers still read or decode for them.
std::list<std::unique_ptr<TextureLoadRequest>> g_imageOrphans;
// Reset leaves these counters alone, so a late worker callback for a dropped request does not meet
// a new one under the same id.
int32_t g_pageIds = 0, g_groupIds = 0, g_imageIds = 0;
bool g_implicit = true;
bool g_asynchronous = true;
int32_t g_loadingSprite = -1;
bool g_debugView = false;

// Ids run from 0 to INT32_MAX and start over, so they are never negative and FindGroupRequest can
// use -1 for none.
int32_t NextId(int32_t& counter) {
    const int32_t id = counter;
    counter = counter == INT32_MAX ? 0 : counter + 1;
    return id;
}

// Without a freeFile hook the block goes to free, so a host whose readers use another allocator
// has to set the hook too. Clearing the caller's pointer makes a second call harmless.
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

// The request's id travels as the user pointer, not its address, so a callback that outlives the
// request finds nothing instead of freed memory.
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
    // The texel size is the reciprocal of the new size: a 2048 wide texture gives 1/2048, and a
    // size of 0 falls back to 1 to avoid the division.
    p->texelWidth = t->width > 0 ? 1.0f / float(t->width) : 1.0f;
    p->texelHeight = t->height > 0 ? 1.0f / float(t->height) : 1.0f;
    t->pageIndex = index;
}

// One step (stepwise) or the whole run of a page request; result is true once it ended through
// success or cancellation.
void StepPage(PageRequest& r, bool stepwise) {
    // A case picks next and the end of the loop stores it. Cases that hand the request to a worker
    // return before that store, which would overwrite a state the callback may already have set.
    for (;;) {
        TexturePage* p = Texture_Find(r.page);
        const int32_t state = r.state.load();
        int32_t next = state;
        // loadFailed is what TextureGroup_UpdateStatus turns into the group's failed flag, which
        // in turn ends a waiting group request.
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
                    // A file in the save area wins over the one in the bundle, and is read at once
                    // even in stepwise mode.
                    if (f.saveFileExists && f.saveFileExists(r.fileName) && f.readSaveFile) {
                        data = f.readSaveFile(r.fileName, &size);
                    } else if (stepwise) {
                        // Set before the read is queued: OnPageFileRead frees the block of any
                        // request that is not in this state, and it may run before the call
                        // returns.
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
                        // Only a stepwise fetch goes to the decode worker; for a plain load or a
                        // blocking one, Texture_DecodeImage takes the file bytes at kPageMake.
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
                    // The file bytes stay with the request while the worker reads them, which is
                    // why Reset sets requests in this state aside instead of freeing them.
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
                    if (Texture_DebugLevel() > 0)
                        DebugConsole.Output("Loaded texture - %s - %d(%08x)\n", r.fileName, int32_t(r.size),
                                            unsigned(r.size));
                    DeviceTexture* t = nullptr;
                    if (state == kPageMakeDecoded && r.pixels) {
                        // The worker's pixels become the texture's own: no second copy here.
                        t = GR_Texture_CreateAdopting(r.pixels, r.width, r.height);
                        // The texture owns the pixels now; without clearing the pointer,
                        // FreePixels below would free them under it. If adopting failed they are
                        // still the request's: GR_Texture_CreateFromPixels is given width x height
                        // x 4 bytes, 131072 for 256 x 128, and FreePixels then releases them.
                        if (t) r.pixels = nullptr;
                        else
                            t = GR_Texture_CreateFromPixels(r.pixels, uint32_t(r.width) * uint32_t(r.height) * 4,
                                                            r.width, r.height, nullptr, kTexFormatRGBA8);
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
                        // Decoded pixels come only from a fetch request, so that path uploads
                        // right here and needs no kPageFetch step.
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
                // Done before the request ends, so that a group request waiting on the flags sees
                // the change in the same Update, because groups are stepped last.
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


// Image request states.
enum : int32_t {
    // An atlas request with prefetch goes 0, 1, 2, 3, 4, 5, 6, 7, 11; without prefetch 3 leads
    // straight to 6. Nothing in StepImage leaves kImageWaitData: SetRequestState does, and its
    // caller chooses where the run resumes.
    kImageStart = 0, kImageWaitData = 1, kImageAtlas = 2, kImageAtlasReading = 3, kImageDecode = 4,
    kImageDecoding = 5, kImageHandOver = 6, kImageDone = 7, kImageSpriteGone = 8, kImageCancelled = 9,
    kImageEnded = 10, kImageFinal = 11, kImageNothing = 12, kImageReadFailed = 13, kImageNotQueued = 14,
    kImageRefused = 15,
};

// Orphans are searched only for worker callbacks; FindRequest and SetRequestState must not reach a
// request that a reset dropped.
TextureLoadRequest* FindImage(int32_t id, bool withOrphans) {
    for (auto& r : g_imageRequests)
        if (r->id == id) return r.get();
    if (withOrphans)
        for (auto& r : g_imageOrphans)
            if (r->id == id) return r.get();
    return nullptr;
}

// One background job of a request done: the last one moves it to the state it waited for (or, for
// a request a reset dropped, frees it).
void ImageJobDone(TextureLoadRequest& r, int32_t then) {
    if (r.pending.fetch_sub(1) != 1) return;
    for (auto it = g_imageOrphans.begin(); it != g_imageOrphans.end(); ++it)
        if (it->get() == &r) {
            // Erasing destroys r, so nothing may touch it afterwards; the destructor releases its
            // blocks.
            g_imageOrphans.erase(it);
            return;
        }
    r.state.store(then);
}

// Request id in the high half, page index in the low: id 3, page 2 packs to 0x300000002. AtlasRead
// and AtlasDecoded take it apart again.
uint64_t ImageJobKey(int32_t id, size_t page) { return uint64_t(uint32_t(id)) << 32 | uint64_t(page); }

void AtlasRead(uint8_t* block, size_t size, void* user) {
    const uint64_t key = reinterpret_cast<uintptr_t>(user);
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    TextureLoadRequest* r = FindImage(int32_t(key >> 32), true);
    const size_t page = size_t(key & 0xFFFFFFFFu);
    if (!r || page >= r->atlasPages.size()) {
        FreeFile(block);
        return;
    }
    if (block && size > 0) {
        r->atlasPages[page].data = block;
        r->atlasPages[page].size = size;
    } else {
        FreeFile(block);
    }
    // A failed read counts as well, leaving the page without data; otherwise one missing file
    // would keep the request waiting for ever.
    ImageJobDone(*r, r->prefetch ? kImageDecode : kImageHandOver);
}

void AtlasDecoded(uint8_t* pixels, int32_t width, int32_t height, uint64_t key) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    TextureLoadRequest* r = FindImage(int32_t(key >> 32), true);
    const size_t page = size_t(key & 0xFFFFFFFFu);
    if (!r || page >= r->atlasPages.size()) {
        Image_FreePixels(pixels);
        return;
    }
    if (pixels && width > 0 && height > 0) {
        r->atlasPages[page].pixels = pixels;
        r->atlasPages[page].width = width;
        r->atlasPages[page].height = height;
    } else {
        Image_FreePixels(pixels);
    }
    ImageJobDone(*r, kImageHandOver);
}

void ImagePost(const TextureLoadRequest& r, int32_t status) {
    if (g_ImageRequestServices.postResult)
        g_ImageRequestServices.postResult(r.fileName.c_str(), r.sprite, r.httpStatus, status);
}

// State 2: every atlas page read (the save area at once, the bundle on a worker). The main thread
// holds one extra count until every read is started, so the last of them, here or on a worker,
// moves the request on.
void ImageReadAtlas(TextureLoadRequest& r) {
    const TextureFileServices& f = g_TextureFileServices;
    const int32_t then = r.prefetch ? kImageDecode : kImageHandOver;
    // State and count are set before the first read starts, because AtlasRead may finish inside
    // this loop. Two pages give 3: a save-area read drops it to 2, the release after the loop to
    // 1, and the worker's read to 0, which moves the request on.
    r.state.store(kImageAtlasReading);
    r.pending.store(int32_t(r.atlasPages.size()) + 1);
    for (size_t i = 0; i < r.atlasPages.size(); ++i) {
        TextureLoadRequest::AtlasPage& page = r.atlasPages[i];
        const char* name = page.fileName.c_str();
        if (f.saveFileExists && f.saveFileExists(name) && f.readSaveFile) {
            size_t size = 0;
            uint8_t* block = f.readSaveFile(name, &size);
            AtlasRead(block, size, reinterpret_cast<void*>(uintptr_t(ImageJobKey(r.id, i))));
            continue;
        }
        if (f.readBundleFileAsync &&
            f.readBundleFileAsync(name, AtlasRead, reinterpret_cast<void*>(uintptr_t(ImageJobKey(r.id, i)))))
            continue;
        // Neither the save area nor a worker took the page: it is read here, and even a null block
        // goes to AtlasRead so that the count comes out.
        size_t size = 0;
        uint8_t* block = f.readBundleFile ? f.readBundleFile(name, &size) : nullptr;
        AtlasRead(block, size, reinterpret_cast<void*>(uintptr_t(ImageJobKey(r.id, i))));
    }
    ImageJobDone(r, then);
}

// State 4: every read atlas page decoded on a worker, by the same count.
void ImageDecodeAtlas(TextureLoadRequest& r) {
    r.state.store(kImageDecoding);
    r.pending.store(1);
    int32_t started = 0;
    for (size_t i = 0; i < r.atlasPages.size(); ++i) {
        TextureLoadRequest::AtlasPage& page = r.atlasPages[i];
        if (!page.data) continue;
        // Counted before the job is queued, since its callback may come at once; taken back when
        // no worker accepts it.
        r.pending.fetch_add(1);
        if (Image_DecodeAsync(page.data, uint32_t(page.size), AtlasDecoded, ImageJobKey(r.id, i))) ++started;
        else r.pending.fetch_sub(1);
    }
    // No callback will come, so the state is set here; its next step posts status -5.
    if (started == 0) {
        r.pending.store(0);
        r.state.store(kImageNotQueued);
        return;
    }
    ImageJobDone(r, kImageHandOver);
}

// Makes one transition, or with stepwise false runs until the request waits or ends. The result is
// false only when this call passed through one of the failure states.
bool StepImage(TextureLoadRequest& r, bool stepwise) {
    bool result = true;
    for (;;) {
        const int32_t state = r.state.load();
        int32_t next = state;
        // A cancelled request or a deleted sprite ends the request at its next step.
        auto ended = [&]() -> int32_t {
            // Cancellation is tested first, so a request with both marks ends silently instead of
            // posting -2.
            if (r.cancelled) return kImageCancelled;
            if (r.spriteGone) return kImageSpriteGone;
            return -1;
        };
        switch (state) {
            case kImageStart: next = kImageWaitData; break;
            case kImageWaitData:
            case kImageAtlasReading:
            case kImageDecoding: return result;  // the sprite side or a worker moves it on
            case kImageAtlas:
                if (const int32_t e = ended(); e >= 0) next = e;
                else if (r.skeletonJson.empty() || r.atlasPages.empty()) next = kImageNothing;
                else {
                    // The call sets the state itself, and a finished read may already have moved
                    // it on, so both ways out skip the store below.
                    ImageReadAtlas(r);
                    if (stepwise) return result;
                    continue;
                }
                break;
            case kImageDecode: {
                bool any = false;
                for (const auto& page : r.atlasPages) any = any || page.data;
                if (const int32_t e = ended(); e >= 0) next = e;
                else if (!any) next = kImageNothing;
                else {
                    ImageDecodeAtlas(r);
                    if (stepwise) return result;
                    continue;
                }
                break;
            }
            case kImageHandOver:
                if (const int32_t e = ended(); e >= 0) next = e;
                else if (!g_ImageRequestServices.spriteExists || !g_ImageRequestServices.spriteExists(r.sprite))
                    next = kImageNothing;
                else
                    next = g_ImageRequestServices.loadFromRequest && g_ImageRequestServices.loadFromRequest(r)
                               ? kImageDone
                               : kImageRefused;
                break;
            case kImageDone:
                ImagePost(r, 0);
                // loadFromRequest accepted the request, so the destructor must leave the frames
                // alone.
                r.handedOver = true;
                next = kImageFinal;
                break;
            case kImageSpriteGone:
                ImagePost(r, -2);
                next = kImageFinal;
                break;
            case kImageCancelled:
            case kImageEnded: next = kImageFinal; break;
            case kImageNothing:
            case kImageReadFailed:
            case kImageNotQueued:
            case kImageRefused:
                // The status follows the state: kImageNothing gives -3, kImageNotQueued -5 and
                // kImageRefused -6, the last from 15 - 12 = 3 and -3 - 3.
                ImagePost(r, -3 - (state - kImageNothing));
                result = false;
                next = kImageEnded;
                break;
            default: return result;  // final
        }
        r.state.store(next);
        if (next == kImageFinal || stepwise) return result;
    }
}

// The start state fans out into page requests, the wait state watches the group's flags. The group
// is looked up again at each step, so deleting the groups while a request waits ends it through
// kGroupGone.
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
                    // Queued when stepwise so that Update can carry on with it; otherwise StepPage
                    // runs it to its end and it dies with this iteration.
                    if (stepwise) g_pageRequests.push_back(std::move(request));
                    StepPage(*raw, stepwise);
                }
                next = kGroupWait;
                break;
            case kGroupWait:
                // Cancellation wins over failure, so a cancelled group ends as a success even if a
                // page failed.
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
bool TextureLoadManager::DebugView() { return g_debugView; }
void TextureLoadManager::SetDebugView(bool on) { g_debugView = on; }

// An asynchronous call returns true once the request is queued, not once the pages are there; a
// blocking one reports the flags after the run. Default groups and groups already in the wanted
// state return true without a request.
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
    // Requests are cancelled before the pages go, or they would load them again; pending vertices
    // are flushed while the pages still have their textures.
    CancelGroupRequests(group, true);
    VertexBuilder_Flush();
    for (int32_t page : g->pages)
        if (Texture_Find(page)) Texture_Unload(page);
    TextureGroup_UpdateStatus(group);
    return true;
}

// Pages come before groups: a page that ends here has refreshed its group's flags by the time the
// group's request looks at them. Holding the lock throughout makes callbacks on other threads wait
// until the pass is over.
void TextureLoadManager::Update() {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (auto it = g_pageRequests.begin(); it != g_pageRequests.end();) {
        auto next = std::next(it);
        StepPage(**it, true);
        if ((*it)->state.load() == kPageFinal) g_pageRequests.erase(it);
        it = next;
    }
    for (auto it = g_imageRequests.begin(); it != g_imageRequests.end();) {
        auto next = std::next(it);
        StepImage(**it, true);
        if ((*it)->state.load() == kImageFinal) g_imageRequests.erase(it);
        it = next;
    }
    for (auto it = g_groupRequests.begin(); it != g_groupRequests.end();) {
        auto next = std::next(it);
        StepGroup(**it, true);
        if ((*it)->state == kGroupFinal) g_groupRequests.erase(it);
        it = next;
    }
}

// With fetch false any request of the group matches; with fetch true only a fetching one, so a
// fetch can be queued beside a plain load. A cancelled request still counts until Update removes
// it.
int32_t TextureLoadManager::FindGroupRequest(int32_t group, bool fetch) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (auto& r : g_groupRequests)
        if (r->group == group && (!fetch || r->fetch)) return r->id;
    return -1;
}

// A queued request that already fetches the page makes this a no-op; a plain load does not,
// because it would not upload the texture.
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

// Works like LoadGroup with fetch, but tests neither the group's type nor its flags first; pages
// that already own a texture only get the upload.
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

// Only sets flags. Requests end at a later step, and one that is out with a worker ends after the
// worker has handed its result back.
void TextureLoadManager::CancelGroupRequests(int32_t group, bool withPages) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (auto& r : g_groupRequests)
        if (r->group == group) r->cancelled = true;
    if (!withPages) return;
    for (auto& r : g_pageRequests)
        if (const TexturePage* p = Texture_Find(r->page); p && p->group == group) r->cancelled = true;
}

// withGroup also cancels the group requests waiting for this page's group, but leaves the requests
// of its other pages running.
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

int32_t TextureLoadManager::QueuedImageRequests() {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return int32_t(g_imageRequests.size());
}

TextureLoadRequest::~TextureLoadRequest() {
    if (!handedOver && frames && freeFrames) freeFrames(frames);
    for (AtlasPage& page : atlasPages) {
        FreeFile(page.data);
        FreePixels(page.pixels);
    }
}

// Takes ownership at once. From kImageStart either mode stops at kImageWaitData, so the caller
// gets the id before anything is read and moves the request on with SetRequestState.
int32_t TextureLoadManager::AddImageRequest(TextureLoadRequest* request) {
    std::unique_ptr<TextureLoadRequest> owned(request);
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    request->id = NextId(g_imageIds);
    const int32_t id = request->id;
    g_imageRequests.push_back(std::move(owned));
    StepImage(*request, g_asynchronous);
    return id;
}

// Lets a caller keep using the pointer from FindRequest: without this lock held, an Update on
// another thread could erase the request after FindRequest returns.
TextureLoadManager::RequestLock::RequestLock() { g_lock.lock(); }
TextureLoadManager::RequestLock::~RequestLock() { g_lock.unlock(); }

TextureLoadRequest* TextureLoadManager::FindRequest(int32_t id) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return FindImage(id, false);
}

bool TextureLoadManager::SetRequestState(int32_t id, int32_t state) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    TextureLoadRequest* r = FindImage(id, false);
    if (!r) return false;
    r->state.store(state);
    return true;
}

// The mark is read at the atlas, decode and hand-over states, where it ends the request with
// status -2.
void TextureLoadManager::CancelSpriteRequests(int32_t sprite) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (auto& r : g_imageRequests)
        if (r->sprite == sprite) r->spriteGone = true;
}

bool TextureLoadManager::ProcessRequest(TextureLoadRequest& request, bool stepwise) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return StepImage(request, stepwise);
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
        // A reset moved the request here while this decode was reading its bytes; now they can go.
        for (auto it = g_orphans.begin(); it != g_orphans.end(); ++it)
            if ((*it)->id == id) {
                FreeFile((*it)->data);
                g_orphans.erase(it);
                break;
            }
        return;
    }
    if (pixels && width > 0 && height > 0) {
        r->pixels = pixels;
        r->width = width;
        r->height = height;
        // The file bytes are kept for now: kPageMakeDecoded treats a request without them as a
        // failed read.
        r->state.store(kPageMakeDecoded);
    } else {
        Image_FreePixels(pixels);
        r->state.store(kPageDecodeFailed);
    }
}

void TextureLoadManager::Reset() {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (auto& r : g_pageRequests) {
        // A request in kPageReading needs no such care, because OnPageFileRead then finds no
        // request and frees the block.
        if (r->state.load() == kPageDecoding) {
            g_orphans.push_back(std::move(r));
            continue;
        }
        FreeFile(r->data);
        FreePixels(r->pixels);
    }
    g_pageRequests.clear();
    g_groupRequests.clear();
    for (auto& r : g_imageRequests)
        if (r->pending.load() > 0) g_imageOrphans.push_back(std::move(r));
    g_imageRequests.clear();
    g_implicit = true;
    g_asynchronous = true;
    g_loadingSprite = -1;
    g_debugView = false;
}
