// The HTTP built-ins: what they hand the client, and the result routines that turn a finished
// request into the HTTP async event's map (subtype 62).
#include "runner/net/http_builtins.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runner/buffer/buffer_table.h"
#include "runner/ds/ds_core.h"
#include "runner/ds/ds_map.h"
#include "runner/file/file_areas.h"
#include "runner/file/file_builtins.h"
#include "runner/net/http_client.h"
#include "runner/instance/frame_passes.h"
#include "runner/platform/ascii.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/memory/mutex.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"

namespace http_builtins {

constexpr int32_t kHttpEvent = 62;

bool HasHttpPrefix(const char* url) {
    return url && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

// The cast is unchecked, so the record must be one the HTTP client made; a posted map event is a
// plain record and must not come here.
const HTTP_REQ_CONTEXT_WIN32& Http(HTTP_REQ_CONTEXT* record) { return *static_cast<HTTP_REQ_CONTEXT_WIN32*>(record); }

// The header map passes to the script with the event: the record no longer destroys it.
int32_t TakeHeaders(HTTP_REQ_CONTEXT* record) {
    // The record's destructor skips a map of -1. A second call would therefore answer -1, so each
    // result routine calls this once.
    const int32_t map = record->headersMap;
    record->headersMap = -1;
    return map;
}

// Gives back the count that http_request added to the buffer. It is reached twice for a delivered
// request, from the result routine and from the clean-up, and once for a request dropped by a
// reset; the released flag keeps the count from falling twice.
void ReleaseBufferHold(HttpBufferTarget* target) {
    if (!target || target->released) return;
    target->released = true;
    ByteBuffer* b = Buffer_Get(target->buffer);
    if (b && --b->userCount < 0) DebugConsole.Output("Decrementing buffer ref count to less than zero\n");
}

// The user data is the heap string made by http_get_file; the cast back to its real type lets its
// destructor run.
void FreePath(HTTP_REQ_CONTEXT* record) {
    delete static_cast<std::string*>(record->userData);
    record->userData = nullptr;
}

// Runs after the event, or without one when the records are reset. A null target passes through
// both calls harmlessly.
void FreeHttpBufferTarget(HTTP_REQ_CONTEXT* record) {
    auto* target = static_cast<HttpBufferTarget*>(record->userData);
    ReleaseBufferHold(target);
    delete target;
    record->userData = nullptr;
}

// The conversion hands over a new block that must be freed here; a null one becomes an empty text.
std::string ValueText(const RValue& value) {
    char* text = RValue_ToNewString(value);
    std::string out = text ? text : "";
    if (text) MemoryManager::Free(text);
    return out;
}

// CR and LF end a line in an HTTP header block, so a break inside a name or value would start a
// further header.
bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// The built-ins call this before they test the url's prefix, so a call with a refused url counts
// as use too.
void StartUsing() { Http_SetScriptsUseHttp(true); }

// The client's error text alone decides this; the HTTP status is not looked at.
bool Failed(HTTP_REQ_CONTEXT* record) { return !Http(record).errorText.empty(); }

// The body's storage goes as soon as the result is made: a capped body can be large.
void ReleaseBody(HTTP_REQ_CONTEXT* record) { std::vector<uint8_t>().swap(static_cast<HTTP_REQ_CONTEXT_WIN32*>(record)->response); }

// A failed transfer says why beside its status: "error" holds the client's text (a timeout, a
// body over the cap, a refused certificate).
void AddError(int32_t map, HTTP_REQ_CONTEXT* record) {
    // The key is absent after a transfer without an error, so its presence alone tells a script
    // that the transfer failed.
    if (!Failed(record)) return;
    if (CDS_Map* m = DsMap_Get(map)) m->AddEntry("error", 0, Http(record).errorText.c_str());
}

// In a live wallpaper (the "-wallpaper" switch) none of the HTTP built-ins runs: each raises and
// leaves its result as set.
bool RefusedInWallpaper(const char* name) {
    // Answers true after raising, so that a caller which goes on from the raise can still return
    // early.
    if (!g_RunnerOptions.wallpaper) return false;
    Script_RuntimeError("Error :: %s invalid in a Live Wallpaper\n", name);
    return true;
}

}  // namespace http_builtins

int32_t Http_TextResult(HTTP_REQ_CONTEXT* record, void*, int32_t* asyncLoad) {
    using namespace http_builtins;
    // A transfer that failed part way (the body over its cap, a timeout) delivers no body: what
    // came is not the answer. The body is made a text in place, so the map's copy is the only other.
    const bool failed = Failed(record);
    // Emptying the body here makes a failed transfer look like an empty answer below: result
    // becomes an empty text and status -1.
    if (failed) ReleaseBody(record);
    auto& body = static_cast<HTTP_REQ_CONTEXT_WIN32*>(record)->response;
    // The zero ends the text for the map, and it counts in the size tested below. A body of "OK"
    // is 3 bytes and gives status 0; an empty one is 1 byte and gives -1.
    body.push_back(0);
    const char* keys[6] = {"id", "url", "result", "http_status", "response_headers", "status"};
    const double reals[6] = {double(record->id), 0, 0, double(record->httpStatus), double(TakeHeaders(record)),
                             failed || body.size() == 1 ? -1.0 : 0.0};
    const char* texts[6] = {nullptr, record->url ? record->url : "", reinterpret_cast<const char*>(body.data()),
                            nullptr, nullptr, nullptr};
    *asyncLoad = DsMap_CreateFromPairs(6, keys, reals, texts);
    // Only now may the storage go, since texts points into it while the map is made.
    ReleaseBody(record);
    AddError(*asyncLoad, record);
    return kHttpEvent;
}

int32_t Http_FileResult(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad) {
    using namespace http_builtins;
    const std::string path = userData ? *static_cast<std::string*>(userData) : std::string();
    // The body went to the file as it came and was put in place only when whole: a failed
    // transfer left the old file as it was.
    const bool written = Http(record).errorText.empty();
    const char* keys[6] = {"id", "url", "result", "http_status", "response_headers", "status"};
    // The error text alone sets the status, so an empty file that arrived whole gives 0, unlike an
    // empty body in Http_TextResult.
    const double reals[6] = {double(record->id), 0, 0, double(record->httpStatus), double(TakeHeaders(record)),
                             written ? 0.0 : -1.0};
    // The result is the full path in the save area, not the name the script passed, and it is
    // given for a failed transfer too.
    const char* texts[6] = {nullptr, record->url ? record->url : "", path.c_str(), nullptr, nullptr, nullptr};
    *asyncLoad = DsMap_CreateFromPairs(6, keys, reals, texts);
    ReleaseBody(record);
    AddError(*asyncLoad, record);
    return kHttpEvent;
}

int32_t Http_BufferResult(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad) {
    using namespace http_builtins;
    // The target holds an index, so the buffer is looked up afresh at delivery; one that no longer
    // exists is skipped and the event still comes.
    auto* target = static_cast<HttpBufferTarget*>(userData);
    const bool failed = Failed(record);
    if (failed) ReleaseBody(record);
    const auto& body = Http(record).response;
    int32_t copied = 0;
    if (ByteBuffer* b = target ? Buffer_Get(target->buffer) : nullptr) {
        if (!body.empty()) {
            const int32_t end = Buffer_CopyMemory(b, body.data(), int32_t(body.size()), 0, int32_t(body.size()),
                                                  b->position, true, b->kind == BUFFER_WRAP, false);
            // A negative end means that the copy was refused, and result then stays 0. Status
            // speaks of the transfer and result of the bytes that reached the buffer.
            if (end >= 0) copied = int32_t(body.size());
        }
        b->position = copied;
    }
    // The hold ends before the event's script runs; the clean-up's later call finds the flag set
    // and does nothing.
    ReleaseBufferHold(target);
    const char* keys[8] = {"id", "url", "result", "http_status", "response_headers", "contentLength", "sizeDownloaded",
                           "status"};
    const double reals[8] = {double(record->id), 0, double(copied), double(record->httpStatus),
                             double(TakeHeaders(record)), double(body.size()), double(body.size()),
                             failed || body.empty() ? -1.0 : 0.0};
    const char* texts[8] = {nullptr, record->url ? record->url : "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    *asyncLoad = DsMap_CreateFromPairs(8, keys, reals, texts);
    ReleaseBody(record);
    AddError(*asyncLoad, record);
    return kHttpEvent;
}

// Turns a ds_map into header lines. The length goes in as the body's size, or -1 when unknown, and
// may come out smaller. False means that no request may be made.
bool Http_BuildRequestHeaders(int32_t mapIndex, int32_t* contentLength, bool* cookie, std::string* out) {
    using namespace http_builtins;
    out->clear();
    *cookie = false;
    // Held to the end of the function, so that the map stays as it is while its nodes are walked.
    MutexLock ds(Async_DsMutex());
    CDS_Map* map = DsMap_Get(mapIndex);
    // An index that names no map is no error: the request goes out without extra headers and the
    // length is unchanged.
    if (!map) return true;
    struct Line {
        std::string name, value;
    };
    // The lines wait here until the walk is over, because an entry met late can still change the
    // length that is written.
    std::vector<Line> lines;
    for (DsMapNode* n = map->FindFirst(); n; n = map->Next(n)) {
        Line line{ValueText(n->key), ValueText(n->value)};
        // One bad entry refuses the whole set; out is still empty at this point.
        if (HasLineBreak(line.name) || HasLineBreak(line.value)) return false;
        if (Ascii_EqualNoCase(line.name, "Content-Length")) {
            // A text that does not start with a number reads as 0 and so cuts the length to 0.
            const int32_t value = int32_t(std::strtol(line.value.c_str(), nullptr, 10));
            // An entry can shorten a known length but not extend it. For a body of 100 bytes, 40
            // gives 40 and 250 leaves 100; with -1 the entry's value is taken as it is.
            if (*contentLength == -1 || value < *contentLength) *contentLength = value;
        }
        if (Ascii_EqualNoCase(line.name, "Cookie")) *cookie = true;
        lines.push_back(std::move(line));
    }
    for (const Line& line : lines) {
        // The final length replaces the script's own text, so for that body of 100 bytes an entry
        // of 250 is sent as 100.
        const std::string value = line.name == "Content-Length" ? std::to_string(*contentLength) : line.value;
        *out += line.name + ": " + value + "\r\n";
    }
    return true;
}

BUILTIN(F_HttpGet) {
    const ArgView a(argc, args);
    result.SetReal(-1);
    if (http_builtins::RefusedInWallpaper("http_get")) return;
    const char* url = a.String(0);
    http_builtins::StartUsing();
    // A bad prefix raises nothing: the script sees -1 and no event follows.
    if (!http_builtins::HasHttpPrefix(url)) return;
    result.SetReal(LoadSave_HttpGet(url, -1, Http_TextResult, nullptr, nullptr));
}

BUILTIN(F_HttpGetFile) {
    const ArgView a(argc, args);
    result.SetReal(-1);
    if (http_builtins::RefusedInWallpaper("http_get_file")) return;
    const char* url = a.String(0);
    const char* name = a.String(1);
    http_builtins::StartUsing();
    if (!http_builtins::HasHttpPrefix(url)) return;
    const std::string path = FileArea_SavePath(name);
    if (path.empty()) return;  // the name leads out of the save area
    // The body is written to the file as it arrives, so its directories must exist before the
    // request starts.
    File_CreatePathDirectories(path);
    // The request outlives this call, so it gets a heap copy of the path, which Http_FileResult
    // reads and FreePath deletes.
    result.SetReal(LoadSave_HttpGetFile(url, path, Http_FileResult, http_builtins::FreePath, new std::string(path)));
}

BUILTIN(F_HttpPostString) {
    const ArgView a(argc, args);
    result.SetReal(-1);
    if (http_builtins::RefusedInWallpaper("http_post_string")) return;
    const char* url = a.String(0);
    const char* body = a.String(1);
    http_builtins::StartUsing();
    if (!http_builtins::HasHttpPrefix(url)) return;
    result.SetReal(LoadSave_HttpPost(url, body, Http_TextResult, nullptr, nullptr));
}

// The fourth argument decides both the body and where the answer goes. A text or a filled buffer
// is sent, and a missing buffer means no body; all three answer with text. An existing but empty
// buffer is not sent: it receives the response.
BUILTIN(F_HttpRequest) {
    const ArgView a(argc, args);
    using namespace http_builtins;
    result.SetReal(-1);
    if (http_builtins::RefusedInWallpaper("http_request")) return;
    const char* url = a.String(0);
    const char* method = a.String(1);
    const int32_t headerMap = a.Int32(2);
    StartUsing();
    const char* textBody = nullptr;
    int32_t buffer = -1;
    int32_t contentLength = -1;
    // Only a string with at least one character counts as a text body.
    if (a.Kind(3) == VALUE_STRING && RValue_StringText(a[3]) && *RValue_StringText(a[3])) {
        textBody = RValue_StringText(a[3]);
    } else {
        buffer = a.RefChecked(3, REFTYPE_BUFFER, nullptr, false);
        // The used size, not the allocated one, is the limit that a Content-Length entry can
        // lower.
        if (ByteBuffer* b = Buffer_Get(buffer); b && b->usedSize != 0) contentLength = b->usedSize;
    }
    std::string headers;
    bool cookie = false;
    if (!Http_BuildRequestHeaders(headerMap, &contentLength, &cookie, &headers)) {
        DebugConsole.Output("http_request: a header name or value holds a line break; no request made\n");
        return;
    }
    if (!HasHttpPrefix(url)) return;
    if (textBody) {
        // The text goes out with -1 for its length, whatever length the headers gave.
        result.SetReal(LoadSave_HttpRequest(url, method, headers.c_str(), textBody, Http_TextResult, nullptr, nullptr,
                                            -1, cookie));
        return;
    }
    ByteBuffer* b = Buffer_Get(buffer);
    if (b && b->usedSize > 0) {
        // Keeps the length within the bytes in use: of 100 used bytes, an entry of 40 sends 40,
        // and a negative one sends 0.
        const int32_t length = std::max(0, std::min(contentLength, b->usedSize));
        result.SetReal(LoadSave_HttpRequest(url, method, headers.c_str(), b->data, Http_TextResult, nullptr, nullptr,
                                            length, cookie));
        return;
    }
    if (!b) {
        // With no buffer the length is still -1 unless the header map gave one.
        result.SetReal(LoadSave_HttpRequest(url, method, headers.c_str(), nullptr, Http_TextResult, nullptr, nullptr,
                                            contentLength, cookie));
        return;
    }
    // An empty buffer receives the response; it is held while the request runs.
    ++b->userCount;
    // The flag starts false because the count was just raised; the first release gives it back.
    auto* target = new HttpBufferTarget{buffer, false};
    result.SetReal(LoadSave_HttpRequest(url, method, headers.c_str(), nullptr, Http_BufferResult, FreeHttpBufferTarget,
                                        target, contentLength, cookie));
}

BUILTIN(F_HttpGetRequestCrossorigin) {
    // Refused before the result holds a string: a raised error leaves nothing behind.
    http_builtins::RefusedInWallpaper("http_get_request_crossorigin");
    RValue_SetString(&result, "");
}

BUILTIN(F_HttpSetRequestCrossorigin) {
    // Apart from the refusal the call does nothing, and its argument is not read.
    http_builtins::RefusedInWallpaper("http_set_request_crossorigin");
}

// Connects the client to the rest of the runner: the async pass gets the routine that reaps
// request threads, and the built-ins are handed over by script name. The names are the only link
// here, so they must match the script functions exactly.
void Http_Install() {
    g_AsyncPassHooks.reapThreads = HttpRequest_ReapThreads;
    File_ProvideRoutine("http_get", F_HttpGet);
    File_ProvideRoutine("http_get_file", F_HttpGetFile);
    File_ProvideRoutine("http_post_string", F_HttpPostString);
    File_ProvideRoutine("http_request", F_HttpRequest);
    File_ProvideRoutine("http_get_request_crossorigin", F_HttpGetRequestCrossorigin);
    File_ProvideRoutine("http_set_request_crossorigin", F_HttpSetRequestCrossorigin);
}
