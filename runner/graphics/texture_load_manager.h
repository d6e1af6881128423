// The loads of texture pages and texture groups in flight. Each load is a small state machine the
// main thread steps once per frame (Update); file reads and image decodes run on workers, which
// hand their results to the request under the manager's lock, found by its id (never a pointer,
// so a request freed meanwhile is simply not found).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Filled by the host: the save area and the bundle (the game's own folder).
struct TextureFileServices {
    bool (*saveFileExists)(const char* name) = nullptr;
    // Whole files as blocks freed with freeFile; null when they cannot be read.
    uint8_t* (*readSaveFile)(const char* name, size_t* size) = nullptr;
    uint8_t* (*readBundleFile)(const char* name, size_t* size) = nullptr;
    // Reads on a worker and calls done there (block null when unreadable); false when no job was
    // queued.
    bool (*readBundleFileAsync)(const char* name, void (*done)(uint8_t* block, size_t size, void* user),
                                void* user) = nullptr;
    void (*freeFile)(uint8_t* block) = nullptr;
};
extern TextureFileServices g_TextureFileServices;

// An image load of a sprite added at run time. The sprite side fills it, reads or downloads the
// image and moves the state on (6 once the frames are cut; 2 once a skeleton's json and atlas are
// parsed; 12, 13 or 14 when that failed); the manager reads and decodes a skeleton's atlas pages,
// hands everything to the sprite and posts the result.
struct TextureLoadRequest {
    struct AtlasPage {
        std::string fileName;
        uint8_t* data = nullptr;  // file block (freed with the file services)
        size_t size = 0;
        uint8_t* pixels = nullptr;  // decoded (freed with Image_FreePixels)
        int32_t width = 0, height = 0;
    };
    TextureLoadRequest() = default;
    TextureLoadRequest(const TextureLoadRequest&) = delete;
    TextureLoadRequest& operator=(const TextureLoadRequest&) = delete;
    // Frees what was not handed over to the sprite.
    ~TextureLoadRequest();

    int32_t id = 0;
    int32_t sprite = -1;
    int32_t imageCount = 0;
    int32_t xOrigin = 0, yOrigin = 0;
    bool prefetch = false;
    std::string fileName;  // or URL
    std::vector<uint8_t> data;
    // The frames the sprite side cut, and how they are freed when the sprite never takes them.
    void* frames = nullptr;
    void (*freeFrames)(void* frames) = nullptr;
    int32_t httpStatus = 200;
    std::string skeletonJson, skeletonAtlas;
    std::vector<AtlasPage> atlasPages;
    std::atomic<int32_t> pending{0};  // background jobs still to finish
    std::atomic<int32_t> state{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> spriteGone{false};
    bool handedOver = false;
};

// Filled by the sprite side and the host.
struct ImageRequestServices {
    bool (*spriteExists)(int32_t sprite) = nullptr;
    // The sprite takes the frames or the skeleton; false when it refuses them.
    bool (*loadFromRequest)(TextureLoadRequest& request) = nullptr;
    // The "Image Loaded" event: a map of "filename", "id", "http_status" and "status".
    void (*postResult)(const char* fileName, int32_t sprite, int32_t httpStatus, int32_t status) = nullptr;
};
extern ImageRequestServices g_ImageRequestServices;

namespace TextureLoadManager {
// Drawing a page of a dynamic group that is not loaded asks for it (on at start).
bool ImplicitLoading();
void SetImplicitLoading(bool on);
// Loads run a step per frame (on at start); off: to completion at once.
bool Asynchronous();
void SetAsynchronous(bool on);

// The texture-group debug view is on (texturegroup_set_mode's second argument).
bool DebugView();
void SetDebugView(bool on);

// The sprite whose first frame stands in for pages still loading (-1: none, at start).
int32_t LoadingSprite();
void SetLoadingSprite(int32_t sprite);

// texturegroup_load: false for a bad group or a load already under way.
bool LoadGroup(int32_t group, bool fetch, bool asynchronous);
// texturegroup_unload: queued loads of the group cancelled, its pages' textures let go.
bool UnloadGroup(int32_t group);
// Once per frame, before drawing: every queued request one step on.
void Update();
// The id of the first queued request for the group (with fetch: one that fetches), or -1.
int32_t FindGroupRequest(int32_t group, bool fetch);
// A page's own load (Texture_RequestLoad): queued when stepwise, else run to completion.
void RequestPage(int32_t page, bool stepwise);
// A group's load with fetch (Texture_RequestLoad of one of its pages).
void RequestGroup(int32_t group, bool stepwise);
void CancelGroupRequests(int32_t group, bool withPages);
void CancelTextureRequests(int32_t page, bool withGroup);
int32_t QueuedPageRequests();
int32_t QueuedImageRequests();

// Image requests. Add gives the request its id and takes it (queued and stepped once a frame
// while loads are asynchronous, else run as far as it can go now); the id is returned.
int32_t AddImageRequest(TextureLoadRequest* request);
// Workers and the sprite side reach a request by id, under this lock, and never keep the pointer.
class RequestLock {
public:
    RequestLock();
    ~RequestLock();
    RequestLock(const RequestLock&) = delete;
    RequestLock& operator=(const RequestLock&) = delete;
};
TextureLoadRequest* FindRequest(int32_t id);
// Under the lock: the request's state becomes state; false when the request is gone.
bool SetRequestState(int32_t id, int32_t state);
// sprite_delete: the sprite's queued image loads end with "sprite gone".
void CancelSpriteRequests(int32_t sprite);
// One step (or as many as can be taken now) of an image request; true unless it failed.
bool ProcessRequest(TextureLoadRequest& request, bool stepwise);
int32_t QueuedGroupRequests();

// Worker completions, by request id.
void OnPageFileRead(uint8_t* data, size_t size, int32_t id);
void OnPageDecoded(uint8_t* pixels, int32_t width, int32_t height, int32_t id);

// Every request dropped and the modes back to their start (tests, relaunch).
void Reset();
}  // namespace TextureLoadManager
