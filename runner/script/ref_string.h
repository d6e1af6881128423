// Counted strings: a string value points at a shared RefString record.
#pragma once

#include <atomic>
#include <cstdint>
#include "runner/script/rvalue.h"

struct RefString {
    char* text;                    // NUL-terminated UTF-8, or null for no text
    std::atomic<int32_t> count;    // references held by values; 1 at creation
    int32_t length;                // bits 0-30 the byte length; bit 31: a literal, never freed

    static constexpr int32_t LITERAL_BIT = INT32_MIN;

    // A new record holding a copy of text (no text gives null text and length 0).
    static RefString* New(const char* text);
    // A new record holding a copy of n bytes of text.
    static RefString* New(const char* text, size_t n);
    // A new record with an uninitialised block of length + 1 bytes (terminated).
    static RefString* NewWithLength(int32_t length);
    // Takes ownership of a memory-manager block holding length bytes plus a terminator.
    static RefString* Adopt(char* block, int32_t length);

    const char* Text() const { return text; }
    int32_t Length() const { return length & INT32_MAX; }
    bool IsLiteral() const { return length < 0; }

    void AddRef() { count.fetch_add(1, std::memory_order_relaxed); }
    // One release; at zero the text (unless literal) and the record are freed.
    static void Release(RefString* record);
};
static_assert(sizeof(RefString) == 16, "RefString must stay 16 bytes");

// The string reference-count lock. Counts are atomic, so the lock only serialises callers
// that need a consistent view of several records at once.
void RefString_Lock();
void RefString_Unlock();

// The text of a string value, or null when the value is not a string or has no text.
inline const char* RValue_StringText(const RValue& v) {
    return (v.Kind() == VALUE_STRING && v.str) ? v.str->text : nullptr;
}

// Releases value and makes it a string holding a copy of text.
void RValue_SetString(RValue* value, const char* text);
void RValue_SetString(RValue* value, const char* text, size_t n);
// Makes uninitialised value a string holding a copy of text.
void RValue_InitString(RValue* value, const char* text);
// Makes uninitialised value a string over a literal of compiled code (never freed).
void RValue_InitLiteralString(RValue* value, const char* text);

// left becomes a string holding right's text repeated RValue_ToInt32(left) times.
void String_Repeat(RValue* left, const RValue* right);
