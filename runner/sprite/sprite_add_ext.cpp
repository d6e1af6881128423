#include "runner/sprite/sprite_add_ext.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "runner/ds/ds_map.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/image_decode_async.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_load_manager.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/error/console.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_builtins.h"
#include "runner/sprite/sprite_download.h"
#include "runner/sprite/sprite_epoch.h"

namespace sprite_add_ext_cpp {

struct PixelsFree {
    void operator()(uint8_t* pixels) const { Image_FreePixels(pixels); }
};

// What the sprite side keeps on a manager's image request: the undecoded image (kept for the
// page; shared with a decode in flight, which reads it) and the frames cut from it.
struct Frames {
    std::shared_ptr<const std::vector<uint8_t>> data;
    int32_t width = 0, height = 0;
    // The decoded image, kept for a prefetch to upload when the frames are made.
    std::unique_ptr<uint8_t, PixelsFree> pixels;
    std::vector<TexturePageEntry> entries;
    float left = 0, right = 0, top = 0, bottom = 0;
    // A skeleton file pair's load carries its record instead.
    std::unique_ptr<SkeletonSpriteData> skeleton;
};

void FreeFrames(void* frames) { delete static_cast<Frames*>(frames); }

// The data of each decode in flight, by request id: alive until its callback, even when the
// request is dropped meanwhile. Guarded by the manager's request lock.
std::vector<std::pair<int32_t, std::shared_ptr<const std::vector<uint8_t>>>> g_inFlight;

void EndFlight(int32_t id) {
    for (auto it = g_inFlight.begin(); it != g_inFlight.end(); ++it)
        if (it->first == id) {
            g_inFlight.erase(it);
            return;
        }
}

TextureLoadRequest* Find(int32_t id) { return TextureLoadManager::FindRequest(id); }
Frames& FramesOf(TextureLoadRequest& r) { return *static_cast<Frames*>(r.frames); }

void OnDecoded(uint8_t* pixels, int32_t width, int32_t height, uint64_t user);

// Starts the decode of the request's data (lock held); the kind by the first bytes.
void Decode(TextureLoadRequest* r) {
    Frames& f = FramesOf(*r);
    const uint8_t* d = f.data->data();
    const size_t n = f.data->size();
    const char* kind = nullptr;
    if (n >= 4 && std::memcmp(d, "GIF8", 4) == 0) kind = "GIF";
    else if (n >= 4 && d[0] == 0x89 && std::memcmp(d + 1, "PNG", 3) == 0) kind = "PNG";
    else if (n >= 4 && (std::memcmp(d, "fioq", 4) == 0 || std::memcmp(d, "2zoq", 4) == 0)) kind = "QIOF";
    else if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) kind = "JPEG";
    if (!kind || n > UINT32_MAX) {
        r->state = SPRITE_LOAD_UNDECODABLE;
        return;
    }
    g_inFlight.emplace_back(r->id, f.data);
    if (!Image_DecodeAsync(d, uint32_t(n), OnDecoded, uint64_t(uint32_t(r->id)))) {
        EndFlight(r->id);
        DebugConsole.Output("sprite_add_ext() - couldn't decompress %s\n", kind);
        r->state = SPRITE_LOAD_UNDECODABLE;
    }
}

// On a worker: each frame's opaque bounds within its column band, found outside the lock on
// pixels only this worker holds.
void OnDecoded(uint8_t* pixels, int32_t width, int32_t height, uint64_t user) {
    const int32_t id = int32_t(uint32_t(user));
    int32_t frames = 1;
    bool prefetch = false;
    {
        TextureLoadManager::RequestLock lock;
        EndFlight(id);
        TextureLoadRequest* r = Find(id);
        if (!r) {
            Image_FreePixels(pixels);
            return;
        }
        // Entries hold 16-bit sizes: a larger image cannot be placed.
        if (!pixels || width <= 0 || height <= 0 || width > SHRT_MAX || height > SHRT_MAX) {
            Image_FreePixels(pixels);
            r->state = SPRITE_LOAD_UNDECODABLE;
            return;
        }
        frames = std::max(1, r->imageCount);
        prefetch = r->prefetch;
    }
    const int32_t c = std::max(1, width / frames);
    std::vector<TexturePageEntry> entries(static_cast<size_t>(frames));
    int32_t left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
    for (int32_t i = 0; i < frames; ++i) {
        int32_t x0 = INT32_MAX, x1 = INT32_MIN, y0 = INT32_MAX, y1 = INT32_MIN;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = i * c; x < (i + 1) * c && x < width; ++x)
                if (pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] != 0) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        TexturePageEntry& e = entries[size_t(i)];
        e = TexturePageEntry{};
        e.frameWidth = int16_t(c), e.frameHeight = int16_t(height);
        e.page = -1;
        // A frame with no opaque pixel gets an empty entry: it draws nothing.
        if (x0 > x1) continue;
        e.x = int16_t(x0), e.y = int16_t(y0);
        e.width = e.targetWidth = int16_t(x1 - x0 + 1);
        e.height = e.targetHeight = int16_t(y1 - y0 + 1);
        e.xOffset = int16_t(x0 - i * c), e.yOffset = int16_t(y0);
        left = std::min(left, x0 - i * c), right = std::max(right, x1 - i * c);
        top = std::min(top, y0), bottom = std::max(bottom, y1);
    }
    std::unique_ptr<uint8_t, PixelsFree> kept(pixels);
    if (!prefetch) kept.reset();
    TextureLoadManager::RequestLock lock;
    TextureLoadRequest* r = Find(id);
    if (!r) return;
    Frames& f = FramesOf(*r);
    f.pixels = std::move(kept);
    f.entries = std::move(entries);
    // No opaque pixel anywhere: the empty box a sprite's own box computation gives.
    if (left > right) left = c - 1, right = 0, top = height - 1, bottom = 0;
    f.left = float(left), f.right = float(right), f.top = float(top), f.bottom = float(bottom);
    f.width = width, f.height = height;
    r->state = SPRITE_LOAD_DECODED;
}

// On the main thread: the page from the kept image and the frames from the request's entries.
bool LoadFromRequest(CSprite& s, TextureLoadRequest& request) {
    Frames& r = FramesOf(request);
    const int32_t frames = std::max(1, request.imageCount);
    const int32_t page = Texture_CreateFromImage(r.data->data(), uint32_t(r.data->size()));
    if (page < 0) return false;
    const char* keptName = s.name;
    const int32_t keptIndex = s.spriteIndex;
    s.Free();
    s.name = keptName, s.spriteIndex = keptIndex;
    s.transparent = false, s.smooth = false;
    s.frameCount = frames;
    s.width = r.width / frames, s.height = r.height;
    s.bboxMode = 0, s.preload = true, s.collisionKind = 0;
    s.xorigin = request.xOrigin, s.yorigin = request.yOrigin;
    s.texturePages = {page};
    // A prefetch puts the page on the device now, from the pixels already decoded.
    if (r.pixels) {
        const TexturePage* p = Texture_Resolve(page, false, false, false, false);
        if (p && p->texture && !p->borrowed)
            GR_Texture_Ensure(p->texture, int32_t(RenderStateManager::GetSamplerState(0, 9)), r.pixels.get(), r.width,
                              r.height);
        r.pixels.reset();
    }
    s.ownedEntries = std::move(r.entries);
    s.ownedEntries.resize(size_t(frames), TexturePageEntry{});
    for (TexturePageEntry& e : s.ownedEntries) e.page = int16_t(page);
    s.ownsFrameEntries = true;
    s.ComputeRadius();
    s.bboxLeft = r.left, s.bboxRight = r.right, s.bboxTop = r.top, s.bboxBottom = r.bottom;
    if (g_SpriteBuiltinServices.markInstancesBBoxDirty) g_SpriteBuiltinServices.markInstancesBBoxDirty(keptIndex);
    // The entries went to the sprite; the rest of the record goes now (the request will not
    // free what it handed over).
    FreeFrames(request.frames);
    request.frames = nullptr;
    return true;
}

// A skeleton load's hand-over: the page textures from the pages read, then the sprite becomes a
// skeleton sprite over the record.
bool LoadSkeletonFromRequest(CSprite& s, TextureLoadRequest& request) {
    std::unique_ptr<SkeletonSpriteData>& record = FramesOf(request).skeleton;
    const char* keptName = s.name;
    const int32_t keptIndex = s.spriteIndex;
    s.Free();
    s.name = keptName, s.spriteIndex = keptIndex;
    if (!record->FinishAsyncLoad(request) || !record->IsValid()) return false;
    s.frameCount = 2147483647;
    s.spriteType = SPRITE_SKELETON;
    ++g_SpriteSkeletonEpoch;
    s.xorigin = request.xOrigin, s.yorigin = request.yOrigin;
    int32_t w = 0, h = 0;
    if (record->ComputeSize(&w, &h)) s.width = w, s.height = h;
    s.skeleton = std::move(record);
    if (g_SpriteBuiltinServices.markInstancesBBoxDirty) g_SpriteBuiltinServices.markInstancesBBoxDirty(keptIndex);
    // The record went to the sprite; the rest of the payload goes now.
    FreeFrames(request.frames);
    request.frames = nullptr;
    return true;
}

// The manager's hand-over step: the frames a bitmap load cut or a skeleton's record (a request
// without them is not one of ours and is refused).
bool HandOver(TextureLoadRequest& request) {
    CSprite* s = Sprite_FromIndex(request.sprite);
    if (!s || !request.frames) return false;
    if (FramesOf(request).skeleton) return LoadSkeletonFromRequest(*s, request);
    return FramesOf(request).data && LoadFromRequest(*s, request);
}


}  // namespace sprite_add_ext_cpp
using namespace sprite_add_ext_cpp;

void SpriteLoad_PostEvent(const char* filename, int32_t sprite, int32_t httpStatus, int32_t status) {
    if (!g_SpriteBuiltinServices.postMapEvent) return;
    const char* keys[4] = {"filename", "id", "http_status", "status"};
    const double reals[4] = {0, double(sprite), double(httpStatus), double(status)};
    const char* texts[4] = {filename ? filename : "", nullptr, nullptr, nullptr};
    g_SpriteBuiltinServices.postMapEvent(DsMap_CreateFromPairs(4, keys, reals, texts), kImageLoadedEventSubtype);
}

void SpriteLoad_InstallServices() {
    g_ImageRequestServices.loadFromRequest = HandOver;
    g_ImageRequestServices.spriteExists = Sprite_Exists;
    g_ImageRequestServices.postResult = SpriteLoad_PostEvent;
}

int32_t SpriteLoad_Queue(const char* name, int32_t sprite, int32_t frames, int32_t xorigin, int32_t yorigin,
                         bool prefetch) {
    SpriteLoad_InstallServices();
    auto* r = new TextureLoadRequest;
    r->fileName = name ? name : "";
    r->sprite = sprite;
    r->imageCount = frames <= 0 ? 1 : frames;
    r->xOrigin = xorigin, r->yOrigin = yorigin;
    r->prefetch = prefetch;
    r->frames = new Frames;
    r->freeFrames = FreeFrames;
    return TextureLoadManager::AddImageRequest(r);
}

int32_t SpriteLoad_QueueSkeleton(const char* name, int32_t sprite, int32_t xorigin, int32_t yorigin, bool prefetch) {
    const int32_t id = SpriteLoad_Queue(name, sprite, 1, xorigin, yorigin, prefetch);
    SkeletonSpriteData* record = nullptr;
    {
        TextureLoadManager::RequestLock lock;
        if (TextureLoadRequest* r = Find(id)) {
            FramesOf(*r).skeleton = std::make_unique<SkeletonSpriteData>();
            record = FramesOf(*r).skeleton.get();
        }
    }
    // The record stays with the request (only the sprite side frees a request's payload, and only
    // once the request is done), so it outlives this call.
    if (record) record->CreateFromPath(name, id);
    return id;
}

SkeletonSpriteData* SpriteLoad_SkeletonOf(TextureLoadRequest& request) {
    return request.frames ? FramesOf(request).skeleton.get() : nullptr;
}

void SpriteLoad_OnFileRead(std::vector<uint8_t> data, int32_t id) {
    TextureLoadManager::RequestLock lock;
    TextureLoadRequest* r = Find(id);
    if (!r || !r->frames) return;
    if (data.empty()) {
        r->state = SPRITE_LOAD_NO_DATA;
        return;
    }
    FramesOf(*r).data = std::make_shared<const std::vector<uint8_t>>(std::move(data));
    Decode(r);
}

int32_t SpriteLoad_OnDataLoaded(int32_t id, int32_t httpStatus, const uint8_t* body, size_t size) {
    TextureLoadManager::RequestLock lock;
    TextureLoadRequest* r = Find(id);
    if (!r || !r->frames) return -1;
    if (httpStatus != 200 || !body || size == 0 || !Sprite_Exists(r->sprite)) {
        r->httpStatus = httpStatus;
        r->state = SPRITE_LOAD_NO_DATA;
        return -1;
    }
    FramesOf(*r).data = std::make_shared<const std::vector<uint8_t>>(body, body + size);
    Decode(r);
    return -1;
}

void SpriteLoad_CancelSprite(int32_t sprite) { TextureLoadManager::CancelSpriteRequests(sprite); }

int32_t SpriteLoad_State(int32_t id) {
    TextureLoadManager::RequestLock lock;
    const TextureLoadRequest* r = Find(id);
    return r ? r->state.load() : -1;
}

int32_t SpriteLoad_Count() { return TextureLoadManager::QueuedImageRequests(); }
