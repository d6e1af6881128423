// The loads of texture pages and texture groups in flight. Each load is a small state machine the
// main thread steps once per frame (Update); file reads and image decodes run on workers, which
// hand their results to the request under the manager's lock, found by its id (never a pointer,
// so a request freed meanwhile is simply not found).
#pragma once

#include <cstddef>
#include <cstdint>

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

namespace TextureLoadManager {
// Drawing a page of a dynamic group that is not loaded asks for it (on at start).
bool ImplicitLoading();
void SetImplicitLoading(bool on);
// Loads run a step per frame (on at start); off: to completion at once.
bool Asynchronous();
void SetAsynchronous(bool on);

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
int32_t QueuedGroupRequests();

// Worker completions, by request id.
void OnPageFileRead(uint8_t* data, size_t size, int32_t id);
void OnPageDecoded(uint8_t* pixels, int32_t width, int32_t height, int32_t id);

// Every request dropped and the modes back to their start (tests, relaunch).
void Reset();
}  // namespace TextureLoadManager
