#include "runner/platform/json_c_heap.h"

#include <locale.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace json_c_heap {

thread_local uint64_t t_refused = 0;
thread_local int64_t t_failAfter = -1;

// The name a refused copy of a member's name is answered by: json-c reads it only (hashes it,
// looks it up, copies it into the object, a copy checked) and frees it through
// JsonCHeap_TokenerFree. Its bytes are never the name's: the tree it goes into is dropped.
char g_nameKeptAside[1] = "";

// Whether the block asked now is the one a test refuses.
bool Refusing() {
    if (t_failAfter < 0) return false;
    return t_failAfter-- == 0;
}

// The block as asked; null where some bytes were asked is counted as a refusal.
void* Counted(void* block, bool asked) {
    if (!block && asked) ++t_refused;
    return block;
}

void* Malloc(size_t size) { return Refusing() ? nullptr : std::malloc(size); }

// A copy of the text, or null counted as refused. In its caller's own code, whatever the build's
// optimisation: a test tells the tokener's copies of names by the function that asks the block.
[[gnu::always_inline]] inline char* Copy(const char* text) {
    const size_t length = std::strlen(text) + 1;
    void* copy = Counted(Refusing() ? nullptr : std::malloc(length), true);
    return copy ? static_cast<char*>(std::memcpy(copy, text, length)) : nullptr;
}

}  // namespace json_c_heap

uint64_t JsonCHeap_Refused() { return json_c_heap::t_refused; }

int64_t JsonCHeap_FailAfter(int64_t count) {
    const int64_t left = json_c_heap::t_failAfter;
    json_c_heap::t_failAfter = count < 0 ? -1 : count;
    return left;
}

// The names json-c's archive calls in place of the C library's (the lists in CMakeLists.txt).
extern "C" {

void* JsonCHeap_Malloc(size_t size);
void* JsonCHeap_Calloc(size_t count, size_t size);
void* JsonCHeap_Realloc(void* block, size_t size);
char* JsonCHeap_Strdup(const char* text);
char* JsonCHeap_NameCopy(const char* text);
void JsonCHeap_TokenerFree(void* block);
int JsonCHeap_VasprintfChk(char** text, int flag, const char* format, va_list args);
locale_t JsonCHeap_Duplocale(locale_t locale);
locale_t JsonCHeap_Newlocale(int categories, const char* name, locale_t base);

void* JsonCHeap_Malloc(size_t size) { return json_c_heap::Counted(json_c_heap::Malloc(size), size != 0); }

void* JsonCHeap_Calloc(size_t count, size_t size) {
    return json_c_heap::Counted(json_c_heap::Refusing() ? nullptr : std::calloc(count, size), count != 0 && size != 0);
}

void* JsonCHeap_Realloc(void* block, size_t size) {
    // A size of 0 frees the block and answers null: nothing was refused.
    if (size != 0 && json_c_heap::Refusing()) return json_c_heap::Counted(nullptr, true);
    return json_c_heap::Counted(std::realloc(block, size), size != 0);
}

char* JsonCHeap_Strdup(const char* text) { return json_c_heap::Copy(text); }

// The tokener's copy of a member's name, which it adds to the object unchecked.
char* JsonCHeap_NameCopy(const char* text) {
    char* copy = json_c_heap::Copy(text);
    return copy ? copy : json_c_heap::g_nameKeptAside;
}

// Every free of the tokener's, the copies of names among them.
void JsonCHeap_TokenerFree(void* block) {
    if (block != json_c_heap::g_nameKeptAside) std::free(block);
}

// The fortified form json-c was compiled to call; its own formats need no check.
int JsonCHeap_VasprintfChk(char** text, int, const char* format, va_list args) {
    const int length = json_c_heap::Refusing() ? -1 : vasprintf(text, format, args);
    if (length < 0) ++json_c_heap::t_refused;
    return length;
}

// json-c's parse reads numbers in a "C" locale of its own, made anew at each parse.
locale_t JsonCHeap_Duplocale(locale_t locale) {
    const locale_t copy = json_c_heap::Refusing() ? locale_t(0) : duplocale(locale);
    if (copy == locale_t(0)) ++json_c_heap::t_refused;
    return copy;
}

locale_t JsonCHeap_Newlocale(int categories, const char* name, locale_t base) {
    const locale_t made = json_c_heap::Refusing() ? locale_t(0) : newlocale(categories, name, base);
    if (made == locale_t(0)) ++json_c_heap::t_refused;
    return made;
}

}  // extern "C"
