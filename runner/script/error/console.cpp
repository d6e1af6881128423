#include "runner/script/error/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "runner/platform/number_text.h"
#include "runner/platform/console/output_write.h"


// Constant-initialised: code that runs before main may already log.
constinit TConsole DebugConsole(true);
constinit TConsole StatusConsole(false);

namespace {

constinit DummyConsole g_verboseDummy;

// The redirection files. Consoles may write from any thread (job workers log their failures).
std::mutex& SettingsMutex() {
    static auto* mutex = new std::mutex();  // never destroyed: late log lines may still come
    return *mutex;
}
std::string& DebugOutputPath() {
    static auto* path = new std::string();
    return *path;
}
std::string& StatusOutputPath() {
    static auto* path = new std::string();
    return *path;
}

std::atomic<bool> g_reduceLineEnds{false};
std::atomic<void (*)(const char*)> g_logHook{nullptr};

// CR LF and LF CR pairs become one LF, in place.
void ReduceLineEnds(char* text) {
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if ((in[0] == '\r' && in[1] == '\n') || (in[0] == '\n' && in[1] == '\r')) {
            *out++ = '\n';
            ++in;
        } else {
            *out++ = *in;
        }
    }
    *out = '\0';
}

// Opened without waiting, and written as the standard streams are: a log that is the runner's
// own output pipe ("/dev/stderr") never holds the game for a reader that stopped reading.
void AppendToFile(const std::string& path, const char* text) {
    if (path.empty()) return;
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return;
    Output_Write(fd, text, std::strlen(text));
    close(fd);
}

}  // namespace

constinit tagIConsole* VerboseLog = &g_verboseDummy;

const char* tagIConsole::Output(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const char* result = OutputV(format, args);
    va_end(args);
    return result;
}

const char* TConsole::OutputV(const char* format, va_list args) {
    if (!format) return nullptr;
    const NumberText_CScope numbers;  // a line's numbers read the same whatever locale a library set
    const int stream = debug_ ? STDERR_FILENO : STDOUT_FILENO;
    const bool reduce = g_reduceLineEnds.load(std::memory_order_relaxed);

    char line[kLineBufferSize];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(line, sizeof line, format, args);
    if (reduce) {
        ReduceLineEnds(line);
        Output_Write(stream, line, std::strlen(line));
    } else if (length >= int(sizeof line)) {
        // The stream gets the whole text.
        std::string whole(size_t(length) + 1, '\0');
        std::vsnprintf(whole.data(), whole.size(), format, copy);
        Output_Write(stream, whole.data(), size_t(length));
    } else if (length > 0) {
        Output_Write(stream, line, size_t(length));
    }
    va_end(copy);

    if (auto hook = g_logHook.load(std::memory_order_relaxed)) hook(line);
    {
        std::lock_guard<std::mutex> lock(SettingsMutex());
        AppendToFile(debug_ ? DebugOutputPath() : StatusOutputPath(), line);
    }
    return nullptr;
}

void Console_SetOutputFile(const char* path) {
    std::lock_guard<std::mutex> lock(SettingsMutex());
    StatusOutputPath() = path ? path : "";
}

void Console_SetDebugOutputFile(const char* path) {
    std::lock_guard<std::mutex> lock(SettingsMutex());
    DebugOutputPath() = path ? path : "";
    VerboseLog = DebugOutputPath().empty() ? static_cast<tagIConsole*>(&g_verboseDummy) : &DebugConsole;
}

void Console_SetReduceLineEnds(bool reduce) { g_reduceLineEnds.store(reduce, std::memory_order_relaxed); }

void Console_SetLogHook(void (*hook)(const char* text)) { g_logHook.store(hook, std::memory_order_relaxed); }

void Console_DebugPrintf(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    NumberText_PrintV(text, sizeof text, format, args);
    va_end(args);
    DebugConsole.Output("%s", text);
}
