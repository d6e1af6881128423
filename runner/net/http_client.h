// The HTTP client: request records in the async list, at most eight request threads, the rest
// waiting their turn, and the reaper that the async pass runs first. The exchange itself goes
// through an HttpTransport (libcurl unless a test sets its own).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/file/file_areas.h"
#include "runner/net/async_requests.h"
#include "runner/net/http_transport.h"

enum : int32_t {
    HTTP_STATE_WAITING_POST = 8,
    HTTP_STATE_WAITING_GET = 9,
    HTTP_STATE_WAITING_REQUEST = 10,
};

// A GET or form POST. The response body is kept here (the base's data block is not used), or,
// for a request with a file path, written to that file as it arrives and put in place whole
// when the exchange has succeeded. Only the request's thread touches the body while it runs.
struct HTTP_REQ_CONTEXT_WIN32 : HTTP_REQ_CONTEXT {
    HttpTransportRequest request;
    std::vector<uint8_t> response;
    std::string filePath;
    std::unique_ptr<AtomicFile> file;
    std::atomic<int64_t> bodyBytes{0};  // stored so far (the request's thread writes it)
    std::string errorText;  // "operation: message" after a failure
    std::string failure;    // why the body was refused (over its cap, the file not written)
    std::atomic<bool> cancel{false};
    bool capped = false;

    HTTP_REQ_CONTEXT_WIN32(const char* url, AsyncProcessRoutine process, AsyncRecordRoutine cleanup, void* user);
};

// A request with a method, header lines and a body.
struct HTTP_REQ_CONTEXT_FULL : HTTP_REQ_CONTEXT_WIN32 {
    using HTTP_REQ_CONTEXT_WIN32::HTTP_REQ_CONTEXT_WIN32;
};

// Each returns the new request's id; a request whose thread cannot start yet waits in the list.
int32_t LoadSave_HttpGet(const char* url, int32_t unused, AsyncProcessRoutine process, AsyncRecordRoutine cleanup,
                      void* user);
// A GET whose body goes into the file at the resolved path (replaced only by a whole body).
int32_t LoadSave_HttpGetFile(const char* url, const std::string& path, AsyncProcessRoutine process,
                             AsyncRecordRoutine cleanup, void* user);
int32_t LoadSave_HttpPost(const char* url, const char* body, AsyncProcessRoutine process, AsyncRecordRoutine cleanup,
                       void* user);
// bodySize < 0: body is NUL-terminated text; null body: none.
int32_t LoadSave_HttpRequest(const char* url, const char* method, const char* headers, const void* body,
                          AsyncProcessRoutine process, AsyncRecordRoutine cleanup, void* user, int32_t bodySize,
                          bool noCookies);

// The async pass's first step: finished threads are joined, their records marked finished (7)
// and their error texts logged once scripts use HTTP; waiting records take the freed threads.
void HttpRequest_ReapThreads();
// Parses raw response header text ("name: value" lines, CR and LF cut) into the record's map;
// the first of a repeated name stays. Takes "DsMutex".
void HttpRequest_StoreResponseHeaders(HTTP_REQ_CONTEXT* record, const char* text);
// Cancels and joins every request thread (relaunch, tests); the records stay for the list's reset.
void HttpRequest_StopAll();
// Running threads (tests).
int32_t HttpRequest_RunningCount();

// Set once a script's built-in has started a request: only then are request errors logged.
void Http_SetScriptsUseHttp(bool used);
// The transport requests use (null: libcurl).
void Http_SetTransport(HttpTransport* transport);
// Takes the reaper hook of the async pass and provides the HTTP built-ins to the file family.
void Http_Install();
