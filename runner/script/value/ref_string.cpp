#include "runner/script/value/ref_string.h"

#include <cstring>
#include "runner/script/memory/memory.h"
#include "runner/script/memory/mutex.h"

namespace {
Mutex& StringLock() {
    static Mutex* lock = new Mutex("MemoryManagerMutex");  // the string counts' lock; never destroyed
    return *lock;
}

RefString* NewRecord(size_t textBytes) {
    auto* r = static_cast<RefString*>(
        MemoryManager::Alloc(sizeof(RefString) + textBytes, "Files/Code/Code_Main", 0, false));
    r->text = nullptr;
    r->count.value = 1;
    r->length = 0;
    return r;
}

// A record whose text of n bytes (plus the terminator) follows it in the same block.
RefString* NewWithInlineText(size_t n) {
    RefString* r = NewRecord(n + 1);
    r->text = reinterpret_cast<char*>(r + 1);
    r->text[n] = '\0';
    r->length = int32_t(n);
    return r;
}
}  // namespace

void RefString_Lock() { StringLock().Lock(); }
void RefString_Unlock() { StringLock().Unlock(); }

RefString* RefString::New(const char* text) { return New(text, text ? std::strlen(text) : 0); }

RefString* RefString::New(const char* text, size_t n) {
    if (!text) return NewRecord(0);
    RefString* r = NewWithInlineText(n);
    std::memcpy(r->text, text, n);
    return r;
}

RefString* RefString::NewWithLength(int32_t length) { return NewWithInlineText(size_t(length)); }

RefString* RefString::Adopt(char* block, int32_t length) {
    RefString* r = NewRecord(0);
    if (block && block == reinterpret_cast<char*>(r + 1)) {
        // The adopted block happens to follow the record: it would read as inline text and never
        // be freed. A second record cannot sit there (the first still holds that place).
        RefString* other = NewRecord(0);
        Mem_Free(r);
        r = other;
    }
    r->text = block;
    r->length = length;
    return r;
}

void RefString::Destroy(RefString* record) {
    if (!record->IsLiteral() && !record->HasInlineText()) Mem_Free(record->text);
    record->text = nullptr;
    record->length = 0;
    Mem_Free(record);
}

void RValue_InitString(RValue* value, const char* text) {
    value->str = RefString::New(text);
    value->flags = 0;
    value->kind = VALUE_STRING;
}

void RValue_SetString(RValue* value, const char* text) {
    RValue_SetString(value, text, text ? std::strlen(text) : 0);
}

void RValue_SetString(RValue* value, const char* text, size_t n) {
    // Copy first: text may be the value's own string.
    RefString* record = RefString::New(text, n);
    value->Free();
    value->str = record;
    value->flags = 0;
    value->kind = VALUE_STRING;
}

void RValue_InitLiteralString(RValue* value, const char* text) {
    RefString* r = NewRecord(0);
    r->text = const_cast<char*>(text);
    r->length = text ? int32_t(std::strlen(text)) | RefString::LITERAL_BIT : 0;
    value->str = r;
    value->flags = 0;
    value->kind = VALUE_STRING;
}
