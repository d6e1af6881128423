// Counted strings: a string value points at a shared RefString record.
//
// The record is defined before the value header is included: rvalue.h includes this header at its
// end, and its inline copy and release reach into the record.
#pragma once

#include <cstddef>
#include <cstdint>

// A reference count changed with plain arithmetic; load() reads it as one reads an atomic count.
struct PlainCount {
    int32_t value;
    int32_t load() const { return value; }
};

// Counts are plain integers because every change of them happens on the main thread: values are
// main-thread state, and the collector thread never releases a string itself but queues the cells
// holding strings for the main thread (GCReleaseList). A copy or release of a string value is
// then one increment or decrement, with no locked instruction.
//
// The text of a record made here (from C text, from n bytes, or with a length) lives in the same
// memory-manager block as the record, right after it, so a string costs one allocation. Adopted
// blocks and literals are separate. Either way the text belongs to the record: never free or
// reallocate a record's text; make a new record instead.
//
// length is the number of bytes before the terminating zero: a text holds no zero byte of its
// own, so texts of different lengths are different texts.
struct RefString {
    char* text;          // NUL-terminated UTF-8, or null for no text
    PlainCount count;    // references held by values; 1 at creation
    int32_t length;      // bits 0-30 the byte length; bit 31: a literal, never freed

    static constexpr int32_t LITERAL_BIT = INT32_MIN;

    // A new record holding a copy of text (no text gives null text and length 0).
    static RefString* New(const char* text);
    // A new record holding a copy of n bytes of text.
    static RefString* New(const char* text, size_t n);
    // A new record with an uninitialised text of length bytes (terminated).
    static RefString* NewWithLength(int32_t length);
    // Takes ownership of a memory-manager block holding length bytes plus a terminator.
    static RefString* Adopt(char* block, int32_t length);

    const char* Text() const { return text; }
    int32_t Length() const { return length & INT32_MAX; }
    bool IsLiteral() const { return length < 0; }
    // Whether the text lives in the record's own block.
    bool HasInlineText() const { return text == reinterpret_cast<const char*>(this + 1); }

    void AddRef() { ++count.value; }
    // One release; at zero the text (unless literal or inline) and the record are freed.
    static void Release(RefString* record) {
        if (--record->count.value == 0) Destroy(record);
    }
    // Frees a record whose count reached zero.
    static void Destroy(RefString* record);
};
static_assert(sizeof(RefString) == 16, "RefString must stay 16 bytes");

inline void RefString_AddRefInline(RefString* record) { record->AddRef(); }
inline void RefString_ReleaseInline(RefString* record) { RefString::Release(record); }

#include "runner/script/value/rvalue.h"

// The string reference-count lock ("MemoryManagerMutex", made on first use). Count changes no
// longer take it (see PlainCount above); it remains for callers that need several records to
// stay still together.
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
