/*
 * Puts questions, messages, logins and file choosers to the user through the hooks in
 * g_DialogProvider, with a fixed answer where a hook is not set. The asynchronous ones form a
 * chain: Request makes an async record and queues its id, InputQuery_ShowNext shows the oldest if
 * no window is open, and a Complete call stores the answer and marks the record finished. The
 * record's result routine then builds the script's map, takes the request off the chain and opens
 * the next window. The chain lives in g_async, which has no lock, so these calls belong on one
 * thread.
 */
#include "runner/window/dialogs.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>

#include "runner/builtin/misc_builtins.h"
#include "runner/ds/ds_map.h"
#include "runner/net/async_requests.h"
#include "runner/platform/number_text.h"
#include "runner/platform/console/output_write.h"
#include "runner/script/memory/memory.h"

DialogProvider g_DialogProvider;

namespace dialogs {

// What the texts mean depends on the kind: caption, prompt and default for an input, caption and
// prompt for a question or message, user name and password for a login.
struct DialogRequest {
    int32_t kind = DIALOG_INPUT;
    std::string text1, text2, text3;
};

// The asynchronous chain: waiting requests oldest first, the one on screen, and each
// request's texts by id (the record itself lives in the async list).
struct AsyncState {
    // The request on screen stays in here too, at the front, until Forget removes it.
    std::deque<int32_t> waiting;
    int32_t onScreen = -1;
    // Pointers only, not owned: Cleanup takes an entry out before its record's memory goes.
    std::map<int32_t, HTTP_REQ_CONTEXT*> records;
    std::map<int32_t, DialogRequest> requests;
};
AsyncState g_async;

// Cut at the limit without splitting a UTF-8 sequence.
std::string Cut(const char* text) {
    // Null counts as empty. A byte of the form 10xxxxxx at the cut belongs to a character begun
    // earlier, so the cut moves back to that character's first byte and leaves it out whole.
    std::string s = text ? text : "";
    if (s.size() <= kDialogTextMax) return s;
    size_t end = kDialogTextMax;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

// Writing through a volatile pointer keeps the compiler from dropping the zeros as stores to
// memory that is about to be freed.
void Wipe(HTTP_REQ_CONTEXT* r) {
    if (r->data && r->dataSize > 0) {
        volatile uint8_t* p = r->data;
        for (int32_t i = 0; i < r->dataSize; ++i) p[i] = 0;
    }
}

// Runs twice for a delivered request, from Delivered and again from Cleanup. The second call finds
// nothing, and leaves onScreen alone because it may already name the next request.
void Forget(int32_t id) {
    g_async.records.erase(id);
    g_async.requests.erase(id);
    for (auto it = g_async.waiting.begin(); it != g_async.waiting.end(); ++it)
        if (*it == id) {
            g_async.waiting.erase(it);
            break;
        }
    if (g_async.onScreen == id) g_async.onScreen = -1;
}

// The record's clean-up: the answer (a password among it) is wiped before the memory goes.
void Cleanup(HTTP_REQ_CONTEXT* r) {
    Wipe(r);
    Forget(r->id);
}

// Reads up to the first zero byte, and never past the received count or the buffer. For a login
// the received count is the name's length, so only the name comes back.
std::string Answer(const HTTP_REQ_CONTEXT* r) {
    if (!r->data || r->received <= 0) return "";
    const size_t n = std::min<size_t>(size_t(r->received), size_t(r->dataSize));
    return std::string(reinterpret_cast<const char*>(r->data), strnlen(reinterpret_cast<const char*>(r->data), n));
}

// After the map is built: the request leaves the chain and the next window opens.
int32_t Delivered(HTTP_REQ_CONTEXT* r, int32_t map, int32_t* asyncLoad) {
    *asyncLoad = map;
    // Must come before InputQuery_ShowNext, which does nothing while onScreen still names this
    // request.
    Forget(r->id);
    InputQuery_ShowNext();
    return kDialogAsyncSubtype;
}

// The script gets the typed text as "result" and the same text read as a number as "value".
int32_t InputResult(HTTP_REQ_CONTEXT* r, void*, int32_t* asyncLoad) {
    const std::string text = Answer(r);
    const char* keys[] = {"id", "result", "value", "status"};
    const double reals[] = {double(r->id), 0, NumberText_ToDouble(text.c_str()), double(r->httpStatus)};
    const char* texts[] = {nullptr, text.c_str(), nullptr, nullptr};
    return Delivered(r, DsMap_CreateFromPairs(4, keys, reals, texts), asyncLoad);
}

int32_t QuestionResult(HTTP_REQ_CONTEXT* r, void*, int32_t* asyncLoad) {
    // Only a status of exactly 1 is a yes; anything else gives an empty result and zeros.
    const bool yes = r->httpStatus == 1;
    const char* keys[] = {"id", "result", "value", "status"};
    const double reals[] = {double(r->id), 0, yes ? 1.0 : 0.0, yes ? 1.0 : 0.0};
    const char* texts[] = {nullptr, yes ? "1" : "", nullptr, nullptr};
    return Delivered(r, DsMap_CreateFromPairs(4, keys, reals, texts), asyncLoad);
}

// A message has nothing to choose, so its status is 1 however it was closed.
int32_t MessageResult(HTTP_REQ_CONTEXT* r, void*, int32_t* asyncLoad) {
    const char* keys[] = {"id", "status"};
    const double reals[] = {double(r->id), 1};
    const char* texts[] = {nullptr, nullptr};
    return Delivered(r, DsMap_CreateFromPairs(2, keys, reals, texts), asyncLoad);
}

int32_t LoginResult(HTTP_REQ_CONTEXT* r, void*, int32_t* asyncLoad) {
    const std::string user = Answer(r);
    std::string password;
    // The buffer holds name, zero, password, zero. For "ann" and "pw" that is 7 bytes with 3
    // received: the password starts at offset 4, and at most 3 bytes are searched for its end.
    if (r->data && r->dataSize > r->received + 1 && r->received >= 0) {
        const char* after = reinterpret_cast<const char*>(r->data) + r->received + 1;
        password.assign(after, strnlen(after, size_t(r->dataSize - r->received - 1)));
    }
    const char* keys[] = {"id", "username", "password", "status"};
    const double reals[] = {double(r->id), 0, 0, double(r->httpStatus)};
    const char* texts[] = {nullptr, user.c_str(), password.c_str(), nullptr};
    const int32_t map = DsMap_CreateFromPairs(4, keys, reals, texts);
    // The copy made for the map is the script's now; this one goes.
    std::fill(password.begin(), password.end(), '\0');
    return Delivered(r, map, asyncLoad);
}

// Null texts become empty. Both map entries must exist before InputQuery_ShowNext runs, because
// without a showAsync hook it completes the request at once, so the id returned may belong to one
// already finished.
int32_t Request(int32_t kind, const char* t1, const char* t2, const char* t3) {
    AsyncProcessRoutine process = kind == DIALOG_INPUT      ? InputResult
                                  : kind == DIALOG_QUESTION ? QuestionResult
                                  : kind == DIALOG_MESSAGE  ? MessageResult
                                                            : LoginResult;
    auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, process, Cleanup, nullptr, true);
    const int32_t id = record->id;
    g_async.records[id] = record;
    g_async.requests[id] = DialogRequest{kind, t1 ? t1 : "", t2 ? t2 : "", t3 ? t3 : ""};
    g_async.waiting.push_back(id);
    InputQuery_ShowNext();
    return id;
}

void Finish(HTTP_REQ_CONTEXT* r, const std::string& bytes, int32_t received, int32_t httpStatus) {
    // A request completed again before its delivery has the earlier answer wiped and replaced.
    if (r->data) {
        Wipe(r);
        MemoryManager::Free(r->data);
    }
    r->data = static_cast<uint8_t*>(MemoryManager::Alloc(bytes.size() + 1, "Files/IO/dialogs", __LINE__, false));
    // Copied by length and not as a C string, since a login has a zero byte in the middle.
    std::memcpy(r->data, bytes.c_str(), bytes.size() + 1);
    r->dataSize = int32_t(bytes.size() + 1);
    r->received = received;
    r->httpStatus = httpStatus;
    // Comes last, so that a record marked finished already has its data, lengths and status.
    AsyncRequest_SetStatus(r, ASYNC_STATUS_FINISHED);
}

}  // namespace dialogs

// On a cancel, or without a hook, the caller's answer is left untouched.
bool InputQuery_GetString(const char* caption, const char* prompt, const char* defaultText, std::string& answer) {
    std::string typed;
    if (!g_DialogProvider.inputQuery || !g_DialogProvider.inputQuery(caption, prompt, defaultText, &typed)) return false;
    answer = dialogs::Cut(typed.c_str());
    return true;
}

// Without a hook the answer is no.
int32_t Dialog_ShowQuestion(const char* caption, const char* prompt) {
    return g_DialogProvider.question && g_DialogProvider.question(caption, prompt) ? 1 : 0;
}

int32_t InputQuery_GetStringAsync(const char* caption, const char* prompt, const char* defaultText) {
    return dialogs::Request(DIALOG_INPUT, caption, prompt, defaultText);
}
int32_t InputQuery_ShowQuestionAsync(const char* caption, const char* prompt) {
    return dialogs::Request(DIALOG_QUESTION, caption, prompt, nullptr);
}
int32_t InputQuery_ShowMessageAsync(const char* caption, const char* message) {
    return dialogs::Request(DIALOG_MESSAGE, caption, message, nullptr);
}
int32_t InputQuery_GetLoginAsync(const char* defaultUser, const char* defaultPassword) {
    return dialogs::Request(DIALOG_LOGIN, defaultUser, defaultPassword, nullptr);
}

void InputQuery_ShowNext() {
    using namespace dialogs;
    if (g_async.onScreen >= 0 || g_async.waiting.empty()) return;
    const int32_t id = g_async.waiting.front();
    const DialogRequest& r = g_async.requests[id];
    // Set before the hook is called, so a request made from inside it waits its turn. It stays set
    // after the answer too, until the result is delivered.
    g_async.onScreen = id;
    if (g_DialogProvider.showAsync) {
        g_DialogProvider.showAsync(id, r.kind, r.text1.c_str(), r.text2.c_str(), r.text3.c_str());
        return;
    }
    // Nobody to ask: answered as cancelled at once.
    if (r.kind == DIALOG_LOGIN) InputQuery_CompleteLogin(id, 0, "#");
    else InputQuery_Complete(id, r.kind == DIALOG_MESSAGE ? 1 : 0, "");
}

void InputQuery_Complete(int32_t id, int32_t status, const char* text) {
    using namespace dialogs;
    // An answer for an id no longer in the chain is ignored.
    const auto found = g_async.records.find(id);
    if (found == g_async.records.end()) return;
    const std::string answer = Cut(text);
    // The received count includes the terminator: "yes" gives 4.
    Finish(found->second, answer, int32_t(answer.size() + 1), status);
}

// The text is name, "#", password, and userLength is the name's length in bytes: "ann#pw" comes
// with 3.
void InputQuery_CompleteLogin(int32_t id, int32_t userLength, const char* text) {
    using namespace dialogs;
    const auto found = g_async.records.find(id);
    if (found == g_async.records.end()) return;
    std::string whole = text ? text : "";
    // A length outside the text is treated as no name, so the write below stays inside the string.
    if (userLength < 0 || size_t(userLength) > whole.size()) userLength = 0;
    // The name ends at the "#": it becomes the name's terminator, the password follows it.
    if (userLength > 0 && size_t(userLength) < whole.size()) whole[size_t(userLength)] = '\0';
    else if (userLength == 0 && !whole.empty() && whole[0] == '#') whole[0] = '\0';
    // The status is the name's length plus one, 4 for "ann", and 0 when there is no name.
    Finish(found->second, whole, userLength, userLength > 0 ? userLength + 1 : 0);
    std::fill(whole.begin(), whole.end(), '\0');
}

int32_t InputQuery_OnScreen() { return dialogs::g_async.onScreen; }

// Oldest first, the one on screen included.
std::vector<int32_t> InputQuery_Waiting() {
    return std::vector<int32_t>(dialogs::g_async.waiting.begin(), dialogs::g_async.waiting.end());
}

// Clears only the chain's own bookkeeping; the records are not freed here.
void InputQuery_Reset() { dialogs::g_async = dialogs::AsyncState{}; }

// Names and patterns alternate between bars: "Text|*.txt|All|*.*" gives two pairs, and "Text"
// alone gives one with an empty pattern. Null or empty text gives none.
std::vector<std::pair<std::string, std::string>> Dialog_ParseFilter(const char* filter) {
    std::vector<std::pair<std::string, std::string>> pairs;
    const std::string text = filter ? filter : "";
    if (text.empty()) return pairs;
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    for (size_t i = 0; i < parts.size(); i += 2) pairs.emplace_back(parts[i], i + 1 < parts.size() ? parts[i + 1] : "");
    return pairs;
}

// Takes the first extension of the first pattern: "Images|*.png;*.jpg|All|*.*" gives "png".
// Without a bar, or without a dot in that pattern, the result is empty.
std::string Dialog_DefaultExtension(const char* filter) {
    const std::string text = filter ? filter : "";
    const size_t bar = text.find('|');
    if (bar == std::string::npos) return "";
    const size_t patternEnd = text.find('|', bar + 1);
    const std::string pattern = text.substr(bar + 1, patternEnd == std::string::npos ? std::string::npos : patternEnd - bar - 1);
    const size_t dot = pattern.find('.');
    if (dot == std::string::npos) return "";
    return pattern.substr(dot + 1, pattern.find(';', dot) == std::string::npos ? std::string::npos : pattern.find(';', dot) - dot - 1);
}

// A cancel and a missing hook look the same to the caller: an empty path. The directory and title
// are passed on as they came.
std::string Dialog_GetOpenFileName(const char* filter, const char* defaultName, const char* directory, const char* title) {
    std::string path;
    if (!g_DialogProvider.openFile || !g_DialogProvider.openFile(filter ? filter : "", defaultName ? defaultName : "",
                                                                 directory, title, &path))
        return "";
    return path;
}

std::string Dialog_GetSaveFileName(const char* filter, const char* defaultName, const char* directory, const char* title) {
    std::string path;
    // Worked out from the filter's first pattern and handed to the hook along with the name.
    const std::string extension = Dialog_DefaultExtension(filter);
    if (!g_DialogProvider.saveFile ||
        !g_DialogProvider.saveFile(filter, defaultName ? defaultName : "", directory, title, extension.c_str(), &path))
        return "";
    return path;
}

// Linux gives the tracing process's id on the "TracerPid:" line, 0 when there is none. The offset
// of 10 skips that label, and atoi skips the blank after it. If the file cannot be read, the
// answer is no.
bool Debugger_IsAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
    return false;
}

// Returns 1 to abort and 0 to go on. Without an error hook the text goes to standard error and the
// result is 1.
int32_t ErrorDialog_Show(const char* text, bool mayIgnore) {
    // A break with nobody to catch it would end the game at once: only an attached debugger
    // gets one.
    if (g_DebugSwitches.breakOnError && Debugger_IsAttached()) std::raise(SIGTRAP);
    if (!g_DialogProvider.error) {
        const std::string line = std::string(text ? text : "") + "\n";
        Output_Write(STDERR_FILENO, line.data(), line.size());
        return 1;
    }
    const char* kept = text ? text : "";
    while (true) {
        // Copy and clear bring the window up again. After a clear the text is null, so a single
        // space is shown and a later copy does nothing.
        switch (g_DialogProvider.error(kept ? kept : " ", mayIgnore)) {
        case ERROR_DIALOG_ABORT:
            return 1;
        case ERROR_DIALOG_IGNORE:
            if (mayIgnore) return 0;
            break;  // a button that was not offered changes nothing
        case ERROR_DIALOG_COPY:
            if (kept && g_DialogProvider.copyText) g_DialogProvider.copyText(kept);
            break;
        case ERROR_DIALOG_CLEAR:
            kept = nullptr;
            break;
        case -1:
            return 0;
        default:
            break;
        }
    }
}
