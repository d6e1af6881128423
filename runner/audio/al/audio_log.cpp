#include "runner/audio/al/audio_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "runner/script/error/console.h"

namespace {
std::atomic<void (*)(const char*)> g_sink{nullptr};
}

void Audio_Print(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (void (*sink)(const char*) = g_sink.load(std::memory_order_acquire))
        sink(text);
    else
        StatusConsole.Output("%s", text);
}

void Audio_SetLogSink(void (*sink)(const char* text)) { g_sink.store(sink, std::memory_order_release); }
