#include "runner/script/ref_string.h"

#include <cstring>
#include <mutex>
#include "runner/script/memory.h"

namespace {
std::recursive_mutex& StringLock() {
    static std::recursive_mutex lock;  // "MemoryManagerMutex" of the string counts
    return lock;
}

RefString* NewRecord() {
    auto* r = static_cast<RefString*>(MemoryManager::Alloc(sizeof(RefString), "Files/Code/Code_Main", 0, false));
    r->text = nullptr;
    new (&r->count) std::atomic<int32_t>(1);
    r->length = 0;
    return r;
}
}

void RefString_Lock() { StringLock().lock(); }
void RefString_Unlock() { StringLock().unlock(); }

RefString* RefString::New(const char* text) { return New(text, text ? std::strlen(text) : 0); }

RefString* RefString::New(const char* text, size_t n) {
    RefString* r = NewRecord();
    if (!text) return r;
    r->text = static_cast<char*>(CodeMain_Alloc(n + 1));
    std::memcpy(r->text, text, n);
    r->text[n] = '\0';
    r->length = int32_t(n);
    return r;
}

RefString* RefString::NewWithLength(int32_t length) {
    RefString* r = NewRecord();
    r->text = static_cast<char*>(CodeMain_Alloc(size_t(length) + 1));
    r->text[length] = '\0';
    r->length = length;
    return r;
}

RefString* RefString::Adopt(char* block, int32_t length) {
    RefString* r = NewRecord();
    r->text = block;
    r->length = length;
    return r;
}

void RefString::Release(RefString* record) {
    if (record->count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (!record->IsLiteral()) Mem_Free(record->text);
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
    RefString* r = NewRecord();
    r->text = const_cast<char*>(text);
    r->length = text ? int32_t(std::strlen(text)) | RefString::LITERAL_BIT : 0;
    value->str = r;
    value->flags = 0;
    value->kind = VALUE_STRING;
}
