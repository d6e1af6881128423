// Asynchronous buffer saves and loads. Each call, or each group of calls between group begin
// and end, becomes one request; the frame's asynchronous pass performs the file work on the main
// thread and delivers an event (subtype 72) with an "id", "status", "error" map.
#pragma once

#include <cstdint>
#include <string>

#include "runner/script/code/builtin_kit.h"

struct BufferAsyncEntry {
    BufferAsyncEntry* next = nullptr;
    int32_t bufferIndex = -1;
    std::string fileName;
    std::string bytes;    // saves: the bytes to write, copied when queued
    int32_t size = 0;     // saves: the byte count; loads: the count to store (negative: all)
    int32_t offset = 0;   // saves: source offset; loads: destination offset
    void* context = nullptr;
};

struct BufferAsyncRequest;
// A completion routine: fills the event map's index and returns the event subtype.
using BufferAsyncCompletion = int32_t (*)(BufferAsyncRequest* request, int32_t* mapIndex);

struct BufferAsyncRequest {
    int32_t id = 0;
    BufferAsyncRequest* next = nullptr;
    BufferAsyncEntry* entries = nullptr;
    std::string groupName;
    bool saving = false;
    int32_t status = 1;
    int32_t error = 0;
    bool noFolder = false;
    bool done = false;
    BufferAsyncCompletion completion = nullptr;
    ~BufferAsyncRequest();
};

// What the pass needs from above: the event map, and the delivery of the event. Request ids come
// from the shared async list when submit is filled (one counter for every kind of request), else
// from this module's own counter.
struct BufferAsyncServices {
    // A new map {"id": id, "status": status, "error": error}; its index.
    int32_t (*makeEventMap)(int32_t id, int32_t status, int32_t error) = nullptr;
    // Sends other-event subtype to every interested instance with the map as async_load.
    void (*deliver)(int32_t subtype, int32_t mapIndex) = nullptr;
    void (*destroyMap)(int32_t mapIndex) = nullptr;
    // Hands a ready request to the shared async request list, which performs and completes it in
    // the async pass and deletes it; returns the request's id. Null: the local list below.
    int32_t (*submit)(BufferAsyncRequest* request) = nullptr;
};
extern BufferAsyncServices g_BufferAsyncServices;

int32_t BufferAsync_QueueSave(int32_t bufferIndex, const char* fileName, int32_t offset, int32_t size,
                              BufferAsyncCompletion completion, void* context, bool groupMode, const char* groupName);
int32_t BufferAsync_QueueLoad(int32_t bufferIndex, const char* fileName, int32_t offset, int32_t size,
                              BufferAsyncCompletion completion, void* context, bool groupMode, const char* groupName);
int32_t BufferAsync_SubmitLoads(BufferAsyncEntry* entries, const char* groupName, BufferAsyncCompletion completion,
                                bool clearGroup);
bool BufferAsync_GroupIsOpen();
void BufferAsync_Perform(BufferAsyncRequest* request);
int32_t BufferAsync_Finish(BufferAsyncRequest* request, int32_t* mapIndex);
// The asynchronous pass: performs, completes and delivers every pending request, newest first.
void BufferAsync_ProcessRequests();
// Drops every pending request and the open group (relaunch, tests).
void BufferAsync_Reset();

// The built-in routines.
BUILTIN(F_BufferSaveAsync);
BUILTIN(F_BufferLoadAsync);
BUILTIN(F_BufferAsyncGroupBegin);
BUILTIN(F_BufferAsyncGroupEnd);
BUILTIN(F_BUFFER_Async_Group_Option);
