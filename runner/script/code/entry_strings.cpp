// The string entry points of compiled code that ref_string.h does not already offer.
#include <cstring>

#include "runner/script/code/entry_points.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_string.h"

void RValue_InitStringRecord(RValue* value, const RefString* record) {
    value->Free();
    // The value gets a record of its own with a copy of the text: a record sharing the kept
    // record's text would free that text (or a block it does not own) when its count ran out.
    RefString* copy = record && record->text ? RefString::New(record->text, size_t(record->Length()))
                                             : RefString::New(nullptr);
    value->str = copy;
    value->flags = 0;
    value->kind = VALUE_STRING;
}

char* String_Duplicate(const char* text) {
    if (!text) return nullptr;
    const size_t n = std::strlen(text);
    auto* copy = static_cast<char*>(CodeMain_Alloc(n + 1));
    std::memcpy(copy, text, n + 1);
    return copy;
}

char* String_Concat(const char* a, const char* b) {
    if (!a) return String_Duplicate(b);
    if (!b) return String_Duplicate(a);
    const size_t na = std::strlen(a);
    const size_t nb = std::strlen(b);
    auto* text = static_cast<char*>(CodeMain_Alloc(na + nb + 1));
    std::memcpy(text, a, na);
    std::memcpy(text + na, b, nb + 1);
    return text;
}
