// The console that error reports build their texts in. It lives above the memory manager, which
// holds its buffer; the other consoles sit below it.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "runner/script/error/console.h"

// Collects the text in its own growing buffer (error reports build their texts here).
class TErrStreamConsole final : public tagIConsole {
public:
    static constexpr int32_t kInitialCapacity = 102400;
    // One output's text is cut to this many bytes (terminator included).
    static constexpr int32_t kScratchSize = 16384;

    TErrStreamConsole();
    ~TErrStreamConsole() override;
    TErrStreamConsole(const TErrStreamConsole&) = delete;
    TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;

    const char* OutputV(const char* format, va_list args) override;
    const char* Text() const { return text_; }
    int32_t Length() const { return length_; }
    int32_t Capacity() const { return capacity_; }

private:
    int32_t capacity_;
    int32_t length_ = 0;
    char* text_;
};
