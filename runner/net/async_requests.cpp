#include "runner/net/async_requests.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/buffer/buffer_table.h"
#include "runner/ds/ds_core.h"
#include "runner/ds/ds_map.h"
#include "runner/net/http_client.h"
#include "runner/instance/frame_passes.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/memory/memory.h"
#include "runner/script/memory/mutex.h"

namespace async_requests {

HTTP_REQ_CONTEXT* g_head = nullptr;
// The last record: posted events go behind it in constant time, however many wait (a peer's
// burst of packets posts thousands in one pass).
HTTP_REQ_CONTEXT* g_tail = nullptr;
int32_t g_nextId = 0;
// Main thread only: whether the pass is walking the list, and what waits for it to end.
bool g_delivering = false;
struct AfterPass {
    void (*routine)(void*);
    void* argument;
};
std::vector<AfterPass> g_afterPass;
void DeliverLocked();

void Unlink(HTTP_REQ_CONTEXT* record) {
    HTTP_REQ_CONTEXT* previous = nullptr;
    for (HTTP_REQ_CONTEXT** p = &g_head; *p; previous = *p, p = &(*p)->next)
        if (*p == record) {
            *p = record->next;
            if (g_tail == record) g_tail = previous;
            record->next = nullptr;
            return;
        }
}

// Progress of a transfer still under way: an HTTP event that the record stays listed after.
void ReportProgress(HTTP_REQ_CONTEXT* r) {
    const char* keys[4] = {"id", "status", "contentLength", "sizeDownloaded"};
    const double reals[4] = {double(r->id), 1.0, double(r->contentLength), double(r->received)};
    const int32_t map = DsMap_CreateFromPairs(4, keys, reals, nullptr);
    DsMap_AddString(map, "url", r->url ? r->url : "");
    const int32_t saved = g_DsAsyncEventMap;
    g_DsAsyncEventMap = map;
    Run_AsyncEventOfType(62);
    DsMap_Destroy(g_DsAsyncEventMap);
    g_DsAsyncEventMap = saved;
}

void Finish(HTTP_REQ_CONTEXT* r) {
    Unlink(r);
    g_DsAsyncEventMap = -1;
    const int32_t subtype = r->process ? r->process(r, r->userData, &g_DsAsyncEventMap) : 0;
    if (subtype >= 60) Run_AsyncEventOfType(subtype);
    // Read again: the event's script may have destroyed or replaced the map.
    if (g_DsAsyncEventMap >= 0) DsMap_Destroy(g_DsAsyncEventMap);
    g_DsAsyncEventMap = -1;
    if (r->cleanup) r->cleanup(r);
    delete r;
}

}  // namespace async_requests

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* urlText, int32_t size, AsyncProcessRoutine processRoutine,
                                   AsyncRecordRoutine cleanupRoutine, void* user, bool append) {
    using namespace async_requests;
    MutexLock http(Async_HttpMutex());
    MutexLock ds(Async_DsMutex());
    if (size > 0) {
        data = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(size), "Files/IO/async_requests", __LINE__, false));
        std::memset(data, 0xFF, size_t(size));
    }
    dataSize = size;
    received = 0;
    contentLength = -1;
    status = ASYNC_STATUS_PENDING;
    ready = true;
    if (append && g_head) {
        g_tail->next = this;
        g_tail = this;
    } else {
        next = g_head;
        g_head = this;
        if (!g_tail) g_tail = this;
    }
    process = processRoutine;
    cleanup = cleanupRoutine;
    userData = user;
    url = urlText ? String_Duplicate(urlText) : nullptr;
    id = g_nextId++;
    httpStatus = 200;
    headersMap = DsMap_CreateFromPairs(0, nullptr, nullptr, nullptr);
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
    MutexLock http(Async_HttpMutex());
    if (data) MemoryManager::Free(data);
    data = nullptr;
    if (url) MemoryManager::Free(url);
    url = nullptr;
    if (headersMap != -1) {
        MutexLock ds(Async_DsMutex());
        DsMap_Destroy(headersMap);
        headersMap = -1;
    }
}

void AsyncRequest_SetStatus(HTTP_REQ_CONTEXT* record, int32_t status) {
    MutexLock http(Async_HttpMutex());
    record->status = status;
}

int32_t AsyncRequests_PeekNextId() {
    MutexLock http(Async_HttpMutex());
    return async_requests::g_nextId;
}

const int32_t* AsyncRequests_NextIdWord() { return &async_requests::g_nextId; }

HTTP_REQ_CONTEXT* AsyncRequests_Head() { return async_requests::g_head; }

int32_t Async_MapEventProcess(HTTP_REQ_CONTEXT*, void* userData, int32_t* asyncLoad) {
    const auto* event = static_cast<const AsyncMapEvent*>(userData);
    *asyncLoad = event->map;
    return event->subtype;
}

void Async_MapEventCleanup(HTTP_REQ_CONTEXT* record) {
    auto* event = static_cast<AsyncMapEvent*>(record->userData);
    if (!event) return;
    // Usually already gone with the event; destroying an empty slot does nothing.
    DsMap_Destroy(event->map);
    if (event->buffer >= 0) Buffer_Free(event->buffer);
    delete event;
    record->userData = nullptr;
}

void Async_PostMapEventWithBuffer(int32_t map, int32_t buffer, int32_t subtype) {
    auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, Async_MapEventProcess, Async_MapEventCleanup,
                                        new AsyncMapEvent{map, subtype, buffer}, true);
    AsyncRequest_SetStatus(record, ASYNC_STATUS_FINISHED);
}

void Async_PostMapEvent(int32_t map, int32_t subtype) { Async_PostMapEventWithBuffer(map, -1, subtype); }

void AsyncRequests_Deliver() {
    using namespace async_requests;
    {
        // Cleared however the walk ends (an event's script error leaves it by an exception).
        struct Walking {
            Walking() { g_delivering = true; }
            ~Walking() { g_delivering = false; }
        } walking;
        DeliverLocked();
    }
    // Routines that may block (a dialog box waiting for the player) run with the locks let go,
    // so request threads can finish meanwhile; a routine that queues another runs it too.
    while (!g_afterPass.empty()) {
        const AfterPass next = g_afterPass.front();
        g_afterPass.erase(g_afterPass.begin());
        next.routine(next.argument);
    }
}

void AsyncRequests_RunAfterPass(void (*routine)(void*), void* argument) {
    using namespace async_requests;
    if (!g_delivering) {
        routine(argument);
        return;
    }
    g_afterPass.push_back({routine, argument});
}

bool AsyncRequests_Delivering() { return async_requests::g_delivering; }

namespace async_requests {

void DeliverLocked() {
    MutexLock http(Async_HttpMutex());
    MutexLock ds(Async_DsMutex());
    // Event code that makes a finished record (a new async save from a save's own event) would
    // otherwise keep this walk going for ever: ids grow, so newer ids wait for the next pass.
    const int32_t firstLater = g_nextId;
    const int32_t savedLoad = g_DsAsyncEventMap;
    // The walk starts again from the head after each delivery; a transfer reports once a pass.
    std::vector<int32_t> reported;
    HTTP_REQ_CONTEXT* r = g_head;
    while (r) {
        if (!r->ready || r->id >= firstLater) {
            r = r->next;
            continue;
        }
        if (r->notify) r->notify(r);
        if (r->status == ASYNC_STATUS_PROGRESS && r->process &&
            std::find(reported.begin(), reported.end(), r->id) == reported.end()) {
            reported.push_back(r->id);
            ReportProgress(r);
        }
        if (r->status == ASYNC_STATUS_FINISHED) {
            Finish(r);
            r = g_head;
            continue;
        }
        r = r->next;
    }
    g_DsAsyncEventMap = savedLoad;
}

}  // namespace async_requests

void AsyncRequests_Reset() {
    using namespace async_requests;
    // Request threads write into their records: they stop before the records go.
    HttpRequest_StopAll();
    MutexLock http(Async_HttpMutex());
    while (g_head) {
        HTTP_REQ_CONTEXT* r = g_head;
        g_head = r->next;
        r->next = nullptr;
        if (r->cleanup) r->cleanup(r);
        delete r;
    }
    g_tail = nullptr;
    g_nextId = 0;
}
