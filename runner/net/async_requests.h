// Async request records: the carrier of every result that reaches the game as an asynchronous
// "other" event (subtypes 60..80). Records are made on any thread and kept in one list guarded by
// "HttpMutex"; the frame's async pass walks it on the main thread, reports progress and delivers
// and deletes the finished ones.
#pragma once

#include <cstdint>

struct HTTP_REQ_CONTEXT;
// Builds the event's ds_map, stores its index through asyncLoad and returns the event subtype.
using AsyncProcessRoutine = int32_t (*)(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad);
using AsyncRecordRoutine = void (*)(HTTP_REQ_CONTEXT* record);

enum : int32_t {
    ASYNC_STATUS_PENDING = 1,
    ASYNC_STATUS_PROGRESS = 3,
    ASYNC_STATUS_FINISHED = 7,
};

struct HTTP_REQ_CONTEXT {
    HTTP_REQ_CONTEXT* next = nullptr;
    uint8_t* data = nullptr;  // result bytes owned by the record
    void* userData = nullptr;
    char* url = nullptr;  // own copy, null when none
    AsyncProcessRoutine process = nullptr;
    AsyncRecordRoutine cleanup = nullptr;
    AsyncRecordRoutine notify = nullptr;  // called by the pass before it reads the status
    bool ready = false;
    int32_t status = ASYNC_STATUS_PENDING;
    int32_t id = 0;
    int32_t httpStatus = 200;
    int32_t headersMap = -1;
    int32_t dataSize = 0;
    int32_t received = 0;
    int32_t contentLength = -1;

    // Links the record into the list (at the end when append is set, else at the head); it is live
    // when the constructor returns.
    HTTP_REQ_CONTEXT(const char* url, int32_t dataSize, AsyncProcessRoutine process, AsyncRecordRoutine cleanup,
                     void* userData, bool append);
    // Releases what the record owns; the owner unlinks it first.
    virtual ~HTTP_REQ_CONTEXT();
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;
};

// The user data of posted map events.
struct AsyncMapEvent {
    int32_t map = -1;
    int32_t subtype = 0;
    int32_t buffer = -1;
};

// Queues the map as the async_load of one event of that subtype; the map passes to the queue.
void Async_PostMapEvent(int32_t map, int32_t subtype);
// The same; the buffer is destroyed after the event has run.
void Async_PostMapEventWithBuffer(int32_t map, int32_t buffer, int32_t subtype);
int32_t Async_MapEventProcess(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad);
void Async_MapEventCleanup(HTTP_REQ_CONTEXT* record);

// Sets a record's status under "HttpMutex" (records are finished from other threads).
void AsyncRequest_SetStatus(HTTP_REQ_CONTEXT* record, int32_t status);
// The id the next request will take (the cloud built-ins answer it without making a request).
int32_t AsyncRequests_PeekNextId();
// The counter itself, for native extensions that read it to learn their next request's id.
const int32_t* AsyncRequests_NextIdWord();
// The head of the list (tests, the pass); read it under "HttpMutex".
HTTP_REQ_CONTEXT* AsyncRequests_Head();
// The async pass's walk: notify, report progress, deliver and delete finished records. Records
// made by event code during the walk wait for the next pass.
void AsyncRequests_Deliver();
// Runs the routine once the pass in progress has delivered and let go of its locks, or at once
// outside a pass (main thread only).
void AsyncRequests_RunAfterPass(void (*routine)(void*), void* argument);
bool AsyncRequests_Delivering();
// Deletes every record (running its clean-up) and restarts the id counter (relaunch, tests).
void AsyncRequests_Reset();
