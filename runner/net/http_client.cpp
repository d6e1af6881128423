/*
 * Runs HTTP exchanges on background threads and hands each result back through its record in the
 * async list. A LoadSave call fills in a record, then starts a thread or leaves the record in a
 * waiting state. The thread runs the transport, whose sink fills the record, and raises the slot's
 * done flag last. HttpRequest_ReapThreads then joins the thread, marks the record finished and
 * gives the free place to a waiting one. The pool has no lock, so starting, reaping and stopping
 * must stay on one thread.
 */
#include "runner/net/http_client.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_map.h"
#include "runner/instance/frame_passes.h"
#include "runner/platform/std_thread.h"
#include "runner/script/error/console.h"
#include "runner/script/memory/mutex.h"

namespace http_client {

constexpr size_t kMaxThreads = 8;

struct Slot {
    std::thread thread;
    HTTP_REQ_CONTEXT_WIN32* record = nullptr;
    // On the heap because the slot moves about in the vector while the thread keeps this pointer;
    // whoever joins the thread deletes it.
    std::atomic<bool>* done = nullptr;
};

// Never destroyed: a game that quits while requests run must not join (or abandon) their
// threads in a static destructor; the process's exit ends them.
std::vector<Slot>& Pool() {
    static auto* pool = new std::vector<Slot>;
    return *pool;
}
std::atomic<bool> g_scriptsUseHttp{false};
HttpTransport* g_transport = nullptr;

class RecordSink final : public HttpTransportSink {
public:
    explicit RecordSink(HTTP_REQ_CONTEXT_WIN32* r) : r_(r) {}
    void OnResponse(int32_t status, const std::string& rawHeaders, int64_t contentLength) override {
        HttpRequest_StoreResponseHeaders(r_, rawHeaders.c_str());
        MutexLock http(Async_HttpMutex());
        r_->httpStatus = status;
        // An unannounced length (-1) and one beyond int32 both become -1: 3 GiB, 3221225472, is
        // stored as -1.
        r_->contentLength = contentLength >= 0 && contentLength <= INT32_MAX ? int32_t(contentLength) : -1;
        r_->status = ASYNC_STATUS_PROGRESS;
    }
    // The body is stored without "HttpMutex": the async pass takes that lock every frame and must
    // never wait for a large body to be copied. Only the count it reports is written under it.
    bool OnData(const void* bytes, size_t length) override {
        HTTP_REQ_CONTEXT_WIN32& r = *r_;
        const HttpTransportLimits& limits = HttpTransport_Limits();
        // The total is checked before anything is stored, so no part of a chunk over the cap is
        // kept. A total equal to the cap passes: at 64 MiB (67108864), 67108860 bytes held plus 4
        // are taken, plus 5 refused.
        const int64_t total = r.bodyBytes + int64_t(length);
        if (!r.filePath.empty()) {
            if (total > limits.maxFileBytes) return Refuse("response body over the limit");
            if (!r.file) r.file = std::make_unique<AtomicFile>(r.filePath);
            if (!r.file->Write(bytes, length))
                return Refuse(("cannot write " + r.filePath + ": " + std::strerror(r.file->Error())).c_str());
        } else {
            if (total > limits.maxBodyBytes || total > INT32_MAX) return Refuse("response body over the limit");
            const auto* p = static_cast<const uint8_t*>(bytes);
            r.response.insert(r.response.end(), p, p + length);
        }
        r.bodyBytes = total;
        MutexLock http(Async_HttpMutex());
        r.received = int32_t(std::min<int64_t>(total, INT32_MAX));
        return true;
    }
    bool Cancelled() const override { return r_->cancel.load(); }

private:
    bool Refuse(const char* why) {
        r_->capped = true;
        r_->failure = std::string("InternetReadFile: ") + why;
        return false;
    }
    HTTP_REQ_CONTEXT_WIN32* r_;
};

void RunRequest(HTTP_REQ_CONTEXT_WIN32* r, std::atomic<bool>* done) {
    RecordSink sink(r);
    std::string error;
    HttpTransport* transport = g_transport ? g_transport : HttpTransport_Curl();
    bool ok = transport->Perform(r->request, sink, error);
    if (ok && !r->filePath.empty()) {
        // A whole body replaces the file; an empty one too.
        if (!r->file) r->file = std::make_unique<AtomicFile>(r->filePath);
        if (!r->file->Commit()) {
            ok = false;
            error = "InternetReadFile: cannot write " + r->filePath + ": " + std::strerror(r->file->Error());
        }
    }
    // Anything not put in place goes: the old file stays whole.
    r->file.reset();
    if (!ok) {
        // The sink's own reason wins because it is more exact: the curl transport says "over the
        // limit" for a transfer the sink stops, even when the file could not be written.
        if (!r->failure.empty()) error = r->failure;
        MutexLock http(Async_HttpMutex());
        // A failure must leave some text here: the reaper and Sprite_HttpProcess tell success from
        // failure by this string being empty.
        r->errorText = error.empty() ? "InternetReadFile: failed" : error;
    }
    // The last step: once this is set the reaper may join the thread and pass the record on, so
    // nothing here may touch the record after it.
    done->store(true);
}

void Start(HTTP_REQ_CONTEXT_WIN32* r) {
    Slot slot;
    slot.record = r;
    slot.done = new std::atomic<bool>(false);
    // Set before the thread exists, since the thread may report progress at once and a later
    // PENDING would overwrite that.
    AsyncRequest_SetStatus(r, ASYNC_STATUS_PENDING);
    try {
        slot.thread = Thread_StartStd("Http Request", [r, done = slot.done] { RunRequest(r, done); });
    } catch (const std::system_error&) {
        // No thread: the record finishes at once with nothing received. One memory refuses is
        // the game's end for want of it.
        delete slot.done;
        DebugConsole.Output("%s: %s\n", "Create Http Thread", "no thread");
        AsyncRequest_SetStatus(r, ASYNC_STATUS_FINISHED);
        return;
    }
    Pool().push_back(std::move(slot));
}

// Starts the request now, or leaves it waiting in the list for a free thread.
void StartOrWait(HTTP_REQ_CONTEXT_WIN32* r, int32_t waitingState) {
    // Finished threads count until they are reaped, so a ninth request waits even if one of the
    // eight is already done.
    if (Pool().size() >= kMaxThreads) {
        AsyncRequest_SetStatus(r, waitingState);
        return;
    }
    Start(r);
}

bool IsWaiting(int32_t status) {
    return status == HTTP_STATE_WAITING_POST || status == HTTP_STATE_WAITING_GET ||
           status == HTTP_STATE_WAITING_REQUEST;
}

}  // namespace http_client

HTTP_REQ_CONTEXT_WIN32::HTTP_REQ_CONTEXT_WIN32(const char* urlText, AsyncProcessRoutine processRoutine,
                                               AsyncRecordRoutine cleanupRoutine, void* user)
    : HTTP_REQ_CONTEXT(urlText, 0, processRoutine, cleanupRoutine, user, false) {
    request.url = urlText ? urlText : "";
}

int32_t LoadSave_HttpGet(const char* url, int32_t, AsyncProcessRoutine process, AsyncRecordRoutine cleanup, void* user) {
    auto* r = new HTTP_REQ_CONTEXT_WIN32(url, process, cleanup, user);
    const int32_t id = r->id;
    http_client::StartOrWait(r, HTTP_STATE_WAITING_GET);
    return id;
}

int32_t LoadSave_HttpGetFile(const char* url, const std::string& path, AsyncProcessRoutine process,
                             AsyncRecordRoutine cleanup, void* user) {
    auto* r = new HTTP_REQ_CONTEXT_WIN32(url, process, cleanup, user);
    r->filePath = path;
    // Without this the transport would apply its memory cap, and a file announced as 100 MiB would
    // be refused at the default 64 MiB.
    r->request.maxBodyBytes = HttpTransport_Limits().maxFileBytes;
    const int32_t id = r->id;
    http_client::StartOrWait(r, HTTP_STATE_WAITING_GET);
    return id;
}

int32_t LoadSave_HttpPost(const char* url, const char* body, AsyncProcessRoutine process, AsyncRecordRoutine cleanup,
                       void* user) {
    auto* r = new HTTP_REQ_CONTEXT_WIN32(url, process, cleanup, user);
    r->request.method = "POST";
    r->request.headers = "Content-Type: application/x-www-form-urlencoded\r\n";
    r->request.body = body ? body : "";
    r->request.hasBody = true;
    const int32_t id = r->id;
    http_client::StartOrWait(r, HTTP_STATE_WAITING_POST);
    return id;
}

int32_t LoadSave_HttpRequest(const char* url, const char* method, const char* headers, const void* body,
                          AsyncProcessRoutine process, AsyncRecordRoutine cleanup, void* user, int32_t bodySize,
                          bool noCookies) {
    auto* r = new HTTP_REQ_CONTEXT_FULL(url, process, cleanup, user);
    r->request.method = method && *method ? method : "GET";
    r->request.headers = headers ? headers : "";
    r->request.noCookies = noCookies;
    if (body) {
        const auto* bytes = static_cast<const char*>(body);
        // The bytes are copied, so the caller's buffer need not outlive this call. "a=1" with size
        // -1 gives 3 bytes; size 0 gives an empty body that still counts as one.
        r->request.body.assign(bytes, bodySize < 0 ? std::strlen(bytes) : size_t(bodySize));
        r->request.hasBody = true;
    }
    const int32_t id = r->id;
    http_client::StartOrWait(r, HTTP_STATE_WAITING_REQUEST);
    return id;
}

void HttpRequest_ReapThreads() {
    using namespace http_client;
    auto& pool = Pool();
    for (size_t i = 0; i < pool.size();) {
        if (!pool[i].done->load()) {
            ++i;
            continue;
        }
        Slot slot = std::move(pool[i]);
        // The last slot fills the gap and i stays put so that it is checked too: with three slots
        // and the first done, slot 2 moves to index 0 and is looked at next.
        pool[i] = std::move(pool.back());
        pool.pop_back();
        slot.thread.join();
        delete slot.done;
        HTTP_REQ_CONTEXT_WIN32* r = slot.record;
        if (!r->errorText.empty() && g_scriptsUseHttp.load()) DebugConsole.Output("HttpError:%s\n", r->errorText.c_str());
        AsyncRequest_SetStatus(r, ASYNC_STATUS_FINISHED);
    }
    // Free threads go to the requests that have waited longest: the last waiting ones in the
    // list, whose new records go to the front.
    while (pool.size() < kMaxThreads) {
        HTTP_REQ_CONTEXT_WIN32* oldest = nullptr;
        {
            MutexLock http(Async_HttpMutex());
            for (HTTP_REQ_CONTEXT* r = AsyncRequests_Head(); r; r = r->next)
                if (IsWaiting(r->status)) oldest = static_cast<HTTP_REQ_CONTEXT_WIN32*>(r);
        }
        if (!oldest) break;
        // Start takes the record out of its waiting state even when no thread can be had, so the
        // loop does not pick it again.
        Start(oldest);
    }
}

void HttpRequest_StoreResponseHeaders(HTTP_REQ_CONTEXT* record, const char* text) {
    if (!record || !text) return;
    MutexLock ds(Async_DsMutex());
    const char* p = text;
    while (*p) {
        const size_t length = std::strcspn(p, "\r\n");
        const std::string line(p, length);
        p += length;
        while (*p == '\r' || *p == '\n') ++p;
        // The first ": " splits the line: "X-Note: a: b" gives "X-Note" and "a: b", while a status
        // line such as "HTTP/1.1 200 OK" has none and is skipped.
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        DsMap_AddString(record->headersMap, line.substr(0, colon).c_str(), line.substr(colon + 2).c_str());
    }
}

void HttpRequest_StopAll() {
    auto& pool = http_client::Pool();
    // All are told to stop before the first join, so they wind down together rather than one after
    // another.
    for (auto& slot : pool) slot.record->cancel.store(true);
    for (auto& slot : pool) {
        slot.thread.join();
        delete slot.done;
    }
    pool.clear();
}

int32_t HttpRequest_RunningCount() { return int32_t(http_client::Pool().size()); }

void Http_SetScriptsUseHttp(bool used) { http_client::g_scriptsUseHttp.store(used); }

void Http_SetTransport(HttpTransport* transport) { http_client::g_transport = transport; }
