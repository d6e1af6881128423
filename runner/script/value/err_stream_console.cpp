/*
 * Formats each output into a per-thread scratch buffer, then appends it to one growing block that
 * stays terminated, and returns where the new piece starts.
 */
#include "runner/script/value/err_stream_console.h"

#include <cstdio>
#include <cstring>

#include "runner/script/memory/memory.h"

TErrStreamConsole::TErrStreamConsole()
    : capacity_(kInitialCapacity), text_(static_cast<char*>(CodeMain_Alloc(size_t(kInitialCapacity)))) {
    text_[0] = '\0';
}

TErrStreamConsole::~TErrStreamConsole() { Mem_Free(text_); }

const char* TErrStreamConsole::OutputV(const char* format, va_list args) {
    if (!format) return text_ + length_;
    thread_local char scratch[kScratchSize];
    std::vsnprintf(scratch, sizeof scratch, format, args);
    const int32_t n = int32_t(std::strlen(scratch));
    if (length_ + n + 2 >= capacity_) {
        capacity_ += n + 1024;
        // The block may move here, so pointers from earlier OutputV or Text calls must not be used
        // afterwards.
        text_ = static_cast<char*>(CodeMain_Realloc(text_, size_t(capacity_)));
    }
    char* start = text_ + length_;
    std::memcpy(start, scratch, size_t(n) + 1);
    length_ += n;
    return start;
}
